#include "platform/settings_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/wine/driver/threads.h"
#include "toolkit/wide_text.h"

namespace gyrandel {
namespace {

const std::string kOldText =
    "#Gyrandel Settings From old\r\nclassnames=1\r\nclassname0=TOld,X\r\nexcludeminimized=no\r\n"
    "seconds=12\r\n";
const std::string kNewText = "#Gyrandel Settings From new\r\nclassnames=0\r\nseconds=4\r\n";

// Each test works in a folder of its own under the temp directory.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::string(temp) + "gyrandel-settings-" + std::to_string(GetCurrentProcessId()) + "-" +
           info->name() + "\\";
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << GetLastError();
    path_ = dir_ + "Gyrandel.ini";
  }

  void TearDown() override {
    for (const std::string& name : Files()) {
      const std::string file = dir_ + name;
      SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileA(file.c_str())) RemoveDirectoryA(file.c_str());
    }
    RemoveDirectoryA(dir_.c_str());
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((dir_ + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  void Put(const std::string& text) const { PutAt(path_, text); }
  static void PutAt(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string Contents() const { return ContentsOf(path_); }
  static std::string ContentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string TempPath() const { return path_ + ".tmp"; }

  std::string dir_;
  std::string path_;
};

const std::vector<std::string> kOnlyTheSettingsFile = {"Gyrandel.ini"};

// Opened by another program with no sharing at all, as a virus scanner or a backup holds a file.
HANDLE HoldExclusively(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

TEST_F(SettingsFileTest, WritesAndReadsBackByteForByte) {
  const std::string text = kOldText + std::string("caf\xE9\0\r\n", 7);
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path_, text, error)) << error;
  EXPECT_EQ(Contents(), text);
  const SettingsFileRead read = ReadSettingsFile(path_);
  EXPECT_EQ(read.outcome, SettingsReadOutcome::Read);
  EXPECT_EQ(read.text, text);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
}

TEST_F(SettingsFileTest, ReplacesALongerFileCompletely) {
  Put(kOldText);
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path_, kNewText, error)) << error;
  EXPECT_EQ(Contents(), kNewText);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
}

// A second name for the same file keeps the old bytes only if the save put a new file in its
// place; writing into the existing file would change what both names show.
TEST_F(SettingsFileTest, ASaveReplacesTheFileInsteadOfWritingIntoIt) {
  Put(kOldText);
  const std::string otherName = dir_ + "before-save.ini";
  ASSERT_TRUE(CreateHardLinkA(otherName.c_str(), path_.c_str(), nullptr)) << GetLastError();
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path_, kNewText, error)) << error;
  EXPECT_EQ(Contents(), kNewText);
  EXPECT_EQ(ContentsOf(otherName), kOldText);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Gyrandel.ini", "before-save.ini"}));
}

// A save killed half-way leaves its temporary file behind; the next save writes over it and
// leaves nothing but the settings file.
TEST_F(SettingsFileTest, ALeftoverTemporaryFileIsReplacedAndGone) {
  Put(kOldText);
  PutAt(TempPath(), kOldText + kOldText + "half a save");
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path_, kNewText, error)) << error;
  EXPECT_EQ(Contents(), kNewText);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
}

TEST_F(SettingsFileTest, AMissingFileOrFolderReadsAsMissing) {
  for (const std::string& path : {path_, dir_ + "absent\\Gyrandel.ini"}) {
    SCOPED_TRACE(path);
    const SettingsFileRead read = ReadSettingsFile(path);
    EXPECT_EQ(read.outcome, SettingsReadOutcome::Missing);
    EXPECT_TRUE(read.text.empty());
  }
  Put("");
  EXPECT_EQ(ReadSettingsFile(path_).outcome, SettingsReadOutcome::Read) << "an empty file is a file";
}

// Held for a moment, the file is read once it is free; held throughout, or a folder of that name,
// it is there but unreadable, which start-up must not take for a missing file.
TEST_F(SettingsFileTest, AFileThatIsThereButCannotBeReadIsUnreadable) {
  Put(kOldText);
  {
    const HANDLE hold = HoldExclusively(path_);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE) << GetLastError();
    driver::Thread release([hold] {
      Sleep(300);
      CloseHandle(hold);
    });
    const SettingsFileRead read = ReadSettingsFile(path_);
    release.Join();
    EXPECT_EQ(read.outcome, SettingsReadOutcome::Read) << "held for 300 ms: read once released";
    EXPECT_EQ(read.text, kOldText);
  }
  {
    const HANDLE hold = HoldExclusively(path_);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE) << GetLastError();
    const SettingsFileRead read = ReadSettingsFile(path_);
    CloseHandle(hold);
    EXPECT_EQ(read.outcome, SettingsReadOutcome::Unreadable) << "held throughout";
    EXPECT_EQ(read.lastError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(read.text.empty());
  }
  ASSERT_TRUE(DeleteFileA(path_.c_str()));
  ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
  const SettingsFileRead read = ReadSettingsFile(path_);
  EXPECT_EQ(read.outcome, SettingsReadOutcome::Unreadable) << "a folder named Gyrandel.ini";
  EXPECT_EQ(read.lastError, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
}

TEST_F(SettingsFileTest, AFileOverTheBoundIsUnreadableAndOneAtItIsRead) {
  // Cut at the bound and applied as if whole, a file with its keys past it would lose them.
  Put(std::string(kMaxSettingsFileBytes + 1, 'a'));
  SettingsFileRead read = ReadSettingsFile(path_);
  EXPECT_EQ(read.outcome, SettingsReadOutcome::Unreadable);
  EXPECT_EQ(read.lastError, static_cast<unsigned long>(ERROR_FILE_TOO_LARGE));
  EXPECT_TRUE(read.text.empty());
  Put(std::string(kMaxSettingsFileBytes, 'a'));
  read = ReadSettingsFile(path_);
  ASSERT_EQ(read.outcome, SettingsReadOutcome::Read);
  EXPECT_EQ(read.text.size(), kMaxSettingsFileBytes);
}

TEST_F(SettingsFileTest, AFileAnotherProgramWritesIsNotReadUntilItIsClosed) {
  // A writer that shares reading (as most do) still has the file half written.
  const HANDLE writer = CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const std::string part = "seconds=1\r\nclassnames=1\r\nclassname0=TApplicat";
  DWORD written = 0;
  WriteFile(writer, part.data(), static_cast<DWORD>(part.size()), &written, nullptr);
  const SettingsFileRead during = ReadSettingsFileOnce(path_);
  CloseHandle(writer);
  EXPECT_EQ(during.outcome, SettingsReadOutcome::Unreadable);
  EXPECT_EQ(during.lastError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadSettingsFileOnce(path_).outcome, SettingsReadOutcome::Read);
}

TEST_F(SettingsFileTest, AReadOnlyFileFailsTheSaveAndIsKept) {
  Put(kOldText);
  ASSERT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY));
  unsigned long error = 0;
  EXPECT_FALSE(WriteSettingsFile(path_, kNewText, error));
  EXPECT_EQ(error, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Contents(), kOldText);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
  EXPECT_NE(GetFileAttributesA(path_.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

// Where the temporary file cannot be created, the save fails with the system's own reason and
// leaves the old file and whatever holds the temporary name alone. (Under Wine as root a
// read-only folder does not stop the creation; a folder of that name does, as on Windows.)
TEST_F(SettingsFileTest, ATemporaryFileThatCannotBeCreatedFailsWithTheRealReason) {
  struct Case {
    const char* name;
    bool folder;  // else a file held open by another program
    DWORD error;
  };
  const Case cases[] = {
      {"a folder named Gyrandel.ini.tmp", true, ERROR_ACCESS_DENIED},
      {"a file held with no sharing", false, ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kOldText);
    HANDLE hold = INVALID_HANDLE_VALUE;
    if (c.folder) {
      ASSERT_TRUE(CreateDirectoryA(TempPath().c_str(), nullptr)) << GetLastError();
    } else {
      PutAt(TempPath(), "another program's");
      hold = HoldExclusively(TempPath());
      ASSERT_NE(hold, INVALID_HANDLE_VALUE) << GetLastError();
    }
    unsigned long error = 0;
    EXPECT_FALSE(WriteSettingsFile(path_, kNewText, error));
    EXPECT_EQ(error, static_cast<unsigned long>(c.error));
    EXPECT_EQ(Contents(), kOldText);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Gyrandel.ini", "Gyrandel.ini.tmp"}));
    if (c.folder) {
      EXPECT_NE(GetFileAttributesA(TempPath().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
      RemoveDirectoryA(TempPath().c_str());
    } else {
      CloseHandle(hold);
      EXPECT_EQ(ContentsOf(TempPath()), "another program's");
      DeleteFileA(TempPath().c_str());
    }
  }
}

// The new text has been written in full when the final move fails: the old file (or the folder
// in its place) must survive and the temporary file must not be left lying around.
TEST_F(SettingsFileTest, AFailedReplaceKeepsTheOldFile) {
  Put(kOldText);
  const HANDLE hold = HoldExclusively(path_);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE) << GetLastError();
  unsigned long error = 0;
  const bool written = WriteSettingsFile(path_, kNewText, error);
  CloseHandle(hold);
  EXPECT_FALSE(written);
  EXPECT_NE(error, 0u);
  EXPECT_EQ(Contents(), kOldText);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);

  ASSERT_TRUE(DeleteFileA(path_.c_str()));
  ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
  EXPECT_FALSE(WriteSettingsFile(path_, kNewText, error));
  EXPECT_EQ(error, static_cast<unsigned long>(ERROR_ACCESS_DENIED)) << "a folder named Gyrandel.ini";
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
  EXPECT_NE(GetFileAttributesA(path_.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(SettingsFileTest, AMissingFolderFailsWithTheSystemError) {
  const std::string path = dir_ + "absent\\Gyrandel.ini";
  unsigned long error = 0;
  EXPECT_FALSE(WriteSettingsFile(path, kNewText, error));
  EXPECT_EQ(error, static_cast<unsigned long>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(Files().empty());
}

TEST_F(SettingsFileTest, AFolderIsWritableWhenAFileCanBeCreatedInItAndNothingIsLeft) {
  Win32SettingsFolders folders;
  EXPECT_TRUE(folders.CanWrite(dir_));
  EXPECT_TRUE(Files().empty()) << "the probe file was left behind";
  EXPECT_FALSE(folders.CanWrite(dir_ + "absent\\"));
  // A file of the folder's name is no folder to write in.
  Put(kOldText);
  EXPECT_FALSE(folders.CanWrite(path_ + "\\"));
}

TEST_F(SettingsFileTest, OnlyAFileExists) {
  Win32SettingsFolders folders;
  EXPECT_FALSE(folders.Exists(path_));
  Put(kOldText);
  EXPECT_TRUE(folders.Exists(path_));
  ASSERT_TRUE(CreateDirectoryA((dir_ + "folder").c_str(), nullptr));
  EXPECT_FALSE(folders.Exists(dir_ + "folder"));
}

TEST_F(SettingsFileTest, TheCheckSeesEveryWriteAndMatchesTheReadStamp) {
  unsigned long error = 0;
  EXPECT_EQ(CheckSettingsFile(path_, error).kind, FileCheck::Kind::Missing);
  EXPECT_EQ(CheckSettingsFile(dir_ + "absent\\Gyrandel.ini", error).kind, FileCheck::Kind::Missing);
  ASSERT_TRUE(WriteSettingsFile(path_, kOldText, error)) << error;
  const FileCheck first = CheckSettingsFile(path_, error);
  ASSERT_EQ(first.kind, FileCheck::Kind::Found);
  EXPECT_EQ(first.stamp.size, kOldText.size());
  EXPECT_EQ(ReadSettingsFile(path_).stamp, first.stamp);
  EXPECT_EQ(ReadSettingsFileOnce(path_).stamp, first.stamp);
  // Same size, later time: the time alone tells the change.
  Sleep(50);
  std::string sameSize = kOldText;
  sameSize[sameSize.size() - 3] = '3';
  ASSERT_TRUE(WriteSettingsFile(path_, sameSize, error)) << error;
  const FileCheck second = CheckSettingsFile(path_, error);
  ASSERT_EQ(second.kind, FileCheck::Kind::Found);
  EXPECT_EQ(second.stamp.size, first.stamp.size);
  EXPECT_NE(second.stamp.writeTime, first.stamp.writeTime);
}

TEST_F(SettingsFileTest, AFolderInThePlaceOfTheFileCannotBeReadByTheWatcher) {
  ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
  unsigned long error = 0;
  EXPECT_EQ(CheckSettingsFile(path_, error).kind, FileCheck::Kind::Unreadable);
  EXPECT_EQ(ReadSettingsFileOnce(path_).outcome, SettingsReadOutcome::Unreadable);
}

TEST_F(SettingsFileTest, AHeldFileIsUnreadableAtOnceForTheWatcher) {
  Put(kOldText);
  const HANDLE held = HoldExclusively(path_);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const DWORD started = GetTickCount();
  const SettingsFileRead read = ReadSettingsFileOnce(path_);
  const DWORD took = GetTickCount() - started;
  CloseHandle(held);
  EXPECT_EQ(read.outcome, SettingsReadOutcome::Unreadable);
  EXPECT_EQ(read.lastError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
  EXPECT_LT(took, 500u) << "the watcher's read waited for the file";
}

TEST_F(SettingsFileTest, PathsAreUtf8) {
  // "Écrans" with a character beyond the code page, in the folder and the file name.
  const std::string folder = dir_ + "\xC3\x89" "crans \xE2\x82\xAC\xE6\x97\xA5\\";
  CreateFolderOf(folder + "x.ini");
  Win32SettingsFolders folders;
  ASSERT_TRUE(folders.CanWrite(folder));
  const std::string path = folder + "lobby \xE6\x97\xA5" ".ini";
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path, kNewText, error)) << error;
  EXPECT_TRUE(folders.Exists(path));
  const SettingsFileRead read = ReadSettingsFile(path);
  EXPECT_EQ(read.outcome, SettingsReadOutcome::Read);
  EXPECT_EQ(read.text, kNewText);
  const std::wstring wide = toolkit::WideFromUtf8(path);
  EXPECT_TRUE(DeleteFileW(wide.c_str()));
  EXPECT_TRUE(RemoveDirectoryW(toolkit::WideFromUtf8(folder).c_str()));
}

TEST(ApplicationDataFolder, IsAnExistingFolderWithItsBackslash) {
  const std::string folder = ApplicationDataFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  const DWORD attributes = GetFileAttributesW(toolkit::WideFromUtf8(folder).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder;
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << folder;
}

TEST(FindSettingsLocation, AGivenPathIsUsedForReadingAndSaving) {
  const SettingsLocation location = FindSettingsLocation("C:\\screens\\lobby.ini");
  EXPECT_EQ(location.readPath, "C:\\screens\\lobby.ini");
  EXPECT_EQ(location.savePath, "C:\\screens\\lobby.ini");
  // Without one, a test's own folder is writable: the file beside the executable.
  const SettingsLocation beside = FindSettingsLocation("");
  EXPECT_EQ(beside.readPath, SettingsFilePath());
  EXPECT_EQ(beside.savePath, SettingsFilePath());
}

TEST(SettingsFilePath, IsBesideTheExecutable) {
  const std::string path = SettingsFilePath();
  const std::string name = "\\Gyrandel.ini";
  ASSERT_GT(path.size(), name.size());
  EXPECT_EQ(path.substr(path.size() - name.size()), name);
  const std::string exe = path.substr(0, path.size() - name.size() + 1) + "settings_file_test.exe";
  EXPECT_NE(GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES) << exe;
}

TEST(SettingsTimestamp, IsDateBlankTimeOnOneLine) {
  const std::string stamp = SettingsTimestamp();
  const std::size_t blank = stamp.find(' ');
  ASSERT_NE(blank, std::string::npos) << stamp;
  EXPECT_GT(blank, 0u) << stamp;
  EXPECT_LT(blank + 1, stamp.size()) << stamp;
  EXPECT_EQ(stamp.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << stamp;
  EXPECT_NE(stamp.find_first_of("0123456789"), std::string::npos) << stamp;
}

}  // namespace
}  // namespace gyrandel
