// The release MSI under Wine's msiexec: a silent per-machine install puts the program, its help,
// a Start-menu shortcut and (when asked) the Run value in place; the installed program starts
// and finds its help; removal takes all of it away again.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kInstalledFiles[] = {"gyrandel.exe", "Gyrandel.htm", "README.md", "LICENSE"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Msi() { return PathFromEnvironment("GYRANDEL_MSI"); }

std::string SystemFolder(int csidl) {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

std::string InstallFolder() { return SystemFolder(CSIDL_PROGRAM_FILES) + "\\Gyrandel"; }

// msiexec's exit code; nullopt when it did not end within two minutes.
std::optional<DWORD> Msiexec(const std::string& arguments) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  Process msiexec = Process::Start(std::string(system) + "\\msiexec.exe", arguments, "");
  return msiexec.WaitExit(120s);
}

std::optional<DWORD> Install(const std::string& properties) {
  return Msiexec("/i \"" + Msi() + "\" /qn " + properties);
}
std::optional<DWORD> Uninstall() { return Msiexec("/x \"" + Msi() + "\" /qn"); }

std::optional<std::string> RunValue() {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, "Gyrandel", RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(value);
}

// Where a shortcut named Gyrandel.lnk is, in the Start menu of all users or of this one.
std::vector<std::string> StartMenuShortcuts() {
  std::vector<std::string> found;
  for (int csidl : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
    const std::string path = SystemFolder(csidl) + "\\Gyrandel.lnk";
    if (FileExists(path)) found.push_back(path);
  }
  return found;
}

// The program a shortcut file starts.
std::string ShortcutTarget(const std::string& lnk) {
  std::string target;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      std::wstring wide(lnk.begin(), lnk.end());
      char path[MAX_PATH] = {};
      if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
          SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
        target = path;
      }
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return target;
}

// The help window's viewer (the one child that is neither button nor label) as painted, once
// three looks in a row agree; empty when the help window does not open.
Capture HelpView(HWND main, DWORD pid) {
  HWND button = nullptr;
  WaitFor([&] { return (button = FindDescendant(main, "Button", "View Help File")) != nullptr; });
  if (button == nullptr) return {};
  Click(button);
  HWND help = WaitTopLevel(pid, "TAboutForm", "About Gyrandel", true);
  if (help == nullptr || !WaitFor([&] { return GetForegroundWindow() == help; })) return {};
  HWND viewer = nullptr;
  for (HWND child : Descendants(help, nullptr)) {
    const std::string cls = ClassName(child);
    if (cls != "Button" && cls != "Static" && GetParent(child) == help) viewer = child;
  }
  if (viewer == nullptr) return {};
  return SettledView(viewer);
}

class MsiE2E : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(Msi())) << "no MSI at " << Msi() << " (GYRANDEL_MSI)";
    // A run that stopped half-way may have left it installed.
    Uninstall();
    ASSERT_FALSE(FileExists(InstallFolder())) << "installed before the test";
    ASSERT_EQ(RunValue(), std::nullopt) << "a Run value before the test";
  }
  void TearDown() override { Uninstall(); }
};

TEST_F(MsiE2E, InstallsStartsAndUninstallsWithoutLeftovers) {
  ASSERT_EQ(Install("AUTOSTART=1"), 0u);
  const std::string folder = InstallFolder();
  const std::string exe = folder + "\\gyrandel.exe";
  for (const char* name : kInstalledFiles)
    EXPECT_TRUE(FileExists(folder + "\\" + name)) << name;
  EXPECT_EQ(ReadFile(exe), ReadFile(Gyrandel::SourceExe())) << "not the exe of this build";

  const auto shortcuts = StartMenuShortcuts();
  ASSERT_EQ(shortcuts.size(), 1u) << "one Start-menu shortcut";
  EXPECT_EQ(Lower(ShortcutTarget(shortcuts[0])), Lower(exe));
  EXPECT_EQ(RunValue(), "\"" + exe + "\" /rotate");

  // A copy without its help file shows the not-found line: the installed one must not.
  Capture missing;
  {
    Gyrandel bare;
    ASSERT_NE(bare.Main(), nullptr);
    missing = HelpView(bare.Main(), bare.Pid());
  }
  ASSERT_GT(missing.width, 0) << "no help view of a copy without help";
  {
    Process installed = Process::Start(exe, "", folder);
    HWND main = WaitTopLevel(installed.Pid(), "TMainForm", nullptr, true, 10000ms);
    ASSERT_NE(main, nullptr) << "the installed program shows no main window";
    const Capture view = HelpView(main, installed.Pid());
    ASSERT_GT(view.width, 0) << "the installed program's help window did not open";
    EXPECT_FALSE(view == missing) << "the installed program did not find Gyrandel.htm";
    installed.Kill();
    installed.WaitExit();
  }

  ASSERT_EQ(Uninstall(), 0u);
  EXPECT_FALSE(FileExists(folder)) << "the program folder is left";
  EXPECT_TRUE(StartMenuShortcuts().empty()) << "the shortcut is left";
  EXPECT_EQ(RunValue(), std::nullopt) << "the Run value is left";
  HKEY ours = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Gyrandel", 0, KEY_READ, &ours),
            ERROR_SUCCESS)
      << "the program's own key is left";
  if (ours != nullptr) RegCloseKey(ours);
}

TEST_F(MsiE2E, PublicPropertiesDecideTheRunValue) {
  struct Case {
    const char* properties;
    const char* arguments;  // after the quoted exe; nullptr: no Run value at all
  };
  const Case cases[] = {
      {"", nullptr},
      {"AUTOSTART=0", nullptr},
      {"SETTINGS=C:\\screens\\lobby.ini", nullptr},
      {"AUTOSTART=1", " /rotate"},
      {"AUTOSTART=1 SETTINGS=\\\\server\\screens\\lobby.ini",
       " /rotate /settings \"\\\\server\\screens\\lobby.ini\""},
      {"AUTOSTART=1 SETTINGS=\"C:\\Screen Settings\\lobby.ini\"",
       " /rotate /settings \"C:\\Screen Settings\\lobby.ini\""},
  };
  const std::string exe = InstallFolder() + "\\gyrandel.exe";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.properties);
    ASSERT_EQ(Install(c.properties), 0u);
    if (c.arguments == nullptr) {
      EXPECT_EQ(RunValue(), std::nullopt);
    } else {
      EXPECT_EQ(RunValue(), "\"" + exe + "\"" + c.arguments);
    }
    ASSERT_EQ(Uninstall(), 0u);
    EXPECT_EQ(RunValue(), std::nullopt) << "left after removal";
  }
}

}  // namespace
}  // namespace gyrandel::driver
