// The log file on disk: where it lives, appending beside a viewer that holds it open, the roll-over
// file, a deleted file and a file that cannot be written.
#include "ui/event_log_file.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "toolkit/handles.h"

namespace gyrandel {
namespace {

// The process id keeps runs at the same time apart. The folder is named but not created, since the
// first test expects the store to do that.
std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"gyrandel_log_test_" + std::to_wstring(GetCurrentProcessId());
}

// Shares reading, writing and deleting, so it can look at the file while another handle is open.
// Returns at most 65536 bytes, and "(none)" for a file it cannot open, which differs from the
// empty text of an empty file.
std::string Contents(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(none)";
  const toolkit::unique_handle owner(file);
  std::string text(1 << 16, '\0');
  DWORD read = 0;
  ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  text.resize(read);
  return text;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class LogFileStoreTest : public testing::Test {
 protected:
  void TearDown() override {
    DeleteFileW(path.c_str());
    DeleteFileW(old.c_str());
    // Comes last because a folder must be empty to be removed.
    RemoveDirectoryW(folder.c_str());
  }
  // Members are initialised in the order they are declared, and each of the next ones is built
  // from one above it, so the order must stay.
  const std::wstring folder = TempFolder();
  const std::wstring path = folder + L"\\Gyrandel.log";
  const std::wstring old = path + L".old";
  ui::LogFileStore store{path};
};

TEST(LogFilePath, IsInTheLocalApplicationDataFolder) {
  PWSTR known = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)));
  const std::wstring expected = std::wstring(known) + L"\\Gyrandel\\Gyrandel.log";
  // The shell allocated this string and the caller frees it, after the copy above is made.
  CoTaskMemFree(known);
  EXPECT_TRUE(ui::LogFilePath() == expected);
}

TEST_F(LogFileStoreTest, TheFirstLineCreatesTheFolderAndTheFile) {
  ASSERT_FALSE(Exists(folder));
  // A missing file has no size, which is kept apart from a size of 0.
  EXPECT_FALSE(store.Size().has_value());
  EXPECT_TRUE(store.Append("one\r\n"));
  EXPECT_TRUE(store.Append("two\r\n"));
  EXPECT_EQ(Contents(path), "one\r\ntwo\r\n");
  // Two lines of three letters plus \r\n make 2 * 5 = 10 bytes.
  EXPECT_EQ(store.Size(), 10u);
}

TEST_F(LogFileStoreTest, LinesGoOnWhileAViewerHoldsTheFileOpen) {
  ASSERT_TRUE(store.Append("one\r\n"));
  // As a text viewer opens a file it shows: reading, sharing reads and writes.
  HANDLE viewer = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  const toolkit::unique_handle owner(viewer);
  // Succeeds only while the viewer shares writing; the locking tests below open the file without
  // that.
  EXPECT_TRUE(store.Append("two\r\n"));
  EXPECT_EQ(Contents(path), "one\r\ntwo\r\n");
}

TEST_F(LogFileStoreTest, RollOverReplacesTheOlderFileAndANewFileBegins) {
  ASSERT_TRUE(store.Append("first\r\n"));
  ASSERT_TRUE(store.RollOver());
  // Rolling over moves the file away and creates no new one; that is left to the next Append.
  EXPECT_FALSE(Exists(path));
  ASSERT_TRUE(store.Append("second\r\n"));
  ASSERT_TRUE(store.RollOver());
  ASSERT_TRUE(store.Append("third\r\n"));
  // One older file is kept: the second roll-over replaces "first" with "second".
  EXPECT_EQ(Contents(old), "second\r\n");
  EXPECT_EQ(Contents(path), "third\r\n");
}

TEST_F(LogFileStoreTest, ADeletedFileIsBegunAgain) {
  ASSERT_TRUE(store.Append("one\r\n"));
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  // The store has already written once, so this shows it does not rely on the file still being
  // there.
  EXPECT_TRUE(store.Append("two\r\n"));
  EXPECT_EQ(Contents(path), "two\r\n");
}

TEST_F(LogFileStoreTest, AFileThatCannotBeWrittenFailsQuietlyAndTheNextLineTriesAgain) {
  ASSERT_TRUE(store.Append("one\r\n"));
  // Held without sharing writes, as another program may lock it.
  HANDLE locker = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(locker, INVALID_HANDLE_VALUE);
  {
    // The inner scope closes the lock before the next Append, which would otherwise fail as well.
    const toolkit::unique_handle owner(locker);
    EXPECT_FALSE(store.Append("lost\r\n"));
  }
  EXPECT_TRUE(store.Append("three\r\n"));
  // A refused line is dropped, not held back and written later.
  EXPECT_EQ(Contents(path), "one\r\nthree\r\n");
}

TEST_F(LogFileStoreTest, ThroughTheFileLogAFailingFileLosesOnlyItsLines) {
  // The fixed clock makes the stamps predictable, so the whole file can be compared.
  FileLog log{store, [] { return LocalTime{2026, 1, 2, 3, 4, 5}; }};
  log.Record("start", "");
  HANDLE locker = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(locker, INVALID_HANDLE_VALUE);
  {
    const toolkit::unique_handle owner(locker);
    log.Record("error", "lost");
  }
  log.Record("end", "");
  // An empty detail adds no trailing space after the event name, and the line recorded under the
  // lock is absent while logging carries on.
  EXPECT_EQ(Contents(path), "2026-01-02 03:04:05 start\r\n2026-01-02 03:04:05 end\r\n");
}

}  // namespace
}  // namespace gyrandel
