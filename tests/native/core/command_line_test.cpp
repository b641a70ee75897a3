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

struct LineCase {
  const char* name;
  std::vector<std::string> words;
  bool rotate;
  std::string settingsPath;
  bool close;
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
  EXPECT_EQ(line.close, c.close);
  EXPECT_EQ(line.help, c.help);
  EXPECT_EQ(line.error, c.error);
  EXPECT_EQ(line.errorWord, c.errorWord);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLineTest,
    ::testing::Values(
        LineCase{"Empty", {}, false, "", false, false, Error::None, ""},
        LineCase{"Rotate", {"/rotate"}, true, "", false, false, Error::None, ""},
        LineCase{"RotateUpperCase", {"/ROTATE"}, true, "", false, false, Error::None, ""},
        LineCase{"RotateMixedCaseDash", {"-RoTaTe"}, true, "", false, false, Error::None, ""},
        LineCase{"RotateDoubleDash", {"--rotate"}, true, "", false, false, Error::None, ""},
        LineCase{"Settings", {"/settings", "a.ini"}, false, "a.ini", false, false, Error::None, ""},
        LineCase{"SettingsCaseAndDash", {"--SETTINGS", "a.ini"}, false, "a.ini", false, false,
                 Error::None, ""},
        LineCase{"SettingsPathWithSpaces", {"/settings", "C:\\My Screens\\lobby one.ini"}, false,
                 "C:\\My Screens\\lobby one.ini", false, false, Error::None, ""},
        LineCase{"SettingsPathStartingWithSlash", {"/settings", "/rotate"}, false, "/rotate",
                 false, false, Error::None, ""},
        LineCase{"SettingsPathThatLooksLikeHelp", {"/settings", "/?"}, false, "/?", false, false,
                 Error::None, ""},
        LineCase{"RotateAndSettings", {"/settings", "x.ini", "/rotate"}, true, "x.ini", false,
                 false, Error::None, ""},
        LineCase{"Close", {"/close"}, false, "", true, false, Error::None, ""},
        LineCase{"CloseUpperCaseDoubleDash", {"--CLOSE"}, false, "", true, false, Error::None, ""},
        LineCase{"Help", {"/help"}, false, "", false, true, Error::None, ""},
        LineCase{"QuestionMark", {"/?"}, false, "", false, true, Error::None, ""},
        LineCase{"QuestionMarkDash", {"-?"}, false, "", false, true, Error::None, ""},
        LineCase{"HelpUpperCaseDoubleDash", {"--HELP"}, false, "", false, true, Error::None, ""},
        LineCase{"HelpBesideAnUnknownWord", {"/bogus", "/?"}, false, "", false, true,
                 Error::UnknownWord, "/bogus"},
        LineCase{"HelpBesideClose", {"/close", "/rotate", "/help"}, true, "", true, true,
                 Error::CloseCombined, "/rotate"},
        LineCase{"UnknownOption", {"/bogus"}, false, "", false, false, Error::UnknownWord,
                 "/bogus"},
        LineCase{"BareWord", {"rotate"}, false, "", false, false, Error::UnknownWord, "rotate"},
        LineCase{"PrefixAlone", {"/"}, false, "", false, false, Error::UnknownWord, "/"},
        LineCase{"DoubleDashAlone", {"--"}, false, "", false, false, Error::UnknownWord, "--"},
        LineCase{"TripleDash", {"---rotate"}, false, "", false, false, Error::UnknownWord,
                 "---rotate"},
        LineCase{"FirstOfTwoUnknownWordsNamed", {"/rotate", "/x", "/y"}, true, "", false, false,
                 Error::UnknownWord, "/x"},
        LineCase{"SettingsWithoutPath", {"/rotate", "/Settings"}, true, "", false, false,
                 Error::MissingPath, "/Settings"},
        LineCase{"SettingsWithEmptyPath", {"/settings", ""}, false, "", false, false,
                 Error::MissingPath, "/settings"},
        LineCase{"CloseWithRotate", {"/close", "/rotate"}, true, "", true, false,
                 Error::CloseCombined, "/rotate"},
        LineCase{"RotateWithClose", {"-Rotate", "/close"}, true, "", true, false,
                 Error::CloseCombined, "-Rotate"},
        LineCase{"CloseWithSettings", {"/close", "--settings", "a.ini"}, false, "a.ini", true,
                 false, Error::CloseCombined, "--settings"},
        LineCase{"CloseWithUnknownWordNamesTheUnknownWord", {"/close", "/bogus"}, false, "",
                 true, false, Error::UnknownWord, "/bogus"},
        LineCase{"RepeatedRotate", {"/rotate", "-rotate"}, true, "", false, false, Error::None,
                 ""},
        LineCase{"RepeatedClose", {"/close", "/CLOSE"}, false, "", true, false, Error::None, ""},
        LineCase{"RepeatedSettingsLastCounts", {"/settings", "a.ini", "/settings", "b.ini"}, false,
                 "b.ini", false, false, Error::None, ""}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SplitCommandLineTest, SplitsAsTheSystemDoesAfterTheProgramWord) {
  for (const test_cases::CommandLineCase& c : test_cases::CommandLineCases())
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(UsageMessageTest, ListsEachOptionOnALineOfItsOwn) {
  const std::string usage = UsageText();
  for (const char* option : {"\n/rotate\t", "\n/settings PATH\t", "\n/close\t", "\n/?, /help\t"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(UsageMessage(ParseCommandLine({"/help"})), usage);
  // Help wins over an error on the same line.
  EXPECT_EQ(UsageMessage(ParseCommandLine({"/bogus", "/?"})), usage);
  EXPECT_EQ(UsageMessage(ParseCommandLine({"/close", "/rotate", "-help"})), usage);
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
  };
  for (const Case& c : cases) {
    const std::string message = UsageMessage(ParseCommandLine(c.words));
    EXPECT_EQ(message.substr(0, message.find('\n')), c.firstLine);
    EXPECT_EQ(message.substr(message.size() - UsageText().size()), UsageText());
  }
}

TEST(StartRequestTest, RoundTripsEveryKindWithItsPath) {
  const StartRequest requests[] = {
      {StartRequest::Kind::Rotate, ""},
      {StartRequest::Kind::Rotate, "C:\\Screens\\lobby \xC3\xA9t\xC3\xA9.ini"},
      {StartRequest::Kind::Close, ""},
      {StartRequest::Kind::Show, "D:\\x.ini"},
  };
  for (const StartRequest& request : requests) {
    const std::optional<StartRequest> decoded = DecodeStartRequest(EncodeStartRequest(request));
    ASSERT_TRUE(decoded.has_value()) << request.settingsPath;
    EXPECT_EQ(*decoded, request);
  }
}

TEST(StartRequestTest, RefusesBytesThatAreNoRequest) {
  using namespace std::string_view_literals;
  for (std::string_view bytes :
       {""sv, "rotate"sv, "Rotate\n"sv, "open\n"sv, "show"sv, "close"sv, "rotate\na\nb"sv,
        "rotate\na\0b"sv, "\nrotate"sv})
    EXPECT_FALSE(DecodeStartRequest(bytes).has_value()) << bytes;
}

}  // namespace
}  // namespace gyrandel
