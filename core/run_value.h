#pragma once
// The command a logon starts the program with, as kept in the user's Run value: built for this
// exe, and recognised as naming it.
#include <string>
#include <string_view>

namespace gyrandel {

// One word of a command line, quoted so that the system's splitting gives it back unchanged
// (backslashes before a quote are doubled, a quote inside is escaped).
std::string QuoteCommandWord(std::string_view word);

// "<exe>" /rotate, then /settings "<path>" when the settings file was given at the start.
std::string RunCommand(std::string_view exePath, std::string_view settingsPath);

// The program a command starts: its first word, quoted or up to the first blank.
std::string CommandProgram(std::string_view command);

// True when `command` starts `exePath`, the paths compared without regard to letter case.
bool CommandStartsProgram(std::string_view command, std::string_view exePath);

}  // namespace gyrandel
