// "Create Desktop Shortcut": the link written to the desktop and what it points at.
#include "platform/desktop_shortcut.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/wine/driver/threads.h"

namespace gyrandel {
namespace {

template <class T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr) p->Release();
  }
};

std::string DesktopDirectory() {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

std::string ModulePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

std::string Environment(const char* name) {
  char value[MAX_PATH] = {};
  DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(value) : std::string();
}

std::string ParentOf(std::string path) {
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  return path.substr(0, path.rfind('\\'));
}

// scripts/wine-env.sh puts the prefix and its HOME side by side, so the prefix's desktop folder
// links into that HOME and not into the real one: a link written here stays in the build tree.
// Wine hides HOME from Windows programs but names both folders in its own variables.
bool HermeticHome() {
  const std::string home = Environment("WINEHOMEDIR"), prefix = Environment("WINECONFIGDIR");
  return !home.empty() && !prefix.empty() && ParentOf(home) == ParentOf(prefix);
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct LinkContents {
  bool loaded = false;
  std::string path, workingDirectory;
};

LinkContents ReadLink(const std::string& file) {
  LinkContents out;
  Released<IShellLinkA> link;
  Released<IPersistFile> persist;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link.p))) ||
      FAILED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist.p))))
    return out;
  std::wstring wide(file.begin(), file.end());
  if (FAILED(persist.p->Load(wide.c_str(), STGM_READ))) return out;
  char buffer[MAX_PATH] = {};
  link.p->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
  out.path = buffer;
  buffer[0] = '\0';
  link.p->GetWorkingDirectory(buffer, MAX_PATH);
  out.workingDirectory = buffer;
  out.loaded = true;
  return out;
}

class DesktopShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HermeticHome()) << "refusing to write a desktop shortcut outside the test's own "
                                   "HOME; run under scripts/wine-env.sh";
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    initialised_ = true;
    desktop_ = DesktopDirectory();
    ASSERT_FALSE(desktop_.empty());
    link_ = desktop_ + "\\Gyrandel.lnk";
    DeleteFileA(link_.c_str());
  }
  void TearDown() override {
    if (!initialised_) return;
    DeleteFileA(link_.c_str());
    CoUninitialize();
  }

  int LinksOnDesktop() const {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((desktop_ + "\\*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do ++count;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
  }

  bool initialised_ = false;
  std::string desktop_, link_;
};

TEST_F(DesktopShortcutTest, LinkPointsAtThisExecutableAndItsFolder) {
  CreateDesktopShortcut();
  const std::string expected = Environment("USERPROFILE") + "\\Desktop\\Gyrandel.lnk";
  EXPECT_EQ(lstrcmpiA(link_.c_str(), expected.c_str()), 0) << link_ << " vs " << expected;
  ASSERT_TRUE(Exists(link_)) << link_;

  const std::string exe = ModulePath();
  LinkContents link = ReadLink(link_);
  ASSERT_TRUE(link.loaded);
  EXPECT_EQ(link.path, exe);
  EXPECT_EQ(link.workingDirectory, exe.substr(0, exe.rfind('\\') + 1));
}

TEST_F(DesktopShortcutTest, PressedTwiceLeavesOneLink) {
  CreateDesktopShortcut();
  CreateDesktopShortcut();
  EXPECT_EQ(LinksOnDesktop(), 1);
  EXPECT_TRUE(ReadLink(link_).loaded);
}

TEST_F(DesktopShortcutTest, ReplacesAnExistingFileOfTheSameName) {
  { std::ofstream(link_, std::ios::binary) << "not a link"; }
  ASSERT_FALSE(ReadLink(link_).loaded);

  CreateDesktopShortcut();
  LinkContents link = ReadLink(link_);
  ASSERT_TRUE(link.loaded);
  EXPECT_EQ(link.path, ModulePath());
}

TEST_F(DesktopShortcutTest, WithoutComOnTheThreadWritesNothingAndReturns) {
  driver::Thread(CreateDesktopShortcut).Join();
  EXPECT_FALSE(Exists(link_));
}

}  // namespace
}  // namespace gyrandel
