// The command line as the system splits it, and paths made absolute from the current folder.
#include "app/command_line_words.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_value.h"
#include "tests/fakes/command_line_cases.h"
#include "toolkit/wide_text.h"

namespace gyrandel {
namespace {

TEST(CommandLineWordsTest, SplitsAsTheSystemDoesAfterTheProgramWord) {
  // The words exclude the program itself and are in UTF-8, while the line is wide text as the
  // system hands it over.
  struct Case {
    const wchar_t* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {L"\"C:\\Program Files\\G\\gyrandel.exe\"", {}},
      {L"gyrandel.exe /rotate", {"/rotate"}},
      {L"\"C:\\a b\\gyrandel.exe\" /settings \"C:\\My Screens\\lobby one.ini\" -ROTATE",
       {"/settings", "C:\\My Screens\\lobby one.ini", "-ROTATE"}},
      {L"g.exe   /settings\t\"\"  /close", {"/settings", "", "/close"}},
      {L"g.exe /settings \"\\\\server\\screens\\h\u00e9ll\u00f6.ini\"",
       {"/settings", "\\\\server\\screens\\h\xC3\xA9ll\xC3\xB6.ini"}},
  };
  // Runs of spaces and tabs part words once, yet a quoted empty word survives: /settings, a tab
  // and "" give /settings and then an empty string.
  for (const Case& c : cases)
    EXPECT_EQ(CommandLineWords(c.line), c.words) << toolkit::Utf8FromWide(c.line);
}

// The program splits its line itself; the system's own splitter is the reference.
TEST(CommandLineWordsTest, AgreesWithTheSystemsSplitterOnTheTrickyLines) {
  for (const test_cases::CommandLineCase& c : test_cases::CommandLineCases()) {
    const std::wstring line = toolkit::WideFromUtf8(c.line);
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &count);
    // A null result leaves nothing to read, so the loop below must not run.
    ASSERT_NE(argv, nullptr) << c.line;
    std::vector<std::string> system;
    // Starts at 1 because argv[0] is the program, which CommandLineWords leaves out.
    for (int i = 1; i < count; ++i) system.push_back(toolkit::Utf8FromWide(argv[i]));
    // The array and its strings are one block, so the words have to be copied before it goes.
    LocalFree(argv);
    // Checks the table against the system first, which tells a wrong expectation from a wrong
    // splitter.
    EXPECT_EQ(system, c.words) << "the system splits differently: " << c.line;
    EXPECT_EQ(CommandLineWords(line.c_str()), c.words) << c.line;
  }
}

// What the Run value holds must come back as the same words when the logon starts it.
TEST(CommandLineWordsTest, TheRunCommandSplitsBackIntoItsPaths) {
  const std::string exe = "C:\\Program Files\\Gyrandel\\gyrandel.exe";
  // The last two are the hard ones: a backslash right before the closing quote would escape that
  // quote unless doubled, and a quote inside the path needs its own escape.
  for (const std::string settings :
       {"C:\\My Screens\\lobby one.ini", "\\\\server\\screens\\lobby.ini", "C:\\odd\\",
        "C:\\odd \\\"name\".ini"}) {
    const std::wstring command = toolkit::WideFromUtf8(RunCommand(exe, settings));
    const std::vector<std::string> expected = {"/rotate", "/settings", settings};
    EXPECT_EQ(CommandLineWords(command.c_str()), expected) << settings;
  }
}

TEST(CommandLineWordsTest, MakesARelativePathAbsoluteFromTheCurrentFolder) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  wchar_t before[MAX_PATH] = {};
  // The current folder belongs to the whole process, so it is kept here and put back at the end
  // for later tests.
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(folder));
  wchar_t current[MAX_PATH] = {};
  // Read back instead of reusing the temp path, as the system may spell the folder differently.
  GetCurrentDirectoryW(MAX_PATH, current);
  std::string base = toolkit::Utf8FromWide(current);
  if (base.back() != '\\') base += '\\';
  EXPECT_EQ(AbsolutePath("screens\\lobby one.ini"), base + "screens\\lobby one.ini");
  EXPECT_EQ(AbsolutePath("..\\x.ini").find(".."), std::string::npos);
  EXPECT_EQ(AbsolutePath("C:\\a\\b.ini"), "C:\\a\\b.ini");
  EXPECT_EQ(AbsolutePath("\\\\server\\share\\b.ini"), "\\\\server\\share\\b.ini");
  SetCurrentDirectoryW(before);
}

}  // namespace
}  // namespace gyrandel
