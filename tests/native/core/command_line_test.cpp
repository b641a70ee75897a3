// The command line as the entry parses it: options, their paths, and the errors that stop a start.
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/command_line_cases.h"

namespace gyrandel {
namespace {

using Error = CommandLine::Error;
using Command = CommandLine::Command;
constexpr Command kNone = Command::None;
constexpr Command kClose = Command::Close;

struct LineCase {
  const char* name;
  std::vector<std::string> words;
  bool rotate;
  std::string settingsPath;
  Command command;
  bool help;
  Error error;
  std::string errorWord;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ParseCommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseCommandLineTest, GivesTheOptionsOrTheOffendingWord) {
  const LineCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.words);
  EXPECT_EQ(line.rotate, c.rotate);
  EXPECT_EQ(line.settingsPath, c.settingsPath);
  EXPECT_EQ(line.command, c.command);
  EXPECT_EQ(line.help, c.help);
  EXPECT_EQ(line.error, c.error);
  EXPECT_EQ(line.errorWord, c.errorWord);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLineTest,
    ::testing::Values(
        LineCase{"Empty", {}, false, "", kNone, false, Error::None, ""},
        LineCase{"Rotate", {"/rotate"}, true, "", kNone, false, Error::None, ""},
        LineCase{"RotateUpperCase", {"/ROTATE"}, true, "", kNone, false, Error::None, ""},
        LineCase{"RotateMixedCaseDash", {"-RoTaTe"}, true, "", kNone, false, Error::None, ""},
        LineCase{"RotateDoubleDash", {"--rotate"}, true, "", kNone, false, Error::None, ""},
        LineCase{"Settings", {"/settings", "a.ini"}, false, "a.ini", kNone, false, Error::None, ""},
        LineCase{"SettingsCaseAndDash", {"--SETTINGS", "a.ini"}, false, "a.ini", kNone, false,
                 Error::None, ""},
        LineCase{"SettingsPathWithSpaces", {"/settings", "C:\\My Screens\\lobby one.ini"}, false,
                 "C:\\My Screens\\lobby one.ini", kNone, false, Error::None, ""},
        LineCase{"SettingsPathStartingWithSlash", {"/settings", "/rotate"}, false, "/rotate",
                 kNone, false, Error::None, ""},
        LineCase{"SettingsPathThatLooksLikeHelp", {"/settings", "/?"}, false, "/?", kNone, false,
                 Error::None, ""},
        LineCase{"RotateAndSettings", {"/settings", "x.ini", "/rotate"}, true, "x.ini", kNone,
                 false, Error::None, ""},
        LineCase{"Close", {"/close"}, false, "", kClose, false, Error::None, ""},
        LineCase{"CloseUpperCaseDoubleDash", {"--CLOSE"}, false, "", kClose, false, Error::None, ""},
        LineCase{"Help", {"/help"}, false, "", kNone, true, Error::None, ""},
        LineCase{"QuestionMark", {"/?"}, false, "", kNone, true, Error::None, ""},
        LineCase{"QuestionMarkDash", {"-?"}, false, "", kNone, true, Error::None, ""},
        LineCase{"HelpUpperCaseDoubleDash", {"--HELP"}, false, "", kNone, true, Error::None, ""},
        LineCase{"HelpBesideAnUnknownWord", {"/bogus", "/?"}, false, "", kNone, true,
                 Error::UnknownWord, "/bogus"},
        LineCase{"HelpBesideClose", {"/close", "/rotate", "/help"}, true, "", kClose, true,
                 Error::Combined, "/rotate"},
        LineCase{"UnknownOption", {"/bogus"}, false, "", kNone, false, Error::UnknownWord,
                 "/bogus"},
        LineCase{"BareWord", {"rotate"}, false, "", kNone, false, Error::UnknownWord, "rotate"},
        LineCase{"PrefixAlone", {"/"}, false, "", kNone, false, Error::UnknownWord, "/"},
        LineCase{"DoubleDashAlone", {"--"}, false, "", kNone, false, Error::UnknownWord, "--"},
        LineCase{"TripleDash", {"---rotate"}, false, "", kNone, false, Error::UnknownWord,
                 "---rotate"},
        LineCase{"FirstOfTwoUnknownWordsNamed", {"/rotate", "/x", "/y"}, true, "", kNone, false,
                 Error::UnknownWord, "/x"},
        LineCase{"SettingsWithoutPath", {"/rotate", "/Settings"}, true, "", kNone, false,
                 Error::MissingPath, "/Settings"},
        LineCase{"SettingsWithEmptyPath", {"/settings", ""}, false, "", kNone, false,
                 Error::MissingPath, "/settings"},
        LineCase{"CloseWithRotate", {"/close", "/rotate"}, true, "", kClose, false,
                 Error::Combined, "/rotate"},
        LineCase{"RotateWithClose", {"-Rotate", "/close"}, true, "", kClose, false,
                 Error::Combined, "-Rotate"},
        LineCase{"CloseWithSettings", {"/close", "--settings", "a.ini"}, false, "a.ini", kClose,
                 false, Error::Combined, "--settings"},
        LineCase{"CloseWithUnknownWordNamesTheUnknownWord", {"/close", "/bogus"}, false, "",
                 kClose, false, Error::UnknownWord, "/bogus"},
        LineCase{"RepeatedRotate", {"/rotate", "-rotate"}, true, "", kNone, false, Error::None,
                 ""},
        LineCase{"RepeatedClose", {"/close", "/CLOSE"}, false, "", kClose, false, Error::None, ""},
        LineCase{"Pause", {"/pause"}, false, "", Command::Pause, false, Error::None, ""},
        LineCase{"ResumeDash", {"-RESUME"}, false, "", Command::Resume, false, Error::None, ""},
        LineCase{"NextDoubleDash", {"--Next"}, false, "", Command::Next, false, Error::None, ""},
        LineCase{"Status", {"/status"}, false, "", Command::Status, false, Error::None, ""},
        LineCase{"RepeatedStatus", {"/status", "-status"}, false, "", Command::Status, false,
                 Error::None, ""},
        LineCase{"PauseWithRotate", {"/pause", "/rotate"}, true, "", Command::Pause, false,
                 Error::Combined, "/rotate"},
        LineCase{"SettingsBeforeStatus", {"/settings", "a.ini", "/status"}, false, "a.ini",
                 Command::Status, false, Error::Combined, "/settings"},
        LineCase{"TwoCommandsNameTheSecond", {"/pause", "-Next"}, false, "", Command::Pause, false,
                 Error::Combined, "-Next"},
        LineCase{"CloseWithStatus", {"/close", "/status", "/close"}, false, "", kClose, false,
                 Error::Combined, "/status"},
        LineCase{"HelpBesideTwoCommands", {"/resume", "/next", "/?"}, false, "", Command::Resume,
                 true, Error::Combined, "/next"},
        LineCase{"CommandWordAsSettingsPath", {"/settings", "/status"}, false, "/status", kNone,
                 false, Error::None, ""},
        LineCase{"RepeatedSettingsLastCounts", {"/settings", "a.ini", "/settings", "b.ini"}, false,
                 "b.ini", kNone, false, Error::None, ""}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SplitCommandLineTest, SplitsAsTheSystemDoesAfterTheProgramWord) {
  for (const test_cases::CommandLineCase& c : test_cases::CommandLineCases())
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(UsageMessageTest, ListsEachOptionOnALineOfItsOwn) {
  const std::string usage = UsageText();
  for (const char* option : {"\n/rotate\t", "\n/settings PATH\t", "\n/close\t", "\n/pause\t",
                             "\n/resume\t", "\n/next\t", "\n/status\t", "\n/?, /help\t"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(UsageMessage(ParseCommandLine({"/help"})), usage);
  // Help wins over an error on the same line.
  EXPECT_EQ(UsageMessage(ParseCommandLine({"/bogus", "/?"})), usage);
  EXPECT_EQ(UsageMessage(ParseCommandLine({"/close", "/rotate", "-help"})), usage);
}

// Where each line's text begins once tabs are expanded as the system does: to the next stop
// after the text before them.
std::vector<int> TextColumns(const std::string& text, const TextMetrics& metrics) {
  std::vector<int> columns;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      int x = metrics.width(line.substr(0, tab));
      std::size_t i = tab;
      for (; i < line.size() && line[i] == '\t'; ++i) x = (x / metrics.tabWidth + 1) * metrics.tabWidth;
      EXPECT_EQ(line.find('\t', i), std::string::npos) << "a tab inside the text: " << line;
      columns.push_back(x);
    }
    at = end + 1;
  }
  return columns;
}

TEST(TabbedColumnsTest, EveryTextStartsAtTheSameStopPastTheWidestName) {
  // A proportional font: "W" is wide, "i" narrow; stops every 10.
  const TextMetrics proportional{[](std::string_view text) {
                                   int w = 0;
                                   for (char c : text) w += c == 'W' ? 9 : c == 'i' ? 2 : 5;
                                   return w;
                                 },
                                 10};
  struct Case {
    const char* name;
    std::vector<TableRow> rows;
    int gap;
    int column;
  };
  const Case cases[] = {
      {"names of many widths", {{"i", {"a"}}, {"WWW", {"b"}}, {"iiiii", {"c"}}}, 3, 30},
      // A name that ends on a stop still needs the gap after it.
      {"widest ends on a stop", {{"iiiii", {"x"}}, {"i", {"y"}}}, 2, 20},
      // No gap asked for: a tab from a stop still moves on to the next one.
      {"no gap", {{"iiiii", {"x"}}, {"i", {"y"}}}, 0, 20},
      {"a narrow table", {{"i", {"a"}}, {"ii", {"b"}}}, 1, 10},
      {"further lines", {{"WW", {"one", "two", "three"}}, {"i", {"four"}}}, 2, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = TabbedColumns(c.rows, proportional, c.gap);
    std::size_t lines = 0;
    for (const TableRow& row : c.rows) lines += row.lines.size();
    const std::vector<int> columns = TextColumns(text, proportional);
    ASSERT_EQ(columns.size(), lines) << text;
    for (int column : columns) EXPECT_EQ(column, c.column) << text;
  }
}

TEST(UsageMessageTest, TheOptionsReadAsATableInAnyFont) {
  const TextMetrics fonts[] = {
      FixedWidthMetrics(),
      {[](std::string_view text) {
         int w = 0;
         for (char c : text) w += c == ' ' ? 3 : c == '/' ? 4 : (c >= 'a' && c <= 'z') ? 6 : 8;
         return w;
       },
       48},
      {[](std::string_view text) { return static_cast<int>(text.size()) * 7; }, 20},
  };
  for (const TextMetrics& metrics : fonts) {
    const std::string usage = UsageText(metrics);
    const std::vector<int> columns = TextColumns(usage, metrics);
    ASSERT_GE(columns.size(), 9u) << usage;
    for (int column : columns) EXPECT_EQ(column, columns.front()) << usage;
    EXPECT_GE(columns.front(), metrics.width("/settings PATH") + metrics.width("  "));
  }
}

TEST(UsageMessageTest, NamesTheOffendingWordFirst) {
  struct Case {
    std::vector<std::string> words;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"/bogus"}, "\"/bogus\" is not an option."},
      {{"/SETTINGS"}, "\"/SETTINGS\" needs the path of a settings file after it."},
      {{"/close", "-rotate"}, "\"-rotate\" cannot be combined with /close."},
      {{"/rotate", "/STATUS"}, "\"/rotate\" cannot be combined with /status."},
      {{"/next", "/pause"}, "\"/pause\" cannot be combined with /next."},
  };
  for (const Case& c : cases) {
    const std::string message = UsageMessage(ParseCommandLine(c.words));
    EXPECT_EQ(message.substr(0, message.find('\n')), c.firstLine);
    EXPECT_EQ(message.substr(message.size() - UsageText().size()), UsageText());
  }
}

}  // namespace
}  // namespace gyrandel
