#pragma once
// The program's command line, as words already split by the system's rules (UTF-8): what a start
// asks for, the usage text.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The request a later copy hands to the running one (moved there; included for its users).
#include "core/start_request.h"

namespace gyrandel {

struct CommandLine {
  enum class Error { None, UnknownWord, MissingPath, Combined };
  // What a start asks of a running copy; each stands alone on its line.
  enum class Command { None, Close, Pause, Resume, Next, Status };

  bool rotate = false;
  // As written; the entry makes it absolute. Empty: no /settings.
  std::string settingsPath;
  Command command = Command::None;
  // /? or /help: the usage, whatever else the line holds.
  bool help = false;
  Error error = Error::None;
  // The word the error is about, as the user typed it.
  std::string errorWord;
};

// "/close", "/pause", "/resume", "/next", "/status"; empty for None.
const char* CommandName(CommandLine::Command command);

// The words after the program's own in a whole command line (UTF-8), split as the system splits
// a program's command line: blanks (space, tab) end a word outside quotes; 2n backslashes before a
// quote give n and the quote opens or closes a quoted part, 2n+1 give n and a literal quote;
// inside quotes, a second quote right after the closing one is a literal quote; other backslashes
// are literal. The program's own word ends at the next quote when it starts with one (no escapes
// there), at the first blank otherwise.
std::vector<std::string> SplitCommandLine(std::string_view line);

// Options are case-insensitive and start with "/", "-" or "--". The word after /settings is its
// path, whatever it looks like; a repeated option counts as written last.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// How the usage box measures text: the width of a text in its font and the distance between tab
// stops, in one unit. The fixed one counts characters, with a tab stop every eight.
struct TextMetrics {
  std::function<int(std::string_view)> width;
  int tabWidth = 8;
};
TextMetrics FixedWidthMetrics();

// Two columns made of tabs: every row's text starts at the same tab stop, at least `gap` after
// the widest name. A row's further lines start at that stop too.
struct TableRow {
  std::string name;
  std::vector<std::string> lines;
};
std::string TabbedColumns(const std::vector<TableRow>& rows, const TextMetrics& metrics, int gap);

// Each option with a line of its own, its text in a column beside it.
std::string UsageText(const TextMetrics& metrics = FixedWidthMetrics());
// What the usage box says: the usage, after the error naming the offending word when there is
// one and no /? or /help.
std::string UsageMessage(const CommandLine& line,
                         const TextMetrics& metrics = FixedWidthMetrics());

}  // namespace gyrandel
