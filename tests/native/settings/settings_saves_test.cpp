// The main window's record of its saves: what a quiet save keeps, when Save goes grey, and the
// save that a close waits for.
#include "settings/settings_saves.h"

#include <gtest/gtest.h>

#include "settings/settings_text.h"
#include "tests/fakes/window_rule_print.h"

namespace gyrandel {
namespace {

SettingsValues Values(std::string seconds, std::string caption = "") {
  SettingsValues values{{}, true, std::move(seconds)};
  if (!caption.empty()) {
    WindowRule rule;
    rule.captionPattern = std::move(caption);
    rule.seconds = 9;
    values.rules.push_back(rule);
  }
  return values;
}

TEST(SettingsSaves, AQuietSaveWritesTheRulesAloneOverWhatTheFileHolds) {
  SettingsSaves saves;
  SettingsValues file = Values("4");
  file.keepLog = true;
  // Before any file was read there is nothing to keep: the settings in force go whole.
  SettingsValues current = Values("12", "Feed*");
  current.rememberMarks = true;
  EXPECT_EQ(BuildSettingsText(saves.Hand(current, true), {}), BuildSettingsText(current, {}));

  saves.FileRead(file);
  const SettingsValues quiet = saves.Hand(current, true);
  EXPECT_EQ(quiet.secondsText, "4") << "the window's pending seconds are not written";
  EXPECT_TRUE(quiet.keepLog) << "the file's log option stays";
  EXPECT_EQ(quiet.rules, current.rules);
  EXPECT_TRUE(quiet.rememberMarks);
  EXPECT_EQ(saves.Hand(current, false).secondsText, "12") << "Save writes everything";
}

TEST(SettingsSaves, SaveGoesGreyOnlyWhenTheSaveHoldsEverything) {
  SettingsSaves saves;
  const SettingsValues handed = Values("6");
  saves.Hand(handed, false);
  EXPECT_FALSE(saves.Saved(1, 1));
  EXPECT_TRUE(saves.NothingLeft(handed));
  EXPECT_FALSE(saves.NothingLeft(Values("7"))) << "changed while the save ran";
  // What counts is the file's text: a rule the file cannot hold changes nothing in it.
  SettingsValues same = handed;
  same.rules.emplace_back().program = "a|b.exe";
  EXPECT_TRUE(saves.NothingLeft(same));

  // The file then holds what the last save wrote: a quiet save keeps that.
  saves.Hand(Values("8"), false);
  saves.Saved(2, 2);
  EXPECT_EQ(saves.Hand(Values("9", "Feed*"), true).secondsText, "8");
}

TEST(SettingsSaves, TheCloseWaitsForItsOwnSaveAndNotAFailedOne) {
  SettingsSaves saves;
  saves.Hand(Values("5"), false);
  saves.CloseAfter(2);
  EXPECT_FALSE(saves.Saved(1, 2)) << "an earlier save";
  EXPECT_FALSE(saves.Closing());
  EXPECT_TRUE(saves.Saved(2, 2));
  EXPECT_TRUE(saves.Closing()) << "the close then asks no more";
  EXPECT_FALSE(saves.Saved(2, 2)) << "once";

  SettingsSaves failing;
  failing.CloseAfter(3);
  failing.Failed(2);
  failing.Failed(3);
  EXPECT_FALSE(failing.Saved(3, 3)) << "the changes would be lost";
  EXPECT_FALSE(failing.Closing());
}

}  // namespace
}  // namespace gyrandel
