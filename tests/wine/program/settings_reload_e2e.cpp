// The settings file changed on disk while the program runs: it is read again and applied without
// a restart, but never half-written, never the program's own save, and a file that cannot be read
// keeps what is in force until it can.
#include <gtest/gtest.h>

#include <cctype>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr const char* kSave = "Save Settings For Next Time";
// The system menu's "More Options..." command.
constexpr WPARAM kMoreOptionsCommand = 0x0100;
// Two checks about two seconds apart, a pass and a poll: what a change may take to show.
constexpr Millis kApplied = 10000ms;

std::string Settings(const std::string& seconds, const std::string& classes = "classnames=0\r\n",
                     const std::string& excludeMinimized = "yes") {
  return classes + "excludeminimized=" + excludeMinimized + "\r\nseconds=" + seconds + "\r\n";
}

void ExpectInterval(long long gap, long long intervalMs) {
  EXPECT_GE(gap, intervalMs - 250) << "pass gap " << gap << " ms";
  EXPECT_LE(gap, intervalMs + 600) << "pass gap " << gap << " ms";
}

bool WaitSeconds(Gyrandel& g, const std::string& shown, Millis timeout = kApplied) {
  return WaitFor([&] { return WindowText(g.SecondsEdit()) == shown; }, timeout);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Opened with no sharing and written through: nobody else can read it until it is closed, as
// while another program holds it.
unique_handle HoldAndWrite(const std::string& path, const std::string& text) {
  unique_handle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return nullptr;
  DWORD written = 0;
  ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  FlushFileBuffers(file.get());
  return file;
}

TEST(SettingsReloadE2E, TheRotationTakesTheNewPaceWithoutARestart) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithSettings(Settings("3")));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  Click(g.Button("&Begin Rotation"));
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); }));
  ExpectInterval(PassGap(g, helpers[0]), 3000);

  WriteFile(g.SettingsPath(), Settings("1"));
  ASSERT_TRUE(WaitSeconds(g, "1")) << "the changed file was not applied";
  ExpectInterval(PassGap(g, helpers[0]), 1000);
  EXPECT_TRUE(g.Proc().Running());
  EXPECT_FALSE(g.MainVisible()) << "the reload stopped the rotation";
}

// One file for many screens: the file given by /settings, in a folder of its own, is the one
// read, watched and applied, and nothing is written beside the program.
TEST(SettingsReloadE2E, AFileGivenBySettingsIsWatchedLikeTheUsualOne) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string shared =
      std::string(temp) + "gyrandel screens " + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA(shared.c_str(), nullptr) ||
              GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string lobby = shared + "\\lobby.ini";
  WriteFile(lobby, Settings("3"));

  HelperWindows helpers({kAlpha});
  LaunchOptions options;
  options.arguments = "/rotate /settings \"" + lobby + "\"";
  options.waitForMainWindow = false;
  {
    Gyrandel g(options);
    ASSERT_TRUE(g.WaitListed(helpers.Windows()));
    ExpectInterval(PassGap(g, helpers[0]), 3000);
    WriteFile(lobby, Settings("1"));
    ASSERT_TRUE(WaitSeconds(g, "1")) << "the changed file was not applied";
    ExpectInterval(PassGap(g, helpers[0]), 1000);
    EXPECT_FALSE(g.MainVisible()) << "the reload stopped the rotation";
    EXPECT_EQ(GetFileAttributesA(g.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES)
        << "a file was written beside the program";
  }
  DeleteFileA(lobby.c_str());
  RemoveDirectoryA(shared.c_str());
}

TEST(SettingsReloadE2E, TheFileReplacesUnsavedEditsAndRowsKeepTheirMarks) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings("3", "classnames=1\r\nclassname0=TOld,X\r\n")));
  ASSERT_TRUE(g.WaitListed(helpers.Windows()));
  g.CheckOnly({helpers[0]});
  Enter(g.SecondsEdit(), "7");
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(g.Button(kSave)); })) << "the edit did not count";

  WriteFile(g.SettingsPath(),
            Settings("5", "classnames=2\r\nclassname0=TNewA,X\r\nclassname1=TNewB\r\n", "no"));
  ASSERT_TRUE(WaitSeconds(g, "5")) << "the changed file was not applied";
  EXPECT_FALSE(IsEnabled(g.Button(kSave))) << "a reload enabled Save";
  EXPECT_FALSE(IsChecked(FindDescendant(g.Main(), "Button", "Exclude Minimized Windows")));
  auto classes = g.ExcludedClassList();
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(classes->Count(), 2);
  EXPECT_EQ(classes->Text(0, 0), "TNewA");
  EXPECT_TRUE(classes->Checked(0));
  EXPECT_EQ(classes->Text(1, 0), "TNewB");
  EXPECT_FALSE(classes->Checked(1));
  auto list = g.WindowList();
  ASSERT_NE(list, nullptr);
  const auto rows = g.Rows();
  const int alpha = RowOf(rows, helpers[0]);
  const int beta = RowOf(rows, helpers[1]);
  ASSERT_GE(alpha, 0);
  ASSERT_GE(beta, 0);
  EXPECT_TRUE(list->Checked(alpha));
  EXPECT_FALSE(list->Checked(beta));
  EXPECT_TRUE(g.MainVisible());
}

TEST(SettingsReloadE2E, TheProgramsOwnSaveIsNotReadBack) {
  Gyrandel g(WithSettings(Settings("3")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  Enter(g.SecondsEdit(), "6");
  const FileStamp before = StampOf(g.SettingsPath());
  Click(g.Button(kSave));
  ASSERT_TRUE(WaitForFile(g.SettingsPath(), before, [](const std::string& text) {
    return text.find("seconds=6") != std::string::npos;
  }));
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(g.Button(kSave)); }));
  // Typed after the save and not entered: a reload of the saved file would put 6 back.
  SetText(g.SecondsEdit(), "8");
  Pause(6000ms);
  EXPECT_EQ(WindowText(g.SecondsEdit()), "8") << "the program's own save was read back";

  // A change made elsewhere afterwards is still read.
  WriteFile(g.SettingsPath(), Settings("2"));
  EXPECT_TRUE(WaitSeconds(g, "2")) << "a change after the save was not applied";
}

TEST(SettingsReloadE2E, AFileThatCannotBeReadKeepsTheSettingsUntilItCan) {
  Gyrandel g(WithSettings(Settings("3")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  {
    unique_handle held = HoldAndWrite(g.SettingsPath(), Settings("5"));
    ASSERT_NE(held, nullptr) << GetLastError();
    Pause(6000ms);
    EXPECT_EQ(WindowText(g.SecondsEdit()), "3") << "the last good settings were not kept";
    EXPECT_FALSE(FindMessageBox(g.Pid()).has_value()) << "a box for an unreadable file";
  }
  EXPECT_TRUE(WaitSeconds(g, "5")) << "not read once it could be";
}

TEST(SettingsReloadE2E, AFileHeldAtStartUpIsAppliedOnceItCanBeRead) {
  unique_handle held;
  LaunchOptions options = WithSettings(Settings("3", "classnames=1\r\nclassname0=TLate,X\r\n"));
  options.beforeStart = [&](const std::string& folder) {
    const std::string path = folder + "\\Gyrandel.ini";
    held.reset(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  };
  Gyrandel g(options);
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  // Started with the defaults.
  EXPECT_EQ(WindowText(g.SecondsEdit()), "4");
  held.reset();
  ASSERT_TRUE(WaitSeconds(g, "3")) << "the file was not applied once it could be read";
  auto classes = g.ExcludedClassList();
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(classes->Count(), 1);
  EXPECT_EQ(classes->Text(0, 0), "TLate");
  // Read now, it is no longer a file that start-up could not read: Save asks nothing.
  Enter(g.SecondsEdit(), "6");
  const FileStamp before = StampOf(g.SettingsPath());
  Click(g.Button(kSave));
  EXPECT_TRUE(WaitForFile(g.SettingsPath(), before, [](const std::string& text) {
    return text.find("seconds=6") != std::string::npos;
  }));
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value()) << "Save asked about the file";
}

TEST(SettingsReloadE2E, MoreOptionsShowsTheFileInUse) {
  Gyrandel g(WithSettings(Settings("3")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  PostMessageA(g.Main(), WM_SYSCOMMAND, kMoreOptionsCommand, 0);
  HWND form = WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
  ASSERT_NE(form, nullptr);
  EXPECT_NE(FindDescendant(form, "Static", "Settings File:"), nullptr);
  // The path's field is the one whose text is a path; the window has other fields (seconds).
  HWND path = nullptr;
  for (HWND edit : Descendants(form, "Edit"))
    if (WindowText(edit).find('\\') != std::string::npos) path = edit;
  ASSERT_NE(path, nullptr) << "no field shows the path";
  EXPECT_EQ(Lower(WindowText(path)), Lower(g.SettingsPath()));
  EXPECT_NE(GetWindowLongA(path, GWL_STYLE) & ES_READONLY, 0) << "the path can be edited";
  Click(FindDescendant(form, "Button", "Cancel"));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
}

}  // namespace
}  // namespace gyrandel::driver
