// A whole file read with the kernel's calls: every byte as it is on disk, at most the limit,
// nothing for a file that is not there, and paths outside the system code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "toolkit/wide_text.h"

namespace gyrandel::platform {
using toolkit::Utf8FromWide;
using toolkit::WideFromUtf8;
namespace {

// A fresh folder under the temp folder whose name holds characters of no single code page.
class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = Utf8FromWide(temp) + "Pr\xC3\xBC" "fung \xE7\x9B\xA3\xE8\xA6\x96 " +
              std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder_).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    for (const std::string& file : written_) DeleteFileW(WideFromUtf8(file).c_str());
    RemoveDirectoryW(WideFromUtf8(folder_).c_str());
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "\\" + name;
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD done = 0;
    if (!bytes.empty()) ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
    written_.push_back(path);
    return path;
  }

  std::string folder_;
  std::vector<std::string> written_;
};

TEST_F(FileBytesTest, ReadsTheBytesUpToTheLimit) {
  const char kBinary[] = "<p>a\r\nb\0c\xFF\xFE\xEF\xBB\xBF</p>\n";
  const std::string binary(kBinary, sizeof kBinary - 1);
  const std::string big(3 << 20, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {"empty.htm", "", 100, ""},
      {"binary.htm", binary, 100, binary},  // CR LF, NUL and high bytes untouched
      {"exact.htm", "12345", 5, "12345"},
      {"cut.htm", "12345", 3, "123"},
      {"big.htm", big, 4u << 20, big},  // more than one read of the loop
      {"big cut.htm", big, (2u << 20) + 1, big.substr(0, (2u << 20) + 1)},
      {"\xC3\xA4rger \xE7\x9B\xA3.htm", "<h1>\xC3\xA4</h1>", 100, "<h1>\xC3\xA4</h1>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadFileBytes(Write(c.name, c.bytes), c.limit);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), c.expected.size());
    EXPECT_TRUE(*read == c.expected);
  }
}

TEST_F(FileBytesTest, NothingForAFileThatIsNotThere) {
  EXPECT_EQ(ReadFileBytes(folder_ + "\\missing.htm", 100), std::nullopt);
  EXPECT_EQ(ReadFileBytes(folder_, 100), std::nullopt) << "a folder is not a file";
}

TEST_F(FileBytesTest, ReadsAFileAnotherProgramHasOpenForWriting) {
  const std::string path = Write("open.htm", "<p>kept</p>");
  const HANDLE writer =
      CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadFileBytes(path, 100), std::optional<std::string>("<p>kept</p>"));
  CloseHandle(writer);
}

}  // namespace
}  // namespace gyrandel::platform
