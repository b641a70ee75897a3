#include "core/run_value.h"

#include <cstddef>

#include "core/case_fold.h"

namespace gyrandel {

std::string QuoteCommandWord(std::string_view word) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows: the backslashes before it are doubled too.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string RunCommand(std::string_view exePath, std::string_view settingsPath) {
  // The program's own word is read up to the next quote, without escapes; a path of an exe holds
  // no quote.
  std::string command = "\"";
  command += exePath;
  command += "\" /rotate";
  if (!settingsPath.empty()) {
    command += " /settings ";
    command += QuoteCommandWord(settingsPath);
  }
  return command;
}

std::string CommandProgram(std::string_view command) {
  const std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  command.remove_prefix(start);
  if (command.front() == '"') {
    command.remove_prefix(1);
    return std::string(command.substr(0, command.find('"')));
  }
  return std::string(command.substr(0, command.find_first_of(" \t")));
}

bool CommandStartsProgram(std::string_view command, std::string_view exePath) {
  const std::string program = CommandProgram(command);
  return !program.empty() && FoldCase(program) == FoldCase(exePath);
}

}  // namespace gyrandel
