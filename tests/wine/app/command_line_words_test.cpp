// The command line as the system splits it, and paths made absolute from the current folder.
#include "app/command_line_words.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_value.h"
#include "toolkit/code_page.h"

namespace gyrandel {
namespace {

TEST(CommandLineWordsTest, SplitsAsTheSystemDoesAfterTheProgramWord) {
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
  for (const Case& c : cases)
    EXPECT_EQ(CommandLineWords(c.line), c.words) << toolkit::Utf8FromWide(c.line);
}

// What the Run value holds must come back as the same words when the logon starts it.
TEST(CommandLineWordsTest, TheRunCommandSplitsBackIntoItsPaths) {
  const std::string exe = "C:\\Program Files\\Gyrandel\\gyrandel.exe";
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
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(folder));
  wchar_t current[MAX_PATH] = {};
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
