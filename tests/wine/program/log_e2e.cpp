// "Keep A Log" as the person who looks after the screens reads it afterwards: the file in the local
// application data folder, the program's events in order, and a window that stops answering
// written once when its trouble starts and once when it is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/wine/driver/event_log.h"
#include "tests/wine/driver/handing_window.h"
#include "tests/wine/driver/stalling_windows.h"
#include "tests/wine/driver/wide_text.h"
#include "tests/wine/program/begin_rotation.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr char kLogSettings[] = "classnames=0\r\nexcludeminimized=no\r\nseconds=3\r\nlog=yes\r\n";

std::string Describe(const std::vector<LogEntry>& log) {
  std::string text;
  for (const LogEntry& entry : log)
    text += entry.stamp + " " + entry.event + ": " + entry.details + "\n";
  return text;
}

std::vector<std::string> Events(const std::vector<LogEntry>& log) {
  std::vector<std::string> events;
  for (const LogEntry& entry : log) events.push_back(entry.event);
  return events;
}

// "0x0001002A", as the log writes handles.
std::string LogHandle(HWND window) {
  char text[16];
  snprintf(text, sizeof text, "0x%08lX",
           static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window)));
  return text;
}

bool IsStamp(const std::string& s) {
  if (s.size() != 19) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
    if (expected == '0' ? (s[i] < '0' || s[i] > '9') : s[i] != expected) return false;
  }
  return true;
}

// "More Options..." of the system menu, as its command reaches the main window.
HWND OpenMoreOptions(Gyrandel& g) {
  PostMessageA(g.Main(), WM_SYSCOMMAND, 0x0100, 0);
  return WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
}

// Windows opens .log files with its text viewer; a fresh Wine prefix knows no viewer for them.
// Set up as on Windows for the test's length, when the prefix has none of its own.
class LogFileViewer {
 public:
  LogFileViewer() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".log", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      return;
    }
    // Wine's HKEY_CLASSES_ROOT does not show HKCU\Software\Classes: the machine's key it is.
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L".log", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    static constexpr wchar_t kClass[] = L"txtfile";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kClass), sizeof kClass);
    RegCloseKey(key);
    created_ = true;
  }
  ~LogFileViewer() {
    if (created_) RegDeleteKeyW(HKEY_CLASSES_ROOT, L".log");
  }

 private:
  bool created_ = false;
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class LogE2E : public testing::Test {
 protected:
  void SetUp() override { RemoveLogFiles(); }
  void TearDown() override { RemoveLogFiles(); }
};

TEST_F(LogE2E, WithoutTheOptionNoLogIsWritten) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings("classnames=0\r\nexcludeminimized=no\r\nseconds=2\r\n"));
  BeginRotation(g, helpers.Windows(), "1");
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[1]; }, 5s));
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
  EXPECT_EQ(GetFileAttributesW(LogFilePathInPrefix().c_str()), INVALID_FILE_ATTRIBUTES);
}

// The option and "Open Log" as a user finds them in More Options, and the settings key they save.
TEST_F(LogE2E, KeepALogIsTurnedOnAndOffInMoreOptions) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings("classnames=0\r\nexcludeminimized=no\r\nseconds=2\r\n"));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  HWND form = OpenMoreOptions(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  HWND option = FindDescendant(form, "Button", "Keep A &Log");
  HWND openLog = FindDescendant(form, "Button", "&Open Log");
  ASSERT_NE(option, nullptr);
  ASSERT_NE(openLog, nullptr);
  EXPECT_FALSE(IsChecked(option));

  // No log yet: the user is told where it will be.
  Click(openLog);
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "Open Log without a log said nothing";
  EXPECT_NE(box->text.find("has not written a log yet"), std::string::npos) << box->text;
  EXPECT_NE(box->text.find(Narrow(LogFilePathInPrefix())), std::string::npos) << box->text;
  ASSERT_TRUE(Answer(*box, IDOK));

  Click(option);
  ASSERT_TRUE(WaitFor([&] { return IsChecked(option); }));
  Click(FindDescendant(form, "Button", "OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); })) << "a changed option leaves Save asleep";
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); }));
  EXPECT_NE(ReadFile(g.SettingsPath()).find("\r\nlog=yes\r\n"), std::string::npos)
      << ReadFile(g.SettingsPath());
  // On from OK: the save is the log's first line.
  const std::vector<LogEntry> log = ReadLogEntries();
  EXPECT_EQ(Events(log), std::vector<std::string>{"settings saved"}) << Describe(log);

  form = OpenMoreOptions(g);
  ASSERT_NE(form, nullptr);
  option = FindDescendant(form, "Button", "Keep A &Log");
  EXPECT_TRUE(IsChecked(option)) << "the option as it is now";
  // With a log: the system's viewer shows it, and More Options stays open.
  const LogFileViewer association;
  Click(FindDescendant(form, "Button", "&Open Log"));
  HWND viewer = nullptr;
  EXPECT_TRUE(WaitFor([&] {
    for (HWND w : TopLevelWindows(0, nullptr, true))
      if (WindowText(w).find("Gyrandel.log") != std::string::npos) viewer = w;
    return viewer != nullptr;
  }, 10s)) << "no window shows Gyrandel.log";
  if (viewer) {
    PostMessageA(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(viewer); })) << "the viewer did not close";
  }
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
  EXPECT_TRUE(IsWindowVisible(form));
  Click(option);
  ASSERT_TRUE(WaitFor([&] { return !IsChecked(option); }));
  Click(FindDescendant(form, "Button", "OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); }));
  EXPECT_EQ(ReadFile(g.SettingsPath()).find("log="), std::string::npos);
  EXPECT_EQ(ReadLogEntries().size(), 1u) << "written while off: " << Describe(ReadLogEntries());
}

TEST_F(LogE2E, TheProgramsEventsFromStartToEnd) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(kLogSettings));
  BeginRotation(g, helpers.Windows(), "1");
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[1]; }, 5s));
  PostTrayClick(g.Main(), WM_LBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
  // A changed interval wakes Save up.
  Enter(g.SecondsEdit(), "3");
  Click(g.Button("Save Settings For Next Time"));
  ASSERT_TRUE(WaitFor([&] { return !EntriesOf(ReadLogEntries(), "settings saved").empty(); }))
      << Describe(ReadLogEntries());
  Click(g.Button("E&xit Gyrandel"));
  ASSERT_TRUE(g.Proc().WaitExit().has_value()) << "Exit did not end the program";

  const std::vector<LogEntry> log = ReadLogEntries();
  EXPECT_EQ(Events(log), (std::vector<std::string>{"start", "settings read", "rotation begun",
                                                   "rotation stopped", "settings saved", "end"}))
      << Describe(log);
  for (const LogEntry& entry : log) EXPECT_TRUE(IsStamp(entry.stamp)) << entry.stamp;
  ASSERT_GE(log.size(), 5u);
  // The settings path as the program sees it, beside its copy of the exe.
  const std::string settings = g.SettingsPath();
  EXPECT_NE(log[0].details.find('\t'), std::string::npos) << log[0].details;
  EXPECT_EQ(log[0].details.substr(log[0].details.find('\t') + 1), settings);
  EXPECT_FALSE(log[0].details.substr(0, log[0].details.find('\t')).empty()) << "no version";
  EXPECT_EQ(log[1].details, settings);
  EXPECT_EQ(log[4].details, settings);
}

// A minimized shortcut starts straight in the tray: the rotation begins with its first tick.
TEST_F(LogE2E, AStartInTheTrayBeginsTheRotationOnce) {
  HelperWindows helpers({kAlpha, kBeta});
  LaunchOptions options = WithSettings(
      "classnames=0\r\nexcludeminimized=yes\r\nseconds=1\r\nlog=yes\r\n");
  options.showCommand = SW_SHOWMINNOACTIVE;
  options.waitForMainWindow = false;
  Gyrandel g(options);
  ASSERT_TRUE(WaitFor([&] { return !EntriesOf(ReadLogEntries(), "rotation begun").empty(); }, 5s))
      << Describe(ReadLogEntries());
  Pause(2500ms);
  const std::vector<LogEntry> log = ReadLogEntries();
  EXPECT_EQ(Events(log),
            (std::vector<std::string>{"start", "settings read", "rotation begun"}))
      << Describe(log);
}

TEST_F(LogE2E, AWindowThatStopsAnsweringIsPassedOverOnceAndRecoversOnce) {
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  StallingWindows stalling({{"GyrLogStall", "Helper Stops Answering", Stall::OnRequest}});
  HWND stall = stalling[0];
  Gyrandel g(WithSettings(kLogSettings));
  std::vector<HWND> windows = helpers.Windows();
  windows.push_back(stall);
  BeginRotation(g, windows, "3");

  // Right after its turn: it is hung (about 5 s later) well before its next turn, nine seconds on,
  // and stays hung through two of its turns.
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == stall; }, 20s))
      << "its first turn never came";
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() != stall; }, 6s));
  stalling.StallFor(0, 24s, false);
  ASSERT_TRUE(WaitFor([&] { return IsHungAppWindow(stall) != FALSE; }, 8s))
      << "the helper window did not hang";

  const std::string handle = LogHandle(stall);
  ASSERT_TRUE(WaitFor([&] { return !EntriesOf(ReadLogEntries(), "passed over", handle).empty(); },
                      12s))
      << "its turn while hung was not written: " << Describe(ReadLogEntries());
  // It answers again after the stall, and comes forward at a later turn.
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == stall; }, 35s))
      << "it never came forward again: " << Describe(ReadLogEntries());
  ASSERT_TRUE(
      WaitFor([&] { return !EntriesOf(ReadLogEntries(), "recovered", handle).empty(); }, 3s))
      << Describe(ReadLogEntries());
  // Another round with it answering: nothing more about it.
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() != stall; }, 6s));
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == stall; }, 15s));
  Pause(500ms);

  const std::vector<LogEntry> log = ReadLogEntries();
  const auto passed = EntriesOf(log, "passed over", handle);
  const auto recovered = EntriesOf(log, "recovered", handle);
  ASSERT_EQ(passed.size(), 1u) << Describe(log);
  ASSERT_EQ(recovered.size(), 1u) << Describe(log);
  EXPECT_TRUE(EntriesOf(log, "refused", handle).empty()) << Describe(log);
  EXPECT_EQ(passed[0].details.rfind("not responding\t" + handle + "\t", 0), 0u)
      << passed[0].details;
  const std::string tail = "\tGyrLogStall\tHelper Stops Answering";
  EXPECT_EQ(passed[0].details.substr(passed[0].details.size() - tail.size()), tail)
      << passed[0].details;
  EXPECT_EQ("not responding\t" + recovered[0].details, passed[0].details);
  // The program of the helper window: the driver's own executable.
  EXPECT_NE(passed[0].details.find(".exe\t"), std::string::npos) << passed[0].details;
  for (const LogEntry& entry : log) {
    EXPECT_TRUE(entry.event != "passed over" || entry.details.find(handle) != std::string::npos)
        << "another window was passed over: " << Describe(log);
  }
}

// The log near its size limit, and a roll-over that cannot happen: "Gyrandel.log.old" is a
// folder, or a viewer holds the log without letting it be renamed. The log is emptied instead,
// says why, and goes on.
TEST_F(LogE2E, ALogThatCannotBeRolledOverIsEmptiedAndSaysWhy) {
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "Gyrandel.log.old is a folder" : "a viewer holds the log");
    RemoveLogFiles();
    const std::wstring path = LogFilePathInPrefix();
    CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    std::string full;
    // Too full for the first line.
    while (full.size() < 1'048'540) full += "2026-01-01 00:00:00 error: earlier line\r\n";
    WriteFile(Narrow(path), full);
    unique_handle viewer;
    if (folder) {
      ASSERT_TRUE(CreateDirectoryW((path + L".old").c_str(), nullptr));
    } else {
      viewer.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_NE(viewer.get(), INVALID_HANDLE_VALUE);
    }
    {
      Gyrandel g(WithSettings(kLogSettings));
      ASSERT_TRUE(WaitFor([] { return !EntriesOf(ReadLogEntries(), "settings read").empty(); }))
          << Describe(ReadLogEntries());
      Click(g.Button("E&xit Gyrandel"));
      ASSERT_TRUE(g.Proc().WaitExit().has_value());
    }
    std::vector<LogEntry> log = ReadLogEntries();
    const std::vector<LogEntry> last(log.end() - std::min<std::ptrdiff_t>(log.size(), 8), log.end());
    EXPECT_EQ(Events(log), (std::vector<std::string>{"error", "start", "settings read", "end"}))
        << log.size() << " lines, the last: " << Describe(last);
    ASSERT_FALSE(log.empty());
    const std::string why = "Gyrandel.log could not be renamed to Gyrandel.log.old and was emptied: ";
    EXPECT_EQ(log[0].details.rfind(why, 0), 0u) << log[0].details;
    EXPECT_GT(log[0].details.size(), why.size()) << "no reason given";
    EXPECT_LT(ReadFile(Narrow(path)).size(), 4096u);
  }
}

// Eight hand-over messages, each with a path of 256 KiB: one line of about 1 KiB, and its count.
TEST_F(LogE2E, LongDetailsAreCutAndARepeatedLineIsCounted) {
  Gyrandel g(WithSettings(kLogSettings));
  ASSERT_TRUE(WaitFor([] { return !EntriesOf(ReadLogEntries(), "settings read").empty(); }));
  // A request as a later start of this version sends it: "show", a line break, its /settings.
  std::string request = "show\nC:\\";
  request.append(256 * 1024 - request.size(), 'p');
  for (int i = 0; i < 8; ++i) {
    COPYDATASTRUCT data{0x47595231, static_cast<DWORD>(request.size()), request.data()};
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(g.Main(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                    SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  }
  Click(g.Button("E&xit Gyrandel"));
  ASSERT_TRUE(g.Proc().WaitExit().has_value());
  const std::vector<LogEntry> log = ReadLogEntries();
  EXPECT_EQ(Events(log), (std::vector<std::string>{"start", "settings read", "error",
                                                   "error repeated", "end"}))
      << Describe(log);
  ASSERT_EQ(log.size(), 5u);
  const std::string prefix = "a second start's /settings was not used: C:\\ppp";
  EXPECT_EQ(log[2].details.rfind(prefix, 0), 0u) << log[2].details.substr(0, 80);
  EXPECT_EQ(log[2].details.size(), 1024u + 3) << "cut at 1 KiB";
  EXPECT_EQ(log[2].details.substr(log[2].details.size() - 6), "ppp...");
  EXPECT_EQ(log[3].details, "7 times");
  EXPECT_LT(ReadFile(Narrow(LogFilePathInPrefix())).size(), 2048u);
}

// A window its own program closes the moment it comes forward was not refused: nothing is
// written about it, and the rotation goes on with the others.
TEST_F(LogE2E, AWindowItsProgramClosesAsItComesForwardIsNotRefused) {
  HelperWindows helpers({kAlpha});
  HandingWindow closing(helpers[0]);
  ASSERT_NE(closing.Window(), nullptr);
  closing.SetHandsAway(false);
  const std::string handle = LogHandle(closing.Window());
  Gyrandel g(WithSettings("classnames=0\r\nexcludeminimized=no\r\nseconds=1\r\nlog=yes\r\n"));
  BeginRotation(g, {closing.Window(), helpers[0]}, "1");
  closing.CloseWhenActivated();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(closing.Window()); }, 6s))
      << "it never came forward: " << Describe(ReadLogEntries());
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[0]; }, 4s))
      << "the rotation did not go on";
  Pause(1000ms);
  const std::vector<LogEntry> log = ReadLogEntries();
  EXPECT_TRUE(EntriesOf(log, "refused", handle).empty()) << Describe(log);
  EXPECT_TRUE(EntriesOf(log, "passed over", handle).empty()) << Describe(log);
}

// Captions as they stand, in several scripts: the rows hold UTF-8 already, and the log writes it
// unchanged.
TEST_F(LogE2E, CaptionsInSeveralScriptsAreWrittenAsTheWindowsHaveThem) {
  const std::vector<std::string> captions = {
      // "Café Überwachung", Greek "Παρακολούθηση"
      "Caf\xC3\xA9 \xC3\x9C" "berwachung \xCE\xA0\xCE\xB1\xCF\x81\xCE\xB1\xCE\xBA\xCE\xBF"
      "\xCE\xBB\xCE\xBF\xCF\x8D\xCE\xB8\xCE\xB7\xCF\x83\xCE\xB7",
      // Cyrillic "Наблюдение", Arabic "مراقبة"
      "\xD0\x9D\xD0\xB0\xD0\xB1\xD0\xBB\xD1\x8E\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5 "
      "\xD9\x85\xD8\xB1\xD8\xA7\xD9\x82\xD8\xA8\xD8\xA9",
      // "監視画面", a symbol and a character beyond the BMP (a surrogate pair in UTF-16)
      "\xE7\x9B\xA3\xE8\xA6\x96\xE7\x94\xBB\xE9\x9D\xA2 \xE2\x9C\x93 \xF0\x9F\x93\xBA",
  };
  HelperWindows thief({kBeta});
  for (const std::string& caption : captions) {
    SCOPED_TRACE(caption);
    RemoveLogFiles();
    // A window that does not stay in front is written with its caption.
    HandingWindow handing(thief[0]);
    ASSERT_NE(handing.Window(), nullptr);
    SetWideText(handing.Window(), caption);
    ASSERT_EQ(WideWindowText(handing.Window()), caption);
    Gyrandel g(WithSettings("classnames=0\r\nexcludeminimized=no\r\nseconds=1\r\nlog=yes\r\n"));
    BeginRotation(g, {handing.Window()}, "1");
    const std::string handle = LogHandle(handing.Window());
    ASSERT_TRUE(WaitFor([&] { return !EntriesOf(ReadLogEntries(), "refused", handle).empty(); },
                        5s))
        << Describe(ReadLogEntries());
    const std::string details = EntriesOf(ReadLogEntries(), "refused", handle)[0].details;
    const std::string tail = "\t" + std::string(HandingWindow::kClass) + "\t" + caption;
    ASSERT_GE(details.size(), tail.size()) << details;
    EXPECT_EQ(details.substr(details.size() - tail.size()), tail) << details;
  }
}

}  // namespace
}  // namespace gyrandel::driver
