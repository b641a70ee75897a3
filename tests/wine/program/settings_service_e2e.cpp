// The settings service of the real program from outside: its wake-up message carries nothing
// anyone could forge, a reload waits for an open dialog, a half-written or oversized file is not
// applied, UTF-16 files are read, a save through a link writes the link's target, and More
// Options leaves the Run value alone unless the user changed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "tests/wine/driver/threads.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr const char* kSave = "Save Settings For Next Time";
constexpr const char* kExcludeMinimized = "Exclude Minimized Windows";
constexpr WPARAM kMoreOptionsCommand = 0x0100;
constexpr UINT kSettingsWake = WM_APP + 0x31;
// Two checks about two seconds apart, a read and a poll: what a change may take to show.
constexpr Millis kApplied = 10000ms;
constexpr char kReplaceQuestion[] =
    "Gyrandel.ini could not be read when Gyrandel started. Replace it with the current settings?";

std::string Settings(const std::string& seconds, const std::string& more = {}) {
  return "classnames=1\r\nclassname0=TKept,X\r\nexcludeminimized=no\r\nseconds=" + seconds +
         "\r\n" + more;
}

bool WaitSeconds(Gyrandel& g, const std::string& shown, Millis timeout = kApplied) {
  return WaitFor([&] { return WindowText(g.SecondsEdit()) == shown; }, timeout);
}

bool Answers(HWND window, Millis within) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                             static_cast<UINT>(within.count()), &answer) != 0;
}

HWND OpenMoreOptions(Gyrandel& g) {
  PostMessageA(g.Main(), WM_SYSCOMMAND, kMoreOptionsCommand, 0);
  return WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text))
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// Saves the window's settings with seconds typed in, and waits until the file has them.
bool SaveWithSeconds(Gyrandel& g, const std::string& seconds, const std::string& path) {
  Enter(g.SecondsEdit(), seconds);
  if (!WaitFor([&] { return IsEnabled(g.Button(kSave)); })) return false;
  Click(g.Button(kSave));
  return WaitFor(
      [&] { return ReadFile(path).find("seconds=" + seconds + "\r\n") != std::string::npos; });
}

TEST(SettingsServiceE2E, PrivateMessagesWithGarbageFromAnotherProcessCrashNothing) {
  Gyrandel g(WithSettings(Settings("3")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  HWND main = g.Main();
  // Every message of ours in the private ranges, with what an attacker would put in them.
  const LPARAM garbage[] = {0x10, 0x41414141, -1, 1};
  for (UINT message = WM_APP; message < WM_APP + 0x40; ++message)
    for (LPARAM lParam : garbage) PostMessageA(main, message, static_cast<WPARAM>(lParam), lParam);
  for (LPARAM lParam : garbage) PostMessageA(main, WM_USER + 1, 0x41414141, lParam & 0xFFFF0000);
  ASSERT_TRUE(WaitFor([&] { return Answers(main, 1000ms); }, 5000ms)) << "no answer";
  Pause(500ms);
  EXPECT_TRUE(g.Proc().Running()) << "the program ended";
  EXPECT_TRUE(Answers(main, 200ms));
  // The wake-up still works: a change made now is read.
  WriteFile(g.SettingsPath(), Settings("5"));
  EXPECT_TRUE(WaitSeconds(g, "5")) << "the settings service stopped";
}

// An administrator changes the file while More Options is open: the reload waits for the window,
// and OK without a change keeps the administrator's settings (Save stays off); a save then writes
// them, not the ones from before the reload.
TEST(SettingsServiceE2E, AReloadDuringMoreOptionsIsKeptWhenOkChangesNothing) {
  Gyrandel g(WithSettings(Settings("3", "rules=1\r\nrule0=||||Kiosk Feed*\r\n")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  HWND form = OpenMoreOptions(g);
  ASSERT_NE(form, nullptr);
  WriteFile(g.SettingsPath(),
            Settings("5", "rules=3\r\nrule0=||||Kiosk Feed*\r\nrule1=9||||Lobby A\r\n"
                          "rule2=||||Lobby B\r\nkeepdisplayon=yes\r\n"));
  Pause(7000ms);
  EXPECT_EQ(WindowText(g.SecondsEdit()), "3") << "applied while the dialog was open";
  Click(FindDescendant(form, "Button", "OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
  EXPECT_TRUE(WaitSeconds(g, "5", 3000ms)) << "the reload was not applied when the dialog closed";
  Pause(300ms);
  EXPECT_FALSE(IsEnabled(g.Button(kSave))) << "OK with nothing changed enabled Save";

  ASSERT_TRUE(SaveWithSeconds(g, "6", g.SettingsPath()));
  const std::string saved = ReadFile(g.SettingsPath());
  EXPECT_EQ(LinesStartingWith(saved, "rule"),
            (std::vector<std::string>{"rules=3", "rule0=||||Kiosk Feed*", "rule1=9||||Lobby A",
                                      "rule2=||||Lobby B"}))
      << saved;
  EXPECT_NE(saved.find("keepdisplayon=yes\r\n"), std::string::npos) << saved;
}

// The Window Rule dialog of "Display Time..." is open on a rule when the administrator puts a rule
// above it: OK changes the rule the dialog showed, found by its content, not the one now at its
// old place.
TEST(SettingsServiceE2E, AReloadDuringTheWindowRuleDialogKeepsTheNewRuleAndEditsTheShownOne) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings(Settings("3", "rules=1\r\nrule0=||||Helper Alpha\r\n")));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    if (GetForegroundWindow() != g.Main()) SetForegroundWindow(g.Main());
    return GetForegroundWindow() == g.Main();
  }));
  ASSERT_TRUE(MoveCursor(2, 2));
  const int row = RowOf(g.Rows(), helpers[0]);
  ASSERT_GE(row, 0);
  SetFocus(list->Handle());
  list->Select(row);
  ASSERT_TRUE(WaitFor([&] { return list->Focused(row); }));
  PressKey(list->Handle(), VK_APPS);
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr) << "no menu";
  PickMenuItem(menu, 1);
  HWND dialog = WaitTopLevel(g.Pid(), "TWindowRuleDialog", "Window Rule", true);
  ASSERT_NE(dialog, nullptr) << "Display Time... opened no dialog";
  const auto edits = Descendants(dialog, "Edit");
  ASSERT_EQ(edits.size(), 6u);
  EXPECT_EQ(WindowText(edits[2]), "Helper Alpha");

  WriteFile(g.SettingsPath(),
            Settings("5", "rules=2\r\nrule0=||||Kiosk Feed*\r\nrule1=||||Helper Alpha\r\n"));
  Pause(7000ms);
  EXPECT_EQ(WindowText(g.SecondsEdit()), "3") << "applied while the dialog was open";
  SetText(edits[3], "9");
  Click(FindDescendant(dialog, "Button", "OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  EXPECT_TRUE(WaitSeconds(g, "5", 3000ms)) << "the reload was not applied when the dialog closed";
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Button(kSave)); })) << "the edit did not count";
  ASSERT_TRUE(SaveWithSeconds(g, "6", g.SettingsPath()));
  const std::string saved = ReadFile(g.SettingsPath());
  EXPECT_EQ(LinesStartingWith(saved, "rule"),
            (std::vector<std::string>{"rules=2", "rule0=||||Kiosk Feed*", "rule1=9||||Helper Alpha"}))
      << saved;
}

// Another program writes part of the file and pauses, keeping it open: nothing of it is applied
// until it is done.
TEST(SettingsServiceE2E, AFileBeingWrittenIsNotAppliedHalfWay) {
  Gyrandel g(WithSettings(Settings("3")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  const std::string whole =
      "classnames=2\r\nclassname0=TApplication,X\r\nclassname1=THintWindow,X\r\n"
      "excludeminimized=yes\r\nseconds=8\r\n";
  unique_handle writer(CreateFileA(g.SettingsPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(writer.get(), whole.data(), 30, &written, nullptr);
  FlushFileBuffers(writer.get());
  Pause(6000ms);
  EXPECT_EQ(WindowText(g.SecondsEdit()), "3") << "a half-written file was applied";
  auto classes = g.ExcludedClassList();
  ASSERT_NE(classes, nullptr);
  EXPECT_EQ(classes->Count(), 1);
  ::WriteFile(writer.get(), whole.data() + 30, static_cast<DWORD>(whole.size() - 30), &written,
              nullptr);
  writer.reset();
  EXPECT_TRUE(WaitSeconds(g, "8")) << "the finished file was not applied";
  EXPECT_EQ(classes->Count(), 2);
}

// A file over the 4 MiB bound is not a settings file: at start the defaults and the question
// before Save replaces it; while running, the settings in force stay.
TEST(SettingsServiceE2E, AFileOverTheBoundIsNotApplied) {
  std::string big;
  big.reserve(5u << 20);
  while (big.size() < (4u << 20) + 100) big += "# padding padding padding padding padding\r\n";
  const std::string keys = "classnames=1\r\nclassname0=TFar,X\r\nexcludeminimized=no\r\nseconds=9\r\n";
  {
    Gyrandel g(WithSettings(big + keys));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Button(kExcludeMinimized)); }));
    EXPECT_EQ(WindowText(g.SecondsEdit()), "4") << "the keys past the bound were applied";
    Enter(g.SecondsEdit(), "6");
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Button(kSave)); }));
    Click(g.Button(kSave));
    const auto box = WaitMessageBox(g.Pid());
    ASSERT_TRUE(box.has_value()) << "no question before replacing the file";
    EXPECT_EQ(box->text, kReplaceQuestion);
    ASSERT_TRUE(Answer(*box, IDNO));
  }
  Gyrandel g(WithSettings(Settings("3")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  WriteFile(g.SettingsPath(), big + keys);
  Pause(7000ms);
  EXPECT_EQ(WindowText(g.SecondsEdit()), "3") << "the last good settings were not kept";
  auto classes = g.ExcludedClassList();
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(classes->Count(), 1);
  EXPECT_EQ(classes->Text(0, 0), "TKept");
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

TEST(SettingsServiceE2E, AUtf16FileIsReadAndSavedInTheCodePage) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    Gyrandel g(WithSettings(Utf16(
        "#Gyrandel Settings From Notepad\r\nclassnames=1\r\nclassname0=TUnicode,X\r\n"
        "excludeminimized=no\r\nseconds=12\r\n",
        bigEndian)));
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    EXPECT_EQ(WindowText(g.SecondsEdit()), "12");
    auto classes = g.ExcludedClassList();
    ASSERT_NE(classes, nullptr);
    ASSERT_EQ(classes->Count(), 1);
    EXPECT_EQ(classes->Text(0, 0), "TUnicode");
    ASSERT_TRUE(SaveWithSeconds(g, "6", g.SettingsPath()));
    const std::string saved = ReadFile(g.SettingsPath());
    EXPECT_EQ(saved.rfind("#Gyrandel Settings From ", 0), 0u) << "not written in the code page";
    EXPECT_NE(saved.find("classname0=TUnicode,X\r\n"), std::string::npos) << saved;
  }
}

// "Start With Windows And Begin Rotating": OK with nothing changed leaves a Run value that names
// another settings file as it is.
TEST(SettingsServiceE2E, OkWithNothingChangedLeavesTheRunValue) {
  constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const auto read = [&]() -> std::optional<std::string> {
    char text[2048] = {};
    DWORD bytes = sizeof text - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, kRunKey, "Gyrandel", RRF_RT_REG_SZ, nullptr, text,
                     &bytes) != ERROR_SUCCESS)
      return std::nullopt;
    return std::string(text);
  };
  const auto write = [&](const std::optional<std::string>& value) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                    nullptr);
    if (value)
      RegSetValueExA(key, "Gyrandel", 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                     static_cast<DWORD>(value->size() + 1));
    else
      RegDeleteValueA(key, "Gyrandel");
    RegCloseKey(key);
  };
  const std::optional<std::string> before = read();
  {
    Gyrandel g(WithSettings(Settings("3")));
    const std::string value =
        "\"" + g.ExePath() + "\" /rotate /settings \"\\\\server\\screens\\lobby.ini\"";
    write(value);
    HWND form = OpenMoreOptions(g);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsChecked(FindDescendant(form, "Button", "Start With Windows And &Begin Rotating")));
    Click(FindDescendant(form, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
    Pause(300ms);
    EXPECT_EQ(read(), value) << "the Run value was rewritten";
  }
  write(before);
}

// Rotating at 12 s, the file changes to 1 s: the interval that is running ends as it began, and
// the new seconds apply from the next one. Passes of the list show as a helper's new title
// reaching its row; the reload itself makes one pass, at whatever moment it is read.
TEST(SettingsServiceE2E, AReloadOfTheSecondsKeepsTheRunningInterval) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings("classnames=0\r\nexcludeminimized=yes\r\nseconds=12\r\n"));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  int mark = 0;
  // The time of the next pass, in ms from `since`; -1 when none comes within 20 s.
  const auto nextPass = [&](Clock::time_point since) -> long long {
    const std::string title = "interval mark " + std::to_string(++mark);
    SetWindowTextA(helpers[0], title.c_str());
    const bool passed = WaitFor(
        [&] {
          for (const auto& row : list->Rows(4))
            if (row[1] == HandleText(helpers[0])) return row[3] == title;
          return false;
        },
        20000ms);
    return passed ? std::chrono::duration_cast<Millis>(Clock::now() - since).count() : -1;
  };
  ASSERT_GE(nextPass(Clock::now()), 0);
  const auto tick = Clock::now();
  WriteFile(g.SettingsPath(), "classnames=0\r\nexcludeminimized=yes\r\nseconds=1\r\n");
  std::vector<long long> passes;
  while (passes.empty() || passes.back() < 13000) {
    const long long at = nextPass(tick);
    ASSERT_GE(at, 0) << "the rotation stopped";
    passes.push_back(at);
  }
  ASSERT_EQ(WindowText(g.SecondsEdit()), "1") << "the change was not applied";
  for (long long at : passes)
    EXPECT_FALSE(at > 7500 && at < 11500)
        << "a pass " << at << " ms into a 12 s interval: the reload restarted it";
  EXPECT_TRUE(std::any_of(passes.begin(), passes.end(),
                          [](long long at) { return at >= 11500 && at <= 12900; }))
      << "the running interval did not end as it began";
  const long long after = nextPass(tick);
  EXPECT_LE(after - passes.back(), 1700) << "the new seconds did not take over";
}

// The host path of a file under Wine; empty elsewhere.
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) return {};
  wchar_t wide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  char* unix = toUnix(wide);
  if (unix == nullptr) return {};
  std::string text = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return text;
}

// A symbolic link at `link` to `target`: the system's own, or (Wine's CreateSymbolicLink makes
// none) one of the host's, which Wine follows as Windows follows its own.
bool MakeLink(const std::string& link, const std::string& target) {
  DeleteFileA(link.c_str());
  if (CreateSymbolicLinkA(link.c_str(), target.c_str(), 0x2) && FileExists(link)) return true;
  const std::string unixLink = UnixPath(link);
  const std::string unixTarget = UnixPath(target);
  if (unixLink.empty() || unixTarget.empty()) return false;
  std::string command = "Z:\\bin\\ln -s \"" + unixTarget + "\" \"" + unixLink + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The host's program may still be running when Wine's handle to it is signalled.
  return WaitFor([&] { return FileExists(link); }, 3000ms);
}

// The file beside the program is a symbolic link to a central file: Save writes the central
// file (through a temporary file beside it), and the link stays a link.
TEST(SettingsServiceE2E, ASaveThroughALinkWritesItsTarget) {
  const std::string central = TempFolder("gyrandel-central");
  const std::string target = central + "\\lobby.ini";
  WriteFile(target, Settings("3"));
  LaunchOptions options;
  bool linked = false;
  std::string link;
  options.beforeStart = [&](const std::string& folder) {
    link = folder + "\\Gyrandel.ini";
    linked = MakeLink(link, target);
  };
  {
    Gyrandel g(options);
    if (!linked) {
      RemoveFolder(central);
      GTEST_SKIP() << "no symbolic links here: " << link << " -> " << UnixPath(link);
    }
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    EXPECT_EQ(WindowText(g.SecondsEdit()), "3");
    ASSERT_TRUE(SaveWithSeconds(g, "6", target)) << "the link's target was not written";
    EXPECT_FALSE(FileExists(target + ".tmp"));
    EXPECT_FALSE(FileExists(link + ".tmp"));
    // Still a link: what the central file holds now is what the program's file holds.
    WriteFile(target, Settings("8"));
    EXPECT_EQ(ReadFile(link), Settings("8")) << "the link became a plain file";
    EXPECT_TRUE(WaitFor([&] { return WindowText(g.SecondsEdit()) == "8"; }, kApplied))
        << "the central file is no longer followed";
  }
  RemoveFolder(central);
}

}  // namespace
}  // namespace gyrandel::driver
