// The log file on disk: where it lives, appending beside a viewer that holds it open, the roll-over
// file, a deleted file and a file that cannot be written.
#include "platform/event_log_file.h"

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
    RemoveDirectoryW(old.c_str());
    RemoveDirectoryW(folder.c_str());
  }
  const std::wstring folder = TempFolder();
  const std::wstring path = folder + L"\\Gyrandel.log";
  const std::wstring old = path + L".old";
  platform::LogFileStore store{path};
};

TEST(LogFilePath, IsInTheLocalApplicationDataFolder) {
  PWSTR known = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)));
  const std::wstring expected = std::wstring(known) + L"\\Gyrandel\\Gyrandel.log";
  CoTaskMemFree(known);
  EXPECT_TRUE(platform::LogFilePath() == expected);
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
  std::string reason;
  ASSERT_TRUE(store.Append("first\r\n"));
  ASSERT_TRUE(store.RollOver(reason));
  EXPECT_FALSE(Exists(path));
  ASSERT_TRUE(store.Append("second\r\n"));
  ASSERT_TRUE(store.RollOver(reason));
  ASSERT_TRUE(store.Append("third\r\n"));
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

// Ways the roll-over rename fails on a real file system: the log stays bounded all the same.
struct HeldCase {
  const char* name;
  bool oldIsAFolder;
  DWORD viewerSharing;  // 0: no viewer holds the log
  bool emptied;         // else: lines stop until the file can be rolled or emptied
};

class LogFileBoundTest : public LogFileStoreTest,
                         public testing::WithParamInterface<HeldCase> {};

TEST_P(LogFileBoundTest, TheLogStaysBoundedWhenItCannotBeRolledOver) {
  const HeldCase& c = GetParam();
  const LocalTime time{2026, 1, 2, 3, 4, 5};
  const std::uint64_t limit = 200;
  ASSERT_TRUE(store.Append(std::string(190, 'x') + "\r\n"));
  if (c.oldIsAFolder) {
    ASSERT_TRUE(CreateDirectoryW(old.c_str(), nullptr));
  }
  toolkit::unique_handle viewer;
  if (c.viewerSharing != 0) {
    viewer.reset(CreateFileW(path.c_str(), GENERIC_READ, c.viewerSharing, nullptr, OPEN_EXISTING,
                             0, nullptr));
    ASSERT_NE(viewer.get(), nullptr);
    ASSERT_NE(viewer.get(), INVALID_HANDLE_VALUE);
  }
  {
    FileLog log{store, [time] { return time; }, limit};
    for (int i = 0; i < 50; ++i) {
      log.Record("line", std::to_string(i));
      ASSERT_LE(store.Size().value_or(0), 400u) << "after line " << i;
    }
  }
  const std::string text = Contents(path);
  if (c.emptied) {
    const std::string prefix = "2026-01-02 03:04:05 error: Gyrandel.log could not be renamed to "
                               "Gyrandel.log.old and was emptied: ";
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    // The system's reason, then the lines since.
    EXPECT_GT(text.find("\r\n"), prefix.size() + 3) << text;
    EXPECT_NE(text.find("line: 49\r\n"), std::string::npos) << text;
  } else {
    EXPECT_EQ(text, std::string(190, 'x') + "\r\n") << "lines went on";
  }
  // Once the viewer lets go, lines go on, the roll-over included.
  viewer.reset();
  RemoveDirectoryW(old.c_str());
  {
    FileLog log{store, [time] { return time; }, limit};
    for (int i = 0; i < 20; ++i) log.Record("after", std::to_string(i));
  }
  EXPECT_TRUE(Exists(old));
  EXPECT_NE(Contents(path).find("after: 19\r\n"), std::string::npos) << Contents(path);
}

INSTANTIATE_TEST_SUITE_P(
    RenameFails, LogFileBoundTest,
    testing::Values(HeldCase{"OldIsAFolder", true, 0, true},
                    // As a viewer opens a file it shows, without letting it be renamed.
                    HeldCase{"HeldWithoutDeleteSharing", false, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             true},
                    HeldCase{"HeldWithoutWriteSharing", false, FILE_SHARE_READ, false}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gyrandel
