// The keys beside a rule line (its hours, how it shows, its monitor) survive the program: a file
// that has them, saved again from the main window, still has them where they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

TEST(RuleKeysE2E, ARulesKeysAreSavedAgainWithTheirRule) {
  const std::vector<std::string> rules = {
      "rules=3",
      "rule0=60||chrome.exe|Chrome_WidgetWin_1|Traffic*",
      "rule0.hours=Mon-Fri 07:30-18:00; Sat 09:00-13:00",
      "rule0.show=fill",
      "rule0.monitor=2",
      "rule1=|N|notepad.exe||*",
      "rule2=5||||Breakfast menu*",
      "rule2.hours=Tues 06:30-10:30",  // cannot be read: kept as written
      "rule2.show=maximized",
  };
  std::string file =
      "#Gyrandel Settings From t\r\nclassnames=0\r\nexcludeminimized=yes\r\nseconds=4\r\n";
  for (const std::string& line : rules) file += line + "\r\n";
  Gyrandel g(WithSettings(file));
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_NE(save, nullptr);
  Enter(g.SecondsEdit(), "7");
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "a successful save disables Save";
  std::vector<std::string> lines = Lines(ReadFile(g.SettingsPath()));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "seconds=7");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), rules);
}

}  // namespace
}  // namespace gyrandel::driver
