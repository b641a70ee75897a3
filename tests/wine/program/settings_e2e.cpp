// The options, the excluded class list and the settings file of the real program, driven from
// outside: what the fields show, what the rotation list does at once, what the file holds.
#include <gtest/gtest.h>

#include <functional>

#include "tests/wine/driver/threads.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr const char* kExcludeMinimized = "Exclude Minimized Windows";
constexpr const char* kIncludeNew = "Include New Windows Automatically";
constexpr const char* kSave = "Save Settings For Next Time";

std::string SettingsFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

struct ExcludedEntry {
  std::string caption;
  bool checked;
  bool operator==(const ExcludedEntry&) const = default;
};

std::vector<ExcludedEntry> ExcludedEntries(Gyrandel& g) {
  std::vector<ExcludedEntry> entries;
  auto list = g.ExcludedClassList();
  if (!list) return entries;
  for (int i = 0; i < list->Count(); ++i) entries.push_back({list->Text(i, 0), list->Checked(i)});
  return entries;
}

// The system's message text for an error code, as the program's error box shows it.
std::string SystemText(DWORD code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
    --length;
  return std::string(text, length);
}

void PrintTo(const ExcludedEntry& e, std::ostream* os) { *os << e.caption << (e.checked ? ",X" : ""); }

// The default classes and 20 s between ticks, Save disabled: ticks refresh the list too, so a
// change seen within a second of an edit came from the pass that the edit itself started.
LaunchOptions SlowTicks() {
  return WithSettings(SettingsFile({"#slow ticks", "classnames=2", "classname0=TApplication,X",
                                    "classname1=THintWindow,X", "excludeminimized=yes", "seconds=20"}));
}

TEST(SettingsE2E, SecondsFieldTakesDigitsOnlyAndNormalisesOnEnter) {
  Gyrandel g;
  HWND seconds = g.SecondsEdit();
  ASSERT_NE(seconds, nullptr);
  EXPECT_EQ(WindowText(seconds), "4");
  HWND save = g.Button(kSave);
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(IsEnabled(save)) << "Save starts disabled";

  SetText(seconds, "");
  TypeChars(seconds, "a1-b2 c");
  EXPECT_TRUE(WaitFor([&] { return WindowText(seconds) == "12"; })) << WindowText(seconds);
  EXPECT_FALSE(IsEnabled(save)) << "typing alone changes nothing but the text";
  TypeChars(seconds, "\b");
  EXPECT_TRUE(WaitFor([&] { return WindowText(seconds) == "1"; })) << "Backspace passes";

  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"", "4"}, Case{"0", "4"}, Case{"15", "15"}, Case{"99", "99"}, Case{"07", "7"}}) {
    SCOPED_TRACE(c.typed);
    Enter(seconds, c.typed);
    EXPECT_TRUE(WaitFor([&] { return WindowText(seconds) == c.shown; })) << WindowText(seconds);
    EXPECT_TRUE(IsEnabled(save));
  }
}

TEST(SettingsE2E, SelectorEnablesSaveOnlyWithinTwoToTwenty) {
  Gyrandel g(WithSettings(SettingsFile({"classnames=0", "excludeminimized=yes", "seconds=20"})));
  HWND seconds = g.SecondsEdit();
  HWND selector = g.SecondsSelector();
  HWND save = g.Button(kSave);
  ASSERT_NE(selector, nullptr);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(WindowText(seconds), "20");
  EXPECT_FALSE(IsEnabled(save)) << "loading leaves Save disabled";
  RECT r{};
  GetClientRect(selector, &r);
  // Horizontal arrows: the right half counts up, the left half down.
  ClickAt(selector, r.right * 3 / 4, r.bottom / 2);
  ASSERT_TRUE(WaitFor([&] { return WindowText(seconds) == "21"; })) << WindowText(seconds);
  Pause(200ms);
  EXPECT_FALSE(IsEnabled(save)) << "21 is outside 2..20";
  ClickAt(selector, r.right / 4, r.bottom / 2);
  ASSERT_TRUE(WaitFor([&] { return WindowText(seconds) == "20"; })) << WindowText(seconds);
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(save); }));
}

TEST(SettingsE2E, OptionsRunAPassAtOnce) {
  HelperWindows helpers({kAlpha, HelperSpec{"GyrHelperMin", "Minimized helper", true}});
  Gyrandel g(SlowTicks());
  ASSERT_TRUE(g.WaitListed({helpers[0]}));
  EXPECT_FALSE(IsEnabled(g.Button(kSave)));
  HWND minimized = helpers[1];
  EXPECT_FALSE(Listed(g, minimized));
  HWND option = g.Button(kExcludeMinimized);
  ASSERT_NE(option, nullptr);
  EXPECT_TRUE(IsChecked(option));
  Click(option);
  EXPECT_TRUE(g.WaitListed({minimized}, 1000ms)) << "clearing the option lists minimized windows";
  EXPECT_TRUE(IsEnabled(g.Button(kSave)));
  Click(option);
  EXPECT_TRUE(WaitFor([&] { return !Listed(g, minimized); }, 1000ms));

  // Include New Windows only changes how the next new rows start.
  HWND includeNew = g.Button(kIncludeNew);
  ASSERT_NE(includeNew, nullptr);
  EXPECT_TRUE(IsChecked(includeNew));
  Click(includeNew);
  ASSERT_TRUE(WaitFor([&] { return !IsChecked(includeNew); }));
  HelperWindows later({kBeta});
  Click(g.Button("&Refresh Window List"));
  ASSERT_TRUE(g.WaitListed(later.Windows(), 1000ms));
  auto list = g.WindowList();
  EXPECT_FALSE(list->Checked(RowOf(g.Rows(), later[0])));
  EXPECT_TRUE(list->Checked(RowOf(g.Rows(), helpers[0])));
}

TEST(SettingsE2E, RotationRestoresAMinimizedWindow) {
  HelperWindows helpers({kAlpha, HelperSpec{"GyrHelperMin", "Minimized helper", true}});
  Gyrandel g;
  HWND minimized = helpers[1];
  Click(g.Button(kExcludeMinimized));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly({minimized});
  SetText(g.SecondsEdit(), "2");
  Click(g.Button("&Begin Rotation"));
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == minimized && !IsIconic(minimized); }, 3000ms));
}

TEST(SettingsE2E, ExcludedClassesTakeEffectAtOnce) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(SlowTicks());
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  const std::vector<ExcludedEntry> defaults = {{"TApplication", true}, {"THintWindow", true}};
  EXPECT_EQ(ExcludedEntries(g), defaults);
  HWND save = g.Button(kSave);
  EXPECT_FALSE(IsEnabled(save));
  HWND edit = g.ExcludedClassEdit();
  ASSERT_NE(edit, nullptr);
  auto list = g.ExcludedClassList();
  ASSERT_NE(list, nullptr);
  HWND beta = helpers[1];

  // Selecting an entry is not a change.
  list->Select(0);
  Pause(200ms);
  EXPECT_FALSE(IsEnabled(save));

  Enter(edit, "GyrHelperB");
  EXPECT_TRUE(WaitFor([&] { return ExcludedEntries(g).size() == 3; }));
  EXPECT_EQ(ExcludedEntries(g).back(), (ExcludedEntry{"GyrHelperB", true}));
  EXPECT_TRUE(WaitFor([&] { return WindowText(edit).empty(); })) << "a new entry clears the edit";
  EXPECT_TRUE(WaitFor([&] { return !Listed(g, beta); }, 1000ms)) << "the class left the list at once";
  EXPECT_TRUE(Listed(g, helpers[0]));
  EXPECT_TRUE(IsEnabled(save));

  list->SetChecked(2, false);
  EXPECT_TRUE(WaitFor([&] { return Listed(g, beta); }, 1000ms)) << "unchecking lets the class back";
  EXPECT_TRUE(g.WindowList()->Checked(RowOf(g.Rows(), beta)));

  // A text found inside an entry checks that entry and adds nothing.
  Enter(edit, "HelperB");
  EXPECT_TRUE(WaitFor([&] { return list->Checked(2); }));
  EXPECT_EQ(ExcludedEntries(g).size(), 3u);
  EXPECT_EQ(WindowText(edit), "HelperB");
  EXPECT_TRUE(WaitFor([&] { return !Listed(g, beta); }, 1000ms));

  struct Deletion {
    int selected;
    int answer;
    std::vector<ExcludedEntry> after;
    int selectedAfter;  // -1: nothing selected
  };
  const Deletion deletions[] = {
      {2, IDNO, {{"TApplication", true}, {"THintWindow", true}, {"GyrHelperB", true}}, 2},
      {2, IDYES, {{"TApplication", true}, {"THintWindow", true}}, 1},
      {0, IDYES, {{"THintWindow", true}}, 0},
      {0, IDYES, {}, -1},
  };
  for (const Deletion& d : deletions) {
    SCOPED_TRACE(d.after.size());
    list->Select(d.selected);
    ASSERT_TRUE(WaitFor([&] { return list->Selected(d.selected); }));
    PressKey(list->Handle(), VK_DELETE);
    const auto box = WaitMessageBox(g.Pid());
    ASSERT_TRUE(box.has_value()) << "no question before deleting";
    EXPECT_EQ(box->caption, "Confirm");
    EXPECT_EQ(box->text, "Confirm deletion of entry");
    ASSERT_TRUE(Answer(*box, d.answer));
    EXPECT_TRUE(WaitFor([&] { return ExcludedEntries(g) == d.after; }));
    for (int i = 0; i < list->Count(); ++i) EXPECT_EQ(list->Selected(i), i == d.selectedAfter) << i;
  }
  EXPECT_TRUE(WaitFor([&] { return Listed(g, beta); }, 1000ms)) << "deleting the entry lets the class back";
}

// Changes every stored setting from its default, saves, and hands back what was written.
void ChangeAndSave(std::string& text) {
  Gyrandel g;
  HWND save = g.Button(kSave);
  ASSERT_NE(save, nullptr);
  Click(g.Button(kExcludeMinimized));
  Enter(g.SecondsEdit(), "7");
  Enter(g.ExcludedClassEdit(), "GyrFoo");
  ASSERT_TRUE(WaitFor([&] { return ExcludedEntries(g).size() == 3; }));
  g.ExcludedClassList()->SetChecked(0, false);
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  EXPECT_FALSE(FileExists(g.SettingsPath()));
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "a successful save disables Save";
  text = ReadFile(g.SettingsPath());
}

TEST(SettingsE2E, SaveWritesTheSettingsLines) {
  std::string text;
  ChangeAndSave(text);
  auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 7u) << text;
  EXPECT_EQ(lines[0].rfind("#Gyrandel Settings From ", 0), 0u) << lines[0];
  EXPECT_GT(lines[0].size(), std::string("#Gyrandel Settings From ").size()) << "date and time";
  lines.erase(lines.begin());
  const std::vector<std::string> expected = {"classnames=3",         "classname0=TApplication",
                                             "classname1=THintWindow,X", "classname2=GyrFoo,X",
                                             "excludeminimized=no",  "seconds=7"};
  EXPECT_EQ(lines, expected);
  size_t crlf = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) crlf += text[i] == '\r' && text[i + 1] == '\n';
  EXPECT_EQ(crlf, 7u) << "every line ends with CR LF";
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);

  // What was written comes back at the next start (the first copy has ended).
  Gyrandel again(WithSettings(text));
  EXPECT_EQ(ExcludedEntries(again),
            (std::vector<ExcludedEntry>{{"TApplication", false}, {"THintWindow", true}, {"GyrFoo", true}}));
  EXPECT_FALSE(IsChecked(again.Button(kExcludeMinimized)));
  EXPECT_EQ(WindowText(again.SecondsEdit()), "7");
  EXPECT_FALSE(IsEnabled(again.Button(kSave)));
}

// A file with the keys Save writes comes back as it was, the time stamp aside: what the window's
// fields and More Options' options take from the file is what they write.
TEST(SettingsE2E, AFileWithItsKeysIsSavedAgainAsItWas) {
  const std::vector<std::string> lines = {
      "#Gyrandel Settings From 01/01/2026 00:00:00",
      "classnames=2",
      "classname0=TApplication,X",
      "classname1=GyrFoo",
      "excludeminimized=no",
      "seconds=9",
      "rules=2",
      "rule0=12|Y|viewer.exe||Kiosk Feed*",
      "rule0.hours=Mon-Fri 07:30-18:00",
      "rule0.show=maximized",
      "rule1=|N||Notepad|*",
      "rule1.monitor=1",
      "rememberedrules=1",
      "remembermarks=yes",
      "pauseonuse=45",
      "keepdisplayon=yes",
      "includenewwindows=no",
      "permonitor=yes",
      "hours=* 00:00-23:59",
  };
  Gyrandel g(WithSettings(SettingsFile(lines)));
  HWND save = g.Button(kSave);
  ASSERT_NE(save, nullptr);
  ASSERT_FALSE(IsEnabled(save));
  // A change and its undoing: Save wakes up with the settings as the file had them.
  Click(g.Button(kExcludeMinimized));
  Click(g.Button(kExcludeMinimized));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "a successful save disables Save";
  std::vector<std::string> written = Lines(ReadFile(g.SettingsPath()));
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written[0].rfind("#Gyrandel Settings From ", 0), 0u) << written[0];
  EXPECT_NE(written[0], lines[0]) << "the time of this save";
  written.erase(written.begin());
  EXPECT_EQ(written, std::vector<std::string>(lines.begin() + 1, lines.end()));
}

TEST(SettingsE2E, LoadingReadsByKeyWithFallbacks) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<ExcludedEntry> entries;
    bool excludeMinimized;
    const char* seconds;
  };
  const Case cases[] = {
      {"keys in any case, class cut at the comma",
       {"#comment", "seconds=7", "EXCLUDEMINIMIZED=yes", "classnames=3", "classname0=GyrHelperB,X",
        "classname1=Some,Thing", "classname2=Other,x"},
       {{"GyrHelperB", true}, {"Some", false}, {"Other", false}},
       true,
       "7"},
      {"values compared exactly, missing lines empty, seconds default 5",
       {"excludeminimized=YES", "classnames=2", "classname0=TApplication,X"},
       {{"TApplication", true}, {"", false}},
       false,
       "5"},
      {"no class count",
       {"classname0=TApplication,X", "excludeminimized=yes", "seconds=abc"},
       {},
       true,
       "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelperWindows helpers({kAlpha, kBeta});
    Gyrandel g(WithSettings(SettingsFile(c.lines)));
    EXPECT_EQ(ExcludedEntries(g), c.entries);
    EXPECT_EQ(IsChecked(g.Button(kExcludeMinimized)), c.excludeMinimized);
    EXPECT_EQ(WindowText(g.SecondsEdit()), c.seconds);
    EXPECT_FALSE(IsEnabled(g.Button(kSave)));
    ASSERT_TRUE(g.WaitListed({helpers[0]}));
    EXPECT_EQ(Listed(g, helpers[1]), c.entries.empty() || !c.entries[0].checked ||
                                         c.entries[0].caption != "GyrHelperB");
  }
}

// What blocks the save is reported with the system's own reason, not a missing file; Save stays
// enabled for another try and the old file is kept.
TEST(SettingsE2E, ABlockedSaveGivesTheErrorBoxWithTheReasonAndKeepsSave) {
  struct Case {
    const char* name;
    std::function<bool(Gyrandel&)> block;
  };
  const Case cases[] = {
      {"read-only file",
       [](Gyrandel& g) {
         return SetFileAttributesA(g.SettingsPath().c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
       }},
      {"a folder holds the temporary name",
       [](Gyrandel& g) {
         return CreateDirectoryA((g.SettingsPath() + ".tmp").c_str(), nullptr) != FALSE;
       }},
  };
  const std::string old = SettingsFile({"#old", "classnames=0", "excludeminimized=yes", "seconds=4"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gyrandel g(WithSettings(old));
    ASSERT_TRUE(c.block(g)) << GetLastError();
    HWND save = g.Button(kSave);
    Click(g.Button(kExcludeMinimized));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(attempt);
      Click(save);
      const auto box = WaitMessageBox(g.Pid());
      ASSERT_TRUE(box.has_value()) << "no error box";
      EXPECT_EQ(box->caption, "Save Settngs Failed!");
      const std::string head = "Error saving " + g.SettingsPath() + "\n";
      EXPECT_EQ(lstrcmpiA(box->text.substr(0, head.size()).c_str(), head.c_str()), 0) << box->text;
      EXPECT_EQ(box->text.substr(std::min(head.size(), box->text.size())),
                SystemText(ERROR_ACCESS_DENIED));
      ASSERT_TRUE(Answer(*box, IDOK));
      EXPECT_TRUE(IsEnabled(save)) << "Save stays enabled for another try";
      EXPECT_EQ(ReadFile(g.SettingsPath()), old);
    }
  }
}

constexpr char kReplaceQuestion[] =
    "Gyrandel.ini could not be read when Gyrandel started. Replace it with the current settings?";

const std::string kHeldSettings = SettingsFile(
    {"#held", "classnames=1", "classname0=GyrHeld,X", "excludeminimized=no", "seconds=9"});

// Holds the program's settings file open with no sharing from right before its start, as a
// virus scanner or a backup does, until Release() (or the end).
class HeldAtStart {
 public:
  LaunchOptions Options() {
    LaunchOptions options = WithSettings(kHeldSettings);
    options.waitForSettings = false;  // the window comes while start-up still tries to read
    options.beforeStart = [this](const std::string& folder) {
      hold_.reset(CreateFileA((folder + "\\Gyrandel.ini").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      wasHeld_ = hold_ && hold_.get() != INVALID_HANDLE_VALUE;
    };
    return options;
  }
  bool WasHeld() const { return wasHeld_; }
  void Release() { hold_.reset(); }

 private:
  unique_handle hold_;
  bool wasHeld_ = false;
};

TEST(SettingsE2E, AFileHeldForAMomentAtStartIsStillLoaded) {
  HeldAtStart held;
  LaunchOptions options = held.Options();
  Thread release;
  options.beforeStart = [&, lock = options.beforeStart](const std::string& folder) {
    lock(folder);
    // Well within the second that start-up keeps trying.
    release = Thread([&] {
      Pause(500ms);
      held.Release();
    });
  };
  Gyrandel g(options);
  release.Join();
  ASSERT_TRUE(held.WasHeld());
  // A read longer than half a second comes after the window; the window then takes it.
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Button(kExcludeMinimized)); }))
      << "the settings never came";
  EXPECT_EQ(ExcludedEntries(g), (std::vector<ExcludedEntry>{{"GyrHeld", true}}));
  EXPECT_FALSE(IsChecked(g.Button(kExcludeMinimized)));
  EXPECT_EQ(WindowText(g.SecondsEdit()), "9");

  // The file was read: Save replaces it without a question.
  HWND save = g.Button(kSave);
  Click(g.Button(kExcludeMinimized));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  Click(save);
  EXPECT_TRUE(WaitFor([&] { return !IsEnabled(save); }));
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
  EXPECT_NE(ReadFile(g.SettingsPath()).find("excludeminimized=yes\r\n"), std::string::npos);
}

// A virus scanner or a backup that holds the file while Save replaces it: the save is tried
// again and lands once the file is let go, with no error box.
TEST(SettingsE2E, AFileHeldForAMomentDuringASaveIsStillSaved) {
  Gyrandel g(WithSettings(
      SettingsFile({"#old", "classnames=0", "excludeminimized=yes", "seconds=4"})));
  HWND save = g.Button(kSave);
  Click(g.Button(kExcludeMinimized));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  unique_handle hold(CreateFileA(g.SettingsPath().c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(hold && hold.get() != INVALID_HANDLE_VALUE) << GetLastError();
  Click(save);
  // Well within the second that a save keeps trying.
  Pause(400ms);
  // Under Wine a file open anywhere cannot be replaced: the hold is real.
  EXPECT_TRUE(IsEnabled(save)) << "the save went through while the file was held";
  hold.reset();
  EXPECT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "the save never landed";
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
  EXPECT_NE(ReadFile(g.SettingsPath()).find("excludeminimized=no\r\n"), std::string::npos);
}

// Held through start-up, the file is not taken for missing: the program starts with the defaults
// and asks before its first save replaces the file, until one save has done so.
TEST(SettingsE2E, AFileHeldThroughStartIsReplacedOnlyAfterAsking) {
  HeldAtStart held;
  Gyrandel g(held.Options());
  ASSERT_TRUE(held.WasHeld());
  // The window came while start-up was still trying: the defaults greyed until it gives up.
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Button(kExcludeMinimized)); }))
      << "start-up never gave up";
  held.Release();
  EXPECT_EQ(ExcludedEntries(g),
            (std::vector<ExcludedEntry>{{"TApplication", true}, {"THintWindow", true}}));
  EXPECT_EQ(WindowText(g.SecondsEdit()), "4");
  HWND save = g.Button(kSave);
  EXPECT_FALSE(IsEnabled(save));
  Click(g.Button(kExcludeMinimized));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));

  struct Step {
    int answer;
    bool replaced;
  };
  for (const Step& step : {Step{IDNO, false}, Step{IDYES, true}}) {
    SCOPED_TRACE(step.answer);
    Click(save);
    const auto box = WaitMessageBox(g.Pid());
    ASSERT_TRUE(box.has_value()) << "no question before replacing the file";
    EXPECT_EQ(box->caption, "Gyrandel");
    EXPECT_EQ(box->text, kReplaceQuestion);
    EXPECT_EQ(GetWindow(box->box, GW_OWNER), g.Main()) << "owned by the main window";
    ASSERT_TRUE(Answer(*box, step.answer));
    if (step.replaced) {
      EXPECT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "a successful save disables Save";
      const std::string text = ReadFile(g.SettingsPath());
      EXPECT_EQ(text.rfind("#Gyrandel Settings From ", 0), 0u) << text;
      EXPECT_NE(text.find("\r\nclassname0=TApplication,X\r\n"), std::string::npos) << text;
      EXPECT_NE(text.find("\r\nexcludeminimized=no\r\n"), std::string::npos) << text;
    } else {
      EXPECT_FALSE(WaitMessageBox(g.Pid(), 300ms).has_value()) << "No shows nothing more";
      EXPECT_TRUE(IsEnabled(save));
      EXPECT_EQ(ReadFile(g.SettingsPath()), kHeldSettings) << "No keeps the file byte for byte";
    }
    EXPECT_FALSE(FileExists(g.SettingsPath() + ".tmp"));
  }

  // Once a save has replaced the file, the next one does not ask again.
  Click(g.Button(kExcludeMinimized));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  Click(save);
  EXPECT_TRUE(WaitFor([&] { return !IsEnabled(save); }));
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
  EXPECT_NE(ReadFile(g.SettingsPath()).find("\r\nexcludeminimized=yes\r\n"), std::string::npos);
}

}  // namespace
}  // namespace gyrandel::driver
