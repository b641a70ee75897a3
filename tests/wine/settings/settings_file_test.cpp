#include "ui/settings_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
      DeleteFileA(file.c_str());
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

  void Put(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
  std::string path_;
};

const std::vector<std::string> kOnlyTheSettingsFile = {"Gyrandel.ini"};

TEST_F(SettingsFileTest, WritesAndReadsBackByteForByte) {
  const std::string text = kOldText + std::string("caf\xE9\0\r\n", 7);
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path_, text, error)) << error;
  EXPECT_EQ(Contents(), text);
  EXPECT_EQ(ReadSettingsFile(path_), text);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
}

TEST_F(SettingsFileTest, ReplacesALongerFileCompletely) {
  Put(kOldText);
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path_, kNewText, error)) << error;
  EXPECT_EQ(Contents(), kNewText);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
}

TEST_F(SettingsFileTest, AMissingFileReadsAsNothing) {
  EXPECT_EQ(ReadSettingsFile(path_), std::nullopt);
  Put("");
  EXPECT_EQ(ReadSettingsFile(path_), std::string());
}

TEST_F(SettingsFileTest, AnOversizedFileIsReadUpToTheLimit) {
  Put(std::string(kMaxSettingsFileBytes + 100, 'a'));
  const std::optional<std::string> read = ReadSettingsFile(path_);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), kMaxSettingsFileBytes);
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

// Another program holding the file open makes the final replace fail after the new text has been
// written in full: the old file must survive and the new text must not be left lying around.
TEST_F(SettingsFileTest, AFailedReplaceKeepsTheOldFile) {
  Put(kOldText);
  const HANDLE lock = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE) << GetLastError();
  unsigned long error = 0;
  const bool written = WriteSettingsFile(path_, kNewText, error);
  EXPECT_EQ(ReadSettingsFile(path_), std::nullopt) << "a file locked for reading reads as missing";
  CloseHandle(lock);
  EXPECT_FALSE(written);
  EXPECT_NE(error, 0u);
  EXPECT_EQ(Contents(), kOldText);
  EXPECT_EQ(Files(), kOnlyTheSettingsFile);
}

TEST_F(SettingsFileTest, AMissingFolderFailsWithTheSystemError) {
  const std::string path = dir_ + "absent\\Gyrandel.ini";
  unsigned long error = 0;
  EXPECT_FALSE(WriteSettingsFile(path, kNewText, error));
  EXPECT_NE(error, 0u);
  EXPECT_TRUE(Files().empty());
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
