// The release MSI under Wine's msiexec: a silent per-machine install puts the program, its help,
// a Start-menu shortcut and (when asked) the Run value in place; the installed program starts
// and finds its help; removal takes all of it away again, also while the program runs; a rebuild
// or a newer version installs over the installed one and keeps what it was given.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>

#include "tests/wine/program/e2e.h"
// After windows.h, which they need.
#include <msi.h>
#include <msiquery.h>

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

constexpr const wchar_t* kUpgradeCode = L"{5E893B88-C38E-402F-BA9E-428CB62407AB}";

// The product codes installed under Gyrandel's upgrade code: one per product in Programs and
// Features.
std::vector<std::string> InstalledProducts() {
  std::vector<std::string> products;
  wchar_t code[39] = {};
  for (DWORD i = 0; MsiEnumRelatedProductsW(kUpgradeCode, 0, i, code) == ERROR_SUCCESS; ++i)
    products.emplace_back(code, code + 38);
  return products;
}

std::optional<DWORD> UninstallProduct(const std::string& productCode) {
  return Msiexec("/x " + productCode + " /qn");
}

std::string NewGuid() {
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return {};
  wchar_t text[39] = {};
  StringFromGUID2(guid, text, 39);
  return std::string(text, text + 38);
}

bool RunSql(MSIHANDLE database, const std::string& sql) {
  MSIHANDLE view = 0;
  if (MsiDatabaseOpenViewA(database, sql.c_str(), &view) != ERROR_SUCCESS) return false;
  const bool done = MsiViewExecute(view, 0) == ERROR_SUCCESS;
  MsiViewClose(view);
  MsiCloseHandle(view);
  return done;
}

// A copy of the release MSI as another build makes it: its own product and package codes, and
// for another version the upgrade rows that wixl writes for it (with the same-version bound the
// release script sets). Its product code goes to `productCode`.
std::string OtherBuild(const std::optional<std::string>& version, std::string& productCode) {
  static int count = 0;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string path = std::string(temp) + "gyrandel_build_" +
                           std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(++count) + ".msi";
  if (!CopyFileA(Msi().c_str(), path.c_str(), FALSE)) return {};
  productCode = NewGuid();
  MSIHANDLE database = 0;
  if (MsiOpenDatabaseA(path.c_str(), MSIDBOPEN_TRANSACT, &database) != ERROR_SUCCESS) return {};
  const std::string upgrade = "{5E893B88-C38E-402F-BA9E-428CB62407AB}";
  bool done = RunSql(database, "UPDATE `Property` SET `Value` = '" + productCode +
                                   "' WHERE `Property` = 'ProductCode'");
  if (version) {
    done = done &&
           RunSql(database, "UPDATE `Property` SET `Value` = '" + *version +
                                "' WHERE `Property` = 'ProductVersion'") &&
           RunSql(database, "DELETE FROM `Upgrade`") &&
           RunSql(database, "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, "
                            "`ActionProperty`) VALUES ('" + upgrade + "', '" + *version +
                                "', 513, 'WIX_UPGRADE_DETECTED')") &&
           RunSql(database, "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `Attributes`, "
                            "`ActionProperty`) VALUES ('" + upgrade + "', '" + *version +
                                "', 2, 'WIX_DOWNGRADE_DETECTED')");
  }
  MSIHANDLE summary = 0;
  if (done && MsiGetSummaryInformationA(database, nullptr, 1, &summary) == ERROR_SUCCESS) {
    // PID_REVNUMBER: the package code.
    done = MsiSummaryInfoSetPropertyA(summary, 9, VT_LPSTR, 0, nullptr, NewGuid().c_str()) ==
               ERROR_SUCCESS &&
           MsiSummaryInfoPersist(summary) == ERROR_SUCCESS;
    MsiCloseHandle(summary);
  }
  done = done && MsiDatabaseCommit(database) == ERROR_SUCCESS;
  MsiCloseHandle(database);
  return done ? path : std::string();
}

std::optional<DWORD> InstallPackage(const std::string& msi, const std::string& properties) {
  return Msiexec("/i \"" + msi + "\" /qn " + properties);
}

class MsiE2E : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(Msi())) << "no MSI at " << Msi() << " (GYRANDEL_MSI)";
    // A run that stopped half-way may have left it installed.
    RemoveAll();
    ASSERT_FALSE(FileExists(InstallFolder())) << "installed before the test";
    ASSERT_EQ(RunValue(), std::nullopt) << "a Run value before the test";
  }
  void TearDown() override {
    RemoveAll();
    for (const std::string& path : builds_) DeleteFileA(path.c_str());
  }
  static void RemoveAll() {
    Uninstall();
    for (const std::string& product : InstalledProducts()) UninstallProduct(product);
  }
  // `version`: nullopt for a rebuild of this version.
  std::string Build(const std::optional<std::string>& version, std::string& productCode) {
    builds_.push_back(OtherBuild(version, productCode));
    return builds_.back();
  }

 private:
  std::vector<std::string> builds_;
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

TEST_F(MsiE2E, ARebuildOfTheSameVersionInstallsOverTheFirst) {
  ASSERT_EQ(Install("AUTOSTART=1"), 0u);
  ASSERT_EQ(InstalledProducts().size(), 1u);
  std::string rebuilt;
  const std::string rebuild = Build(std::nullopt, rebuilt);
  ASSERT_FALSE(rebuild.empty()) << "no rebuilt package";
  ASSERT_EQ(InstallPackage(rebuild, ""), 0u);
  EXPECT_EQ(InstalledProducts(), std::vector<std::string>{rebuilt}) << "one product, the rebuild";
  EXPECT_EQ(RunValue(), "\"" + InstallFolder() + "\\gyrandel.exe\" /rotate");
  ASSERT_EQ(UninstallProduct(rebuilt), 0u);
  EXPECT_TRUE(InstalledProducts().empty());
  EXPECT_FALSE(FileExists(InstallFolder())) << "the program folder is left";
  EXPECT_EQ(RunValue(), std::nullopt);
}

// An upgrade that leaves a property out keeps what the installed version was given; one given
// again replaces it.
TEST_F(MsiE2E, AnUpgradeKeepsThePropertiesGivenBeforeUnlessNewOnesAreGiven) {
  struct Case {
    const char* first;
    const char* upgrade;
    const char* arguments;  // after the quoted exe; nullptr: no Run value at all
  };
  const Case cases[] = {
      {"AUTOSTART=1 SETTINGS=\\\\server\\screens\\lobby.ini", "",
       " /rotate /settings \"\\\\server\\screens\\lobby.ini\""},
      {"AUTOSTART=1", "", " /rotate"},
      {"AUTOSTART=1 SETTINGS=C:\\a.ini", "SETTINGS=C:\\b.ini", " /rotate /settings \"C:\\b.ini\""},
      {"AUTOSTART=1 SETTINGS=C:\\a.ini", "AUTOSTART=0", nullptr},
      {"SETTINGS=C:\\a.ini", "AUTOSTART=1", " /rotate /settings \"C:\\a.ini\""},
      {"", "", nullptr},
  };
  const std::string exe = InstallFolder() + "\\gyrandel.exe";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.upgrade);
    ASSERT_EQ(Install(c.first), 0u);
    std::string newer;
    const std::string package = Build("1.2.0", newer);
    ASSERT_FALSE(package.empty());
    ASSERT_EQ(InstallPackage(package, c.upgrade), 0u);
    EXPECT_EQ(InstalledProducts(), std::vector<std::string>{newer});
    if (c.arguments == nullptr) {
      EXPECT_EQ(RunValue(), std::nullopt);
    } else {
      EXPECT_EQ(RunValue(), "\"" + exe + "\"" + c.arguments);
    }
    ASSERT_EQ(UninstallProduct(newer), 0u);
    EXPECT_EQ(RunValue(), std::nullopt) << "left after removal";
  }
}

// The installed program running: an upgrade and a removal each ask it to close first, and the
// removal leaves no file behind.
TEST_F(MsiE2E, UpgradeAndRemovalWhileTheProgramRunsCloseItFirst) {
  ASSERT_EQ(Install(""), 0u);
  const std::string folder = InstallFolder();
  const std::string exe = folder + "\\gyrandel.exe";
  Process running = Process::Start(exe, "", folder);
  ASSERT_NE(WaitTopLevel(running.Pid(), "TMainForm", nullptr, true, 10000ms), nullptr);

  std::string newer;
  const std::string package = Build("1.2.0", newer);
  ASSERT_FALSE(package.empty());
  ASSERT_EQ(InstallPackage(package, ""), 0u);
  EXPECT_TRUE(running.WaitExit(1000ms).has_value()) << "the upgrade left the program running";
  EXPECT_EQ(InstalledProducts(), std::vector<std::string>{newer});
  EXPECT_EQ(ReadFile(exe), ReadFile(Gyrandel::SourceExe())) << "the exe was not put in place";

  running.Kill();  // when the upgrade left it running
  running = Process::Start(exe, "", folder);
  ASSERT_NE(WaitTopLevel(running.Pid(), "TMainForm", nullptr, true, 10000ms), nullptr);
  ASSERT_EQ(UninstallProduct(newer), 0u);
  EXPECT_TRUE(running.WaitExit(1000ms).has_value()) << "the removal left the program running";
  for (const char* name : kInstalledFiles)
    EXPECT_FALSE(FileExists(folder + "\\" + name)) << name << " is left";
  EXPECT_FALSE(FileExists(folder)) << "the program folder is left";
  EXPECT_TRUE(InstalledProducts().empty());
}

}  // namespace
}  // namespace gyrandel::driver
