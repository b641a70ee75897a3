// The Run value's command: built so that the system splits it back into the same words, and
// recognised as this exe's whatever the letter case.
#include "core/run_value.h"

#include <gtest/gtest.h>

#include <string>

namespace gyrandel {
namespace {

TEST(RunValueTest, QuotesAWordSoThatSplittingGivesItBack) {
  struct Case {
    std::string word;
    std::string quoted;
  };
  const Case cases[] = {
      {"C:\\Screens\\lobby.ini", "\"C:\\Screens\\lobby.ini\""},
      {"C:\\My Screens\\a b.ini", "\"C:\\My Screens\\a b.ini\""},
      {"\\\\server\\share\\x.ini", "\"\\\\server\\share\\x.ini\""},
      // Before the closing quote, backslashes would escape it.
      {"C:\\folder\\", "\"C:\\folder\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a\"b", "\"a\\\"b\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteCommandWord(c.word), c.quoted) << c.word;
}

TEST(RunValueTest, CommandRotatesAndNamesTheSettingsFileWhenGiven) {
  EXPECT_EQ(RunCommand("C:\\Program Files\\Gyrandel\\gyrandel.exe", ""),
            "\"C:\\Program Files\\Gyrandel\\gyrandel.exe\" /rotate");
  EXPECT_EQ(RunCommand("C:\\G\\gyrandel.exe", "\\\\server\\screens\\lobby one.ini"),
            "\"C:\\G\\gyrandel.exe\" /rotate /settings \"\\\\server\\screens\\lobby one.ini\"");
}

TEST(RunValueTest, RecognisesTheCommandOfThisExeOnly) {
  const std::string exe = "C:\\Program Files\\Gyrandel\\gyrandel.exe";
  struct Case {
    std::string command;
    bool ours;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\Gyrandel\\gyrandel.exe\" /rotate", true},
      {"\"c:\\program files\\GYRANDEL\\Gyrandel.EXE\" /rotate /settings \"x y.ini\"", true},
      {"  \"C:\\Program Files\\Gyrandel\\gyrandel.exe\"", true},
      {"\"C:\\Program Files\\Gyrandel\\gyrandel.exe", true},
      {"\"C:\\Program Files\\Other\\gyrandel.exe\" /rotate", false},
      {"\"C:\\Program Files\\Gyrandel\\gyrandel.exe.bak\" /rotate", false},
      // Unquoted, the first word ends at the blank.
      {"C:\\Program Files\\Gyrandel\\gyrandel.exe /rotate", false},
      {"", false},
      {"\"\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandStartsProgram(c.command, exe), c.ours) << c.command;
  EXPECT_TRUE(CommandStartsProgram("C:\\G\\gyrandel.exe /rotate", "c:\\g\\GYRANDEL.exe"));
  EXPECT_EQ(CommandProgram("\t\"a b\\c.exe\" /x"), "a b\\c.exe");
}

}  // namespace
}  // namespace gyrandel
