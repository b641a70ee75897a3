// The options of More Options in force: a file read puts them into the rotation without a change
// to save; an edit wakes Save only when it changes something, and a change while rotating in the
// tray takes effect at once.
#include "settings/options_in_force.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "settings/settings_text.h"
#include "tests/fakes/fake_desktop.h"
#include "tests/fakes/fake_rotation.h"
#include "tests/fakes/fake_session.h"
#include "tests/fakes/window_rule_print.h"

namespace gyrandel {
namespace {

class OptionsInForceTest : public testing::Test {
 protected:
  fakes::FakeDesktop desktop;
  InMemoryCheckableList list;
  fakes::FakeIdleNotice idle{900};
  fakes::FakeTimer mainTimer;
  fakes::FakeTimer showCheck;
  fakes::FakeTimer useCheck;
  fakes::FakeTimer hoursTimer;
  fakes::FakeSessionHost host;
  WallClockTime clock{0, 12, 0, 0, 0};  // Monday noon
  RotationSession session{{.system = desktop,
                           .windowList = list,
                           .idleNotice = idle,
                           .timers = {mainTimer, showCheck, useCheck, &hoursTimer},
                           .host = host,
                           .processes = nullptr,
                           .log = nullptr,
                           .logTexts = nullptr,
                           .sessionQuery = nullptr,
                           .localTime = [this] { return clock; }}};
  std::vector<bool> logKept;
  int saveWoken = 0;
  bool rotating = false;
  OptionsInForce options{{.session = session,
                          .keepLog = [this](bool kept) { logKept.push_back(kept); },
                          .changed = [this] { ++saveWoken; },
                          .rotating = [this] { return rotating; }}};
};

TEST_F(OptionsInForceTest, AFileReadIsInForceWithNothingToSave) {
  options.Load(ParseSettingsText(
      "classnames=0\r\nlog=yes\r\npauseonuse=20\r\npermonitor=yes\r\nhours=* 14:00-15:00\r\n"));
  EXPECT_EQ(saveWoken, 0);
  EXPECT_EQ(logKept, std::vector<bool>{true});
  EXPECT_TRUE(session.PerMonitor());
  EXPECT_TRUE(hoursTimer.enabled) << "the hours are watched";
  EXPECT_EQ(options.Values().PauseOnUseSeconds(), 20);
}

TEST_F(OptionsInForceTest, AnEditWakesSaveOnlyForWhatItChanges) {
  WindowRule rule;
  rule.captionPattern = "Kiosk*";
  OptionSettings edited = options.Values();
  options.Apply(edited, [] {});
  EXPECT_EQ(saveWoken, 0) << "OK without a change";

  struct Case {
    const char* what;
    void (*edit)(OptionSettings&);
  } const cases[] = {
      {"rules", [](OptionSettings& o) { o.rules.emplace_back().windowClass = "Notepad"; }},
      {"remember marks", [](OptionSettings& o) { o.rememberMarks = !o.rememberMarks; }},
      {"log", [](OptionSettings& o) { o.keepLog = !o.keepLog; }},
      {"pause", [](OptionSettings& o) { o.pauseOnUse = !o.pauseOnUse; }},
      {"resume seconds", [](OptionSettings& o) { o.resumeSeconds += 5; }},
      {"display", [](OptionSettings& o) { o.keepDisplayOn = !o.keepDisplayOn; }},
      {"per monitor", [](OptionSettings& o) { o.perMonitor = !o.perMonitor; }},
      {"hours", [](OptionSettings& o) { o.hours = "* 08:00-20:00"; }},
  };
  for (const Case& c : cases) {
    const int before = saveWoken;
    OptionSettings changed = options.Values();
    c.edit(changed);
    bool runValueAsked = false;
    options.Apply(changed, [&] { runValueAsked = true; });
    EXPECT_EQ(saveWoken, before + 1) << c.what;
    EXPECT_TRUE(runValueAsked) << c.what;
    EXPECT_EQ(options.Values(), changed) << c.what;
  }
  options.ApplyRules({rule});
  EXPECT_EQ(options.Values().rules, std::vector<WindowRule>{rule});
  const int before = saveWoken;
  options.ApplyRules({rule});
  EXPECT_EQ(saveWoken, before) << "the same rules again";
}

TEST_F(OptionsInForceTest, TheHoldOptionsTakeEffectAtOnceWhileRotatingInTheTray) {
  OptionSettings edited = options.Values();
  edited.pauseOnUse = true;
  edited.keepDisplayOn = true;
  options.Apply(edited, [] {});
  EXPECT_FALSE(useCheck.enabled) << "the main window is shown: nothing rotates";
  EXPECT_FALSE(host.displayRequired);

  rotating = true;
  host.mainWindowVisible = false;
  edited.resumeSeconds = 45;
  options.Apply(edited, [] {});
  EXPECT_TRUE(useCheck.enabled);
  EXPECT_TRUE(host.displayRequired);

  edited.pauseOnUse = false;
  edited.keepDisplayOn = false;
  options.Apply(edited, [] {});
  EXPECT_FALSE(useCheck.enabled);
  EXPECT_FALSE(host.displayRequired);
  EXPECT_EQ(options.Values().resumeSeconds, 45) << "kept for when the pause comes back";
}

}  // namespace
}  // namespace gyrandel
