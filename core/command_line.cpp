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

constexpr char kRequestSeparator = '\n';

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

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  auto fail = [&line](CommandLine::Error error, const std::string& word) {
    if (line.error != CommandLine::Error::None) return;
    line.error = error;
    line.errorWord = word;
  };
  // The first option word other than /close, for the error of combining it.
  std::string otherOption;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const std::optional<std::string> name = OptionName(word);
    if (!name) {
      fail(CommandLine::Error::UnknownWord, word);
    } else if (*name == "?" || *name == "help") {
      line.help = true;
    } else if (*name == "rotate") {
      line.rotate = true;
      if (otherOption.empty()) otherOption = word;
    } else if (*name == "close") {
      line.close = true;
    } else if (*name == "settings") {
      if (otherOption.empty()) otherOption = word;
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
  if (line.close && !otherOption.empty()) fail(CommandLine::Error::CloseCombined, otherOption);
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
      {"/close", {"Ask a running copy to close; exit code 0 when it closed, 1 when none",
                  "was running, 3 when it did not close within 5 seconds."}},
      {"/?, /help", {"Show this text."}},
  };
  return "Usage: gyrandel.exe [/rotate] [/settings PATH]\n"
         "Or: gyrandel.exe /close\n"
         "\n" +
         TabbedColumns(options, metrics, metrics.width("  ")) +
         "\n\n"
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
    case CommandLine::Error::CloseCombined:
      error = quoted + " cannot be combined with /close.";
      break;
  }
  return error + "\n\n" + UsageText(metrics);
}

std::string EncodeStartRequest(const StartRequest& request) {
  const char* word = "show";
  if (request.kind == StartRequest::Kind::Rotate) word = "rotate";
  if (request.kind == StartRequest::Kind::Close) word = "close";
  return word + std::string(1, kRequestSeparator) + request.settingsPath;
}

std::optional<StartRequest> DecodeStartRequest(std::string_view bytes) {
  const std::size_t separator = bytes.find(kRequestSeparator);
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view word = bytes.substr(0, separator);
  StartRequest request;
  if (word == "show") {
    request.kind = StartRequest::Kind::Show;
  } else if (word == "rotate") {
    request.kind = StartRequest::Kind::Rotate;
  } else if (word == "close") {
    request.kind = StartRequest::Kind::Close;
  } else {
    return std::nullopt;
  }
  const std::string_view path = bytes.substr(separator + 1);
  // A path never holds these; bytes that do are not ours.
  if (path.find('\0') != std::string_view::npos ||
      path.find(kRequestSeparator) != std::string_view::npos)
    return std::nullopt;
  request.settingsPath = std::string(path);
  return request;
}

}  // namespace gyrandel
