// What More Options edits, as the running program keeps it between a file read and a save.
#include "settings/option_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/settings_text.h"
#include "tests/fakes/window_rule_print.h"

namespace gyrandel {
namespace {

// A file read into the options and the main window's own fields, then written back.
std::string ReadAndWriteBack(const std::string& text, OptionSettings& options) {
  const LoadedSettings loaded = ParseSettingsText(text);
  TakeLoadedOptions(loaded, options);
  SettingsValues values;
  values.classes = loaded.classes;
  values.excludeMinimized = loaded.excludeMinimized;
  values.includeNewWindows = loaded.includeNewWindows;
  values.secondsText = std::to_string(loaded.seconds);
  PutOptions(options, values);
  return BuildSettingsText(values, "t");
}

TEST(OptionSettings, FilesComeBackByteForByteThroughTheOptions) {
  const std::string head =
      "#Gyrandel Settings From t\r\n"
      "classnames=1\r\n"
      "classname0=Shell_TrayWnd,X\r\n"
      "excludeminimized=yes\r\n"
      "seconds=7\r\n";
  const char* const tails[] = {
      "",
      "rules=2\r\nrule0=12|Y|viewer.exe||Kiosk Feed*\r\nrule1=|N||Notepad|*\r\n"
      "rememberedrules=1\r\nremembermarks=yes\r\n",
      "log=yes\r\n",
      "pauseonuse=45\r\nkeepdisplayon=yes\r\n",
      "keepdisplayon=yes\r\n",
      "includenewwindows=no\r\npermonitor=yes\r\nhours=Mon-Fri 07:30-18:00\r\n",
      // Hours that cannot be read are kept as typed.
      "hours=Tues 25:00-26:00\r\n",
  };
  for (const char* tail : tails) {
    OptionSettings options;
    EXPECT_EQ(ReadAndWriteBack(head + tail, options), head + tail);
  }
}

TEST(OptionSettings, AFileWithoutThePauseKeepsTheSecondsItWouldResumeAfter) {
  OptionSettings options;
  options.pauseOnUse = true;
  options.resumeSeconds = 90;
  const std::string text =
      "#Gyrandel Settings From t\r\nclassnames=0\r\nexcludeminimized=no\r\nseconds=4\r\n";
  EXPECT_EQ(ReadAndWriteBack(text, options), text) << "no pauseonuse line while it is off";
  EXPECT_FALSE(options.pauseOnUse);
  EXPECT_EQ(options.resumeSeconds, 90) << "More Options shows them again when it is turned on";
  EXPECT_EQ(options.PauseOnUseSeconds(), 0);

  options.pauseOnUse = true;
  EXPECT_EQ(options.PauseOnUseSeconds(), 90);
  TakeLoadedOptions(ParseSettingsText(text + "pauseonuse=20\r\n"), options);
  EXPECT_TRUE(options.pauseOnUse);
  EXPECT_EQ(options.resumeSeconds, 20);
}

TEST(OptionSettings, OnlyWhatTheUserChangedGoesOnTopOfAReload) {
  WindowRule feed;
  feed.captionPattern = "Kiosk Feed*";
  WindowRule notepad;
  notepad.windowClass = "Notepad";

  OptionSettings shown;
  shown.rules = {feed};
  OptionSettings edited = shown;
  edited.pauseOnUse = true;
  edited.resumeSeconds = 60;
  edited.rules.push_back(notepad);
  // The file changed meanwhile: the log and the hours.
  OptionSettings reloaded = shown;
  reloaded.keepLog = true;
  reloaded.hours = "* 08:00-20:00";

  const OptionSettings merged = MergeOptionEdits(shown, edited, reloaded);
  EXPECT_TRUE(merged.keepLog);
  EXPECT_EQ(merged.hours, "* 08:00-20:00");
  EXPECT_TRUE(merged.pauseOnUse);
  EXPECT_EQ(merged.resumeSeconds, 60);
  EXPECT_EQ(merged.rules, (std::vector<WindowRule>{feed, notepad}));
  EXPECT_FALSE(merged.perMonitor);

  // A change the user made back is no change: the reload's value stays.
  OptionSettings undone = shown;
  undone.keepLog = false;
  EXPECT_TRUE(MergeOptionEdits(shown, undone, reloaded).keepLog);
  EXPECT_EQ(MergeOptionEdits(shown, shown, reloaded), reloaded);
}

}  // namespace
}  // namespace gyrandel
