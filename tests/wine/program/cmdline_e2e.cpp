// The command line of the real program: /rotate at the start and handed to a running copy, /close
// with its exit codes, the usage box, requests that wait for an open box, and "Start With Windows
// And Begin Rotating" writing the user's Run value.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/wine/driver/input.h"
#include "tests/wine/driver/show_events.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunValue[] = "Gyrandel";
constexpr const char* kStartWithWindows = "Start With Windows And &Begin Rotating";

std::string Settings(int seconds) {
  return "classnames=0\r\nexcludeminimized=yes\r\nseconds=" + std::to_string(seconds) + "\r\n";
}

LaunchOptions Started(const std::string& arguments, int seconds = 2) {
  LaunchOptions options;
  options.arguments = arguments;
  options.settings = Settings(seconds);
  options.waitForMainWindow = arguments.empty();
  return options;
}

// Another start of the same exe, from its folder; its exit code once it ended.
std::optional<DWORD> RunAgain(Gyrandel& g, const std::string& arguments, Millis timeout = 10s) {
  Process again = Process::Start(g.ExePath(), arguments, g.Folder());
  return again.WaitExit(timeout);
}

// True once every window of `windows` has had the foreground, none of them by a click.
bool EachCameToFront(const std::vector<HWND>& windows, Millis within) {
  std::set<HWND> seen;
  WatchForeground(within, [&](const std::vector<ForegroundChange>& changes) {
    for (const auto& c : changes)
      if (Contains(windows, c.window)) seen.insert(c.window);
    return seen.size() == windows.size();
  });
  return seen.size() == windows.size();
}

std::optional<std::string> ReadRunValue(HKEY root = HKEY_CURRENT_USER) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  char text[2048] = {};
  DWORD bytes = sizeof text - 1;
  DWORD type = 0;
  const LSTATUS status =
      RegQueryValueExA(key, kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::string(text);
}

void WriteRunValue(const std::optional<std::string>& command, HKEY root = HKEY_CURRENT_USER) {
  HKEY key = nullptr;
  RegCreateKeyExA(root, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                  nullptr);
  if (command) {
    RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command->c_str()),
                   static_cast<DWORD>(command->size() + 1));
  } else {
    RegDeleteValueA(key, kRunValue);
  }
  RegCloseKey(key);
}


// The Run value once it reads `expected`, or as it stands after a wait: the program writes it
// after the More Options window has gone, so the window's going is no sign that it is written.
std::optional<std::string> RunValueOnceItIs(const std::optional<std::string>& expected) {
  WaitFor([&] { return ReadRunValue() == expected; });
  return ReadRunValue();
}

// Opens More Options, reads the option, sets it to `on` and presses OK. Answers what it showed.
std::optional<bool> SetStartWithWindows(Gyrandel& g, bool on) {
  HWND form = OpenMoreOptionsByMenu(g);
  if (!form) return std::nullopt;
  HWND option = FindDescendant(form, "Button", kStartWithWindows);
  HWND ok = FindDescendant(form, "Button", "OK");
  if (!option || !ok) return std::nullopt;
  const bool shown = IsChecked(option);
  if (shown != on) {
    Click(option);
    if (!WaitFor([&] { return IsChecked(option) == on; })) return std::nullopt;
  }
  Click(ok);
  if (!WaitFor([&] { return !IsWindowVisible(form); })) return std::nullopt;
  return shown;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

TEST(CmdlineE2E, RotateStartsInTheTrayAndRotatesWithoutAClick) {
  HelperWindows helpers({kAlpha, kBeta});
  ShowRecorder shows("TMainForm");
  Gyrandel g(Started("/rotate"));
  ASSERT_NE(g.Main(), nullptr) << "no main window";
  EXPECT_TRUE(EachCameToFront(helpers.Windows(), 15s)) << "the helpers did not take turns";
  EXPECT_TRUE(TrayIconPresent());
  EXPECT_FALSE(g.MainVisible());
  EXPECT_TRUE(shows.Shown().empty()) << "the main window was shown";
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
}

TEST(CmdlineE2E, RotateWithNothingEligibleAsksNothingAndShowsTheIdleNotice) {
  ShowRecorder shows("TMainForm");
  Gyrandel g(Started("-ROTATE"));
  ASSERT_NE(g.Main(), nullptr) << "no main window";
  EXPECT_TRUE(WaitFor([&] { return g.IdleNotice() && IsWindowVisible(g.IdleNotice()); }, 10s))
      << "no idle notice";
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value()) << "a question box was shown";
  EXPECT_TRUE(shows.Shown().empty()) << "the main window was shown";
}

TEST(CmdlineE2E, SecondRotateStartMakesTheShownCopyRotate) {
  HelperWindows helpers({kAlpha, kBeta});
  ShowRecorder shows("TMainForm");
  Gyrandel g(Started(""));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  ASSERT_TRUE(g.MainVisible());
  // The recorder that finds no show in the tests of /rotate does see one.
  EXPECT_TRUE(Contains(shows.Shown(), g.Main())) << "the recorder missed a plain start's show";
  EXPECT_EQ(RunAgain(g, "/rotate"), 0u);
  EXPECT_TRUE(WaitFor([&] { return !g.MainVisible(); })) << "the shown copy stayed shown";
  EXPECT_TRUE(EachCameToFront(helpers.Windows(), 15s)) << "the helpers did not take turns";
  EXPECT_TRUE(g.Proc().Running());
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
}

TEST(CmdlineE2E, CloseEndsTheRunningCopyWithoutShowingItAndASecondCloseFindsNone) {
  Gyrandel g(Started("/rotate"));
  ASSERT_NE(g.Main(), nullptr) << "no main window";
  ASSERT_TRUE(WaitFor(TrayIconPresent));
  ShowRecorder shows("TMainForm");
  EXPECT_EQ(RunAgain(g, "/close"), 0u);
  EXPECT_TRUE(g.Proc().WaitExit(1s).has_value()) << "the running copy did not end";
  EXPECT_TRUE(shows.Shown().empty()) << "the main window was shown on the way out";
  EXPECT_EQ(RunAgain(g, "--Close"), 1u);
}

// A WM_COPYDATA as any program may send one; what the window answered, nullopt on a time-out.
std::optional<LRESULT> SendCopyData(HWND window, ULONG_PTR marker, std::string bytes) {
  COPYDATASTRUCT data{marker, static_cast<DWORD>(bytes.size()), bytes.data()};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                           SMTO_ABORTIFHUNG, 3000, &answer))
    return std::nullopt;
  return static_cast<LRESULT>(answer);
}

TEST(CmdlineE2E, CopyDataThatIsNoRequestOfOursIsRefused) {
  constexpr ULONG_PTR kMarker = 0x47595231;
  Gyrandel g(Started(""));
  ASSERT_TRUE(g.MainVisible());
  struct Case {
    const char* name;
    ULONG_PTR marker;
    std::string bytes;
  };
  const Case refused[] = {
      {"another marker", 0x47595232, "rotate\n"},
      {"no marker", 0, "rotate\n"},
      {"an unknown request", kMarker, "spin\n"},
      {"no request at all", kMarker, ""},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendCopyData(g.Main(), c.marker, c.bytes), FALSE);
  }
  Pause(1000ms);
  EXPECT_TRUE(g.MainVisible()) << "went to the tray on copy data that is not ours";
  // The same window does take the request in its own form.
  EXPECT_EQ(SendCopyData(g.Main(), kMarker, "rotate\n"), TRUE);
  EXPECT_TRUE(WaitFor([&] { return !g.MainVisible(); })) << "the request was not carried out";
}

// Detail box first, as the user opens it: a click on the processed label.
std::optional<MessageBoxInfo> OpenDetailBox(Gyrandel& g) {
  HWND label = g.ProcessedLabel();
  if (!label) return std::nullopt;
  ClickLabel(label);
  return WaitMessageBox(g.Pid());
}

TEST(CmdlineE2E, RequestsWaitUntilAnOpenBoxCloses) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(Started(""));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  {
    SCOPED_TRACE("/rotate");
    const auto box = OpenDetailBox(g);
    ASSERT_TRUE(box.has_value()) << "no detail box";
    EXPECT_EQ(RunAgain(g, "/rotate"), 0u);
    Pause(1500ms);
    EXPECT_TRUE(g.MainVisible()) << "went to the tray under the open box";
    EXPECT_TRUE(IsWindowVisible(box->box));
    ASSERT_TRUE(Answer(*box, IDOK));
    EXPECT_TRUE(WaitFor([&] { return !g.MainVisible(); })) << "did not rotate after the box";
  }
  {
    SCOPED_TRACE("/close");
    PostTrayClick(g.Main(), WM_LBUTTONUP);
    ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
    const auto box = OpenDetailBox(g);
    ASSERT_TRUE(box.has_value()) << "no detail box";
    const auto start = Clock::now();
    EXPECT_EQ(RunAgain(g, "/close"), 3u);
    EXPECT_GE(std::chrono::duration_cast<Millis>(Clock::now() - start).count(), 4500);
    EXPECT_TRUE(g.Proc().Running()) << "closed under the open box";
    ASSERT_TRUE(Answer(*box, IDOK));
    EXPECT_TRUE(g.Proc().WaitExit(kWait).has_value()) << "did not close after the box";
  }
}

TEST(CmdlineE2E, UsageBoxNamesTheOffendingWordAndNothingStarts) {
  struct Case {
    std::string arguments;
    DWORD exitCode;
    std::string firstLine;
  };
  const Case cases[] = {
      {"/bogus", 2, "\"/bogus\" is not an option."},
      {"/rotate /settings", 2, "\"/settings\" needs the path of a settings file after it."},
      {"/close -rotate", 2, "\"-rotate\" cannot be combined with /close."},
      {"/pause /rotate", 2, "\"/rotate\" cannot be combined with /pause."},
      {"/status --next", 2, "\"--next\" cannot be combined with /status."},
      {"/settings a.ini /resume", 2, "\"/settings\" cannot be combined with /resume."},
      {"/bogus /?", 0, "Usage: gyrandel.exe [/rotate] [/settings PATH]"},
      {"--HELP", 0, "Usage: gyrandel.exe [/rotate] [/settings PATH]"},
  };
  const std::string folder = TempFolder("gyrusage");
  const std::string exe = folder + "\\gyrandel.exe";
  ASSERT_TRUE(CopyFileA(Gyrandel::SourceExe().c_str(), exe.c_str(), FALSE));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Process p = Process::Start(exe, c.arguments, folder);
    const auto box = WaitMessageBox(p.Pid());
    ASSERT_TRUE(box.has_value()) << "no usage box";
    EXPECT_EQ(box->caption, "Gyrandel");
    EXPECT_EQ(FirstLine(box->text), c.firstLine);
    for (const char* option : {"/rotate", "/settings PATH", "/close", "/pause", "/resume", "/next",
                               "/status", "/?, /help"})
      EXPECT_NE(box->text.find(option), std::string::npos) << option;
    EXPECT_EQ(FindTopLevel(p.Pid(), "TMainForm", nullptr, false), nullptr) << "it started";
    ASSERT_TRUE(Answer(*box, IDOK));
    EXPECT_EQ(p.WaitExit(), c.exitCode);
  }
  EXPECT_FALSE(FileExists(folder + "\\Gyrandel.ini"));
  RemoveFolder(folder);
}

// The box draws its text in the message font, a tab reaching the next stop of eight average
// character widths: measured so, every option's text starts at the same place.
TEST(CmdlineE2E, TheUsageBoxReadsAsATable) {
  const std::string folder = TempFolder("gyrusage");
  const std::string exe = folder + "\\gyrandel.exe";
  ASSERT_TRUE(CopyFileA(Gyrandel::SourceExe().c_str(), exe.c_str(), FALSE));
  Process p = Process::Start(exe, "/?", folder);
  const auto box = WaitMessageBox(p.Pid());
  ASSERT_TRUE(box.has_value()) << "no usage box";
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  HFONT font = CreateFontIndirectA(&metrics.lfMessageFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<int> starts;
  for (const std::string& line : Lines(box->text)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const size_t text = line.find_first_not_of('\t', tab);
    ASSERT_NE(text, std::string::npos) << line;
    // Default tab stops: eight average character widths apart.
    const DWORD extent =
        GetTabbedTextExtentA(dc, line.c_str(), static_cast<int>(text), 0, nullptr);
    starts.push_back(LOWORD(extent));
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  ASSERT_GE(starts.size(), 9u) << box->text;
  for (int start : starts) EXPECT_EQ(start, starts.front()) << box->text;
  ASSERT_TRUE(Answer(*box, IDOK));
  EXPECT_EQ(p.WaitExit(), 0u);
  RemoveFolder(folder);
}

TEST(CmdlineE2E, StartWithWindowsWritesAndDeletesTheRunValue) {
  const std::optional<std::string> before = ReadRunValue();
  WriteRunValue(std::nullopt);
  {
    SCOPED_TRACE("started plainly");
    Gyrandel g(Started(""));
    EXPECT_EQ(SetStartWithWindows(g, true), false);
    const std::string written = "\"" + g.ExePath() + "\" /rotate";
    EXPECT_EQ(RunValueOnceItIs(written), written);
    EXPECT_EQ(SetStartWithWindows(g, false), true) << "the written value was not seen as ours";
    EXPECT_EQ(RunValueOnceItIs(std::nullopt), std::nullopt);
  }
  {
    SCOPED_TRACE("started with /settings");
    // A relative path with a blank, made absolute from the folder the program starts in.
    Gyrandel g(Started("/settings \"lobby screens.ini\""));
    ASSERT_NE(g.Main(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }, 10s));
    EXPECT_EQ(SetStartWithWindows(g, true), false);
    const std::string written =
        "\"" + g.ExePath() + "\" /rotate /settings \"" + g.Folder() + "\\lobby screens.ini\"";
    EXPECT_EQ(RunValueOnceItIs(written), written);
  }
  {
    SCOPED_TRACE("another program's value");
    const std::string other = "\"C:\\Other\\gyrandel.exe\" /rotate";
    WriteRunValue(other);
    Gyrandel g(Started(""));
    EXPECT_EQ(SetStartWithWindows(g, false), false) << "another exe's value shown as ours";
    EXPECT_EQ(ReadRunValue(), other) << "another exe's value was deleted";
  }
  WriteRunValue(before);
}

// The machine's value, as an installation with AUTOSTART=1 writes it, starts this exe for every
// user: the box shows it checked and greyed with a line saying so, and OK leaves both values.
TEST(CmdlineE2E, StartWithWindowsSetByTheInstallationShowsCheckedAndGrey) {
  // Both values as they were, however the test ends: the package tests read the machine's.
  struct Restore {
    std::optional<std::string> user = ReadRunValue();
    std::optional<std::string> machine = ReadRunValue(HKEY_LOCAL_MACHINE);
    ~Restore() {
      WriteRunValue(machine, HKEY_LOCAL_MACHINE);
      WriteRunValue(user);
    }
  } restore;
  WriteRunValue(std::nullopt);
  struct Case {
    const char* name;
    bool machineNamesThisExe;  // else another exe
    bool shownGrey;
  };
  const Case cases[] = {{"this exe", true, true}, {"another exe", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gyrandel g(Started(""));
    ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }, 10s));
    WriteRunValue(c.machineNamesThisExe ? "\"" + g.ExePath() + "\" /rotate"
                                        : std::string("\"C:\\Other\\gyrandel.exe\" /rotate"),
                  HKEY_LOCAL_MACHINE);
    // The system menu's command, as it reaches the main window.
    PostMessageA(g.Main(), WM_SYSCOMMAND, 0x0100, 0);
    HWND form = WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
    ASSERT_NE(form, nullptr) << "no More Options window";
    HWND option = FindDescendant(form, "Button", kStartWithWindows);
    ASSERT_NE(option, nullptr);
    HWND line = FindDescendant(form, "Static", "Set for every user by the installation");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(IsChecked(option), c.shownGrey);
    EXPECT_EQ(IsEnabled(option), !c.shownGrey);
    EXPECT_EQ(IsWindowVisible(line) != FALSE, c.shownGrey);
    Click(FindDescendant(form, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
    EXPECT_EQ(ReadRunValue(), std::nullopt) << "a second start was added for this user";
  }
}

}  // namespace
}  // namespace gyrandel::driver
