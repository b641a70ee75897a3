#include "core/command_line.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/case_fold.h"

namespace gyrandel {

namespace {

// The option's name in lower case without its prefix; nullopt for a word that is no option.
std::optional<std::string> OptionName(std::string_view word) {
  if (word.starts_with("--")) {
    word.remove_prefix(2);
  } else if (word.starts_with('/') || word.starts_with('-')) {
    word.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  return FoldCaseUtf8(word);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

using Command = CommandLine::Command;

std::optional<Command> CommandOf(std::string_view name) {
  if (name == "close") return Command::Close;
  if (name == "pause") return Command::Pause;
  if (name == "resume") return Command::Resume;
  if (name == "next") return Command::Next;
  if (name == "status") return Command::Status;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::size_t at = 0;
  const std::size_t end = line.size();
  if (at < end && line[at] == '"') {
    ++at;
    while (at < end && line[at++] != '"') {
    }
  } else {
    while (at < end && !IsBlank(line[at])) ++at;
  }
  std::vector<std::string> words;
  while (true) {
    while (at < end && IsBlank(line[at])) ++at;
    if (at == end) break;
    std::string word;
    // Quotes of the current run that still count: odd while inside a quoted part; a third one
    // in a row is a literal quote and starts the count again.
    int quotes = 0;
    std::size_t backslashes = 0;
    for (; at < end && !(quotes == 0 && IsBlank(line[at])); ++at) {
      const char c = line[at];
      if (c == '\\') {
        ++backslashes;
        word += c;
        continue;
      }
      if (c != '"') {
        backslashes = 0;
        word += c;
        continue;
      }
      // The backslashes before it halve; an odd one out makes this quote literal.
      word.resize(word.size() - (backslashes + 1) / 2);
      const bool literal = backslashes % 2 == 1;
      backslashes = 0;
      if (literal) {
        word += '"';
        continue;
      }
      ++quotes;
      while (at + 1 < end && line[at + 1] == '"') {
        ++at;
        if (++quotes == 3) {
          word += '"';
          quotes = 0;
        }
      }
      if (quotes == 2) quotes = 0;
    }
    words.push_back(std::move(word));
  }
  return words;
}

const char* CommandName(Command command) {
  switch (command) {
    case Command::None:
      break;
    case Command::Close:
      return "/close";
    case Command::Pause:
      return "/pause";
    case Command::Resume:
      return "/resume";
    case Command::Next:
      return "/next";
    case Command::Status:
      return "/status";
  }
  return "";
}

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  auto fail = [&line](CommandLine::Error error, const std::string& word) {
    if (line.error != CommandLine::Error::None) return;
    line.error = error;
    line.errorWord = word;
  };
  // The first option word that may not stand beside the line's command: /rotate, /settings, or
  // a second, different command.
  std::string otherOption;
  auto other = [&otherOption](const std::string& word) {
    if (otherOption.empty()) otherOption = word;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const std::optional<std::string> name = OptionName(word);
    if (!name) {
      fail(CommandLine::Error::UnknownWord, word);
    } else if (*name == "?" || *name == "help") {
      line.help = true;
    } else if (*name == "rotate") {
      line.rotate = true;
      other(word);
    } else if (const std::optional<Command> command = CommandOf(*name)) {
      if (line.command == Command::None) {
        line.command = *command;
      } else if (*command != line.command) {
        other(word);
      }
    } else if (*name == "settings") {
      other(word);
      if (i + 1 == words.size() || words[i + 1].empty()) {
        fail(CommandLine::Error::MissingPath, word);
        ++i;
        continue;
      }
      line.settingsPath = words[++i];
    } else {
      fail(CommandLine::Error::UnknownWord, word);
    }
  }
  if (line.command != Command::None && !otherOption.empty())
    fail(CommandLine::Error::Combined, otherOption);
  return line;
}

TextMetrics FixedWidthMetrics() {
  return {[](std::string_view text) { return static_cast<int>(text.size()); }, 8};
}

std::string TabbedColumns(const std::vector<TableRow>& rows, const TextMetrics& metrics, int gap) {
  const int tab = metrics.tabWidth > 0 ? metrics.tabWidth : 1;
  int widest = 0;
  for (const TableRow& row : rows) widest = std::max(widest, metrics.width(row.name));
  // A tab moves to the next stop after where the text ends, even from a stop.
  const int column = std::max((widest + gap + tab - 1) / tab, widest / tab + 1);
  auto tabsAfter = [&](int width) { return std::max(1, column - width / tab); };
  std::string text;
  for (const TableRow& row : rows) {
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
      if (!text.empty()) text += '\n';
      const std::string_view name = i == 0 ? std::string_view(row.name) : std::string_view();
      text += name;
      text.append(static_cast<std::size_t>(tabsAfter(name.empty() ? 0 : metrics.width(name))),
                  '\t');
      text += row.lines[i];
    }
  }
  return text;
}

std::string UsageText(const TextMetrics& metrics) {
  const std::vector<TableRow> options = {
      {"/rotate", {"Start in the tray and begin rotating at once."}},
      {"/settings PATH", {"Use PATH as the settings file, for reading and for Save."}},
      {"/close", {"Ask the running copy to close."}},
      {"/pause", {"Pause the running copy's rotation, as its tray menu does."}},
      {"/resume", {"Let the running copy's rotation go on."}},
      {"/next", {"Make the running copy show the next window now."}},
      {"/status", {"Write how the running copy is to the standard output: exit code",
                   "0 rotating, 4 not rotating, 5 held."}},
      {"/?, /help", {"Show this text."}},
  };
  return "Usage: gyrandel.exe [/rotate] [/settings PATH]\n"
         "To a running copy: gyrandel.exe /close | /pause | /resume | /next | /status\n"
         "\n" +
         TabbedColumns(options, metrics, metrics.width("  ")) +
         "\n\n"
         "Exit codes: 0 done, 1 no copy running, 2 a word that is not understood,\n"
         "3 no answer (for /close: not closed) within 5 seconds, 4 not rotating\n"
         "(the main window is shown: nothing to pause or move on), 5 held.\n"
         "Options may also start with - or -- and do not depend on letter case.";
}

std::string UsageMessage(const CommandLine& line, const TextMetrics& metrics) {
  const std::string quoted = "\"" + line.errorWord + "\"";
  if (line.help) return UsageText(metrics);
  std::string error;
  switch (line.error) {
    case CommandLine::Error::None:
      return UsageText(metrics);
    case CommandLine::Error::UnknownWord:
      error = quoted + " is not an option.";
      break;
    case CommandLine::Error::MissingPath:
      error = quoted + " needs the path of a settings file after it.";
      break;
    case CommandLine::Error::Combined:
      error = quoted + " cannot be combined with " + CommandName(line.command) + ".";
      break;
  }
  return error + "\n\n" + UsageText(metrics);
}

}  // namespace gyrandel
