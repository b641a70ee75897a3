// The settings worker's thread against real files and against file systems that hang: what it
// hands over, what it keeps quiet about, that the asking thread never waits on a file call, that
// its wake-up carries nothing, and that stopping it leaves no thread or handle behind.
#include "platform/settings_worker.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings_file.h"
#include "tests/wine/driver/threads.h"
#include "tests/wine/toolkit/test_form.h"

namespace gyrandel {
namespace {

using namespace std::chrono_literals;
using toolkit::testing::PumpUntil;

constexpr UINT kWakeMessage = WM_APP + 5;
// Two checks and a read, with room for a busy machine.
constexpr auto kApplied = 10s;

using Kind = SettingsResult::Kind;

class SettingsWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::string(temp) + "gyrandel-worker-" + std::to_string(GetCurrentProcessId()) + "-" +
            info->name() + ".ini";
    form_.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message != kWakeMessage) return 0;
      EXPECT_EQ(wParam, 0u);
      EXPECT_EQ(lParam, 0);
      ++wakes_;
      if (worker_)
        for (SettingsResult& result : worker_->Take()) results_.push_back(std::move(result));
      return 0;
    };
  }
  void TearDown() override {
    worker_.reset();
    DeleteFileA(path_.c_str());
  }

  void Put(const std::string& text) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
  }
  void Start(std::shared_ptr<SettingsFiles> files = nullptr) {
    worker_ = std::make_unique<SettingsWorker>(form_.Handle(), kWakeMessage, path_, files);
    ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }, kApplied)) << "no start-up read";
    ASSERT_EQ(results_[0].kind, Kind::Started);
  }
  std::size_t Count(Kind kind) const {
    std::size_t n = 0;
    for (const SettingsResult& result : results_) n += result.kind == kind;
    return n;
  }

  toolkit::testing::TestForm form_;
  std::string path_;
  std::unique_ptr<SettingsWorker> worker_;
  std::vector<SettingsResult> results_;
  int wakes_ = 0;
};

TEST_F(SettingsWorkerTest, StartsWithTheGivenFileAndHandsOverAChangedFileWholeOnce) {
  Put("seconds=3\r\n");
  Start();
  EXPECT_EQ(results_[0].outcome, SettingsReadOutcome::Read);
  EXPECT_EQ(results_[0].text, "seconds=3\r\n");
  EXPECT_EQ(results_[0].location.readPath, path_);
  EXPECT_EQ(results_[0].location.savePath, path_);
  Put("seconds=1\r\nclassnames=0\r\n");
  ASSERT_TRUE(PumpUntil([&] { return results_.size() >= 2; }, kApplied)) << "no news of the change";
  EXPECT_EQ(results_[1].kind, Kind::Changed);
  EXPECT_EQ(results_[1].text, "seconds=1\r\nclassnames=0\r\n");
  EXPECT_EQ(results_[1].path, path_);
  PumpUntil([] { return false; }, 5s);
  EXPECT_EQ(results_.size(), 2u) << "the same change handed over again";
}

TEST_F(SettingsWorkerTest, ASaveIsWrittenAndNotReadBack) {
  Put("seconds=3\r\n");
  Start();
  worker_->Save(1, "seconds=6\r\n", false);
  ASSERT_TRUE(PumpUntil([&] { return results_.size() >= 2; }, kApplied)) << "no save outcome";
  EXPECT_EQ(results_[1].kind, Kind::Saved);
  EXPECT_EQ(results_[1].save, 1u);
  EXPECT_FALSE(results_[1].quiet);
  std::ifstream in(path_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "seconds=6\r\n");
  PumpUntil([] { return false; }, 6s);
  EXPECT_EQ(results_.size(), 2u) << "the own save was handed over as a change";
}

TEST_F(SettingsWorkerTest, ASaveAskedRightBeforeTheStopIsStillWritten) {
  Put("seconds=3\r\n");
  Start();
  // Save, then Exit at once.
  worker_->Save(1, "seconds=6\r\n", false);
  worker_.reset();
  std::ifstream in(path_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "seconds=6\r\n");
}

TEST_F(SettingsWorkerTest, AHeldFileIsReportedOnceAndHandedOverWhenReleased) {
  Put("seconds=3\r\n");
  Start();
  {
    HANDLE held = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string text = "seconds=5\r\n";
    DWORD written = 0;
    WriteFile(held, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    FlushFileBuffers(held);
    // Several checks while it is held.
    PumpUntil([] { return false; }, 7s);
    CloseHandle(held);
  }
  ASSERT_EQ(results_.size(), 2u) << "a held file reported more than once, or not at all";
  EXPECT_EQ(results_[1].kind, Kind::Unreadable);
  EXPECT_EQ(results_[1].lastError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(PumpUntil([&] { return results_.size() >= 3; }, kApplied)) << "not read once released";
  EXPECT_EQ(results_[2].kind, Kind::Changed);
  EXPECT_EQ(results_[2].text, "seconds=5\r\n");
}

TEST_F(SettingsWorkerTest, AFileLeftEndingInTheMiddleOfALineIsNotHandedOver) {
  Put("seconds=3\r\n");
  Start();
  // A writer that wrote a part, closed the file and comes back later.
  Put("seconds=1\r\nclassnames=1\r\nclassname0=TApplicat");
  PumpUntil([] { return false; }, 7s);
  EXPECT_EQ(Count(Kind::Changed), 0u) << "a half-written file was handed over";
  Put("seconds=1\r\nclassnames=1\r\nclassname0=TApplication,X\r\nexcludeminimized=no\r\n");
  ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Changed) == 1; }, kApplied));
  EXPECT_EQ(results_.back().text,
            "seconds=1\r\nclassnames=1\r\nclassname0=TApplication,X\r\nexcludeminimized=no\r\n");
}

TEST_F(SettingsWorkerTest, StoppingLeavesNoHandleBehind) {
  Put("seconds=3\r\n");
  DWORD before = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &before));
  for (int i = 0; i < 20; ++i) {
    SettingsWorker worker(form_.Handle(), kWakeMessage, path_);
    worker.WaitForResult(2s);
  }
  DWORD after = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &after));
  EXPECT_EQ(after, before);
}

// A file system whose calls hang, as those on an unreachable share do, until the test lets them
// go; reads find a small file, writes take `writeDelay`.
struct HangingFiles final : SettingsFiles {
  driver::Mutex mutex;
  driver::ConditionVariable changed;
  bool hangChecks = false;
  bool checkEntered = false;
  bool released = false;
  std::chrono::milliseconds writeDelay{0};
  std::string written;

  void Release() {
    const std::lock_guard<driver::Mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
  SettingsLocation Locate(const std::string& givenPath) override {
    return {givenPath, givenPath, false};
  }
  SettingsFileRead ReadOnce(const std::string&) override {
    SettingsFileRead read;
    read.outcome = SettingsReadOutcome::Read;
    read.text = "seconds=3\r\n";
    read.stamp = {1, 11};
    return read;
  }
  FileCheck Check(const std::string&, unsigned long& lastError) override {
    std::unique_lock<driver::Mutex> lock(mutex);
    if (!hangChecks) return {FileCheck::Kind::Found, {1, 11}};
    checkEntered = true;
    changed.notify_all();
    // A stop that waits for the call ends only here; the limit keeps it from hanging the test.
    changed.wait_for(lock, 40s, [&] { return released; });
    // Unreachable: news the window would be told of, were it not stopped.
    lastError = ERROR_BAD_NETPATH;
    return {FileCheck::Kind::Unreadable, {}};
  }
  bool Write(const std::string&, const std::string& bytes, bool, unsigned long&) override {
    Sleep(static_cast<DWORD>(writeDelay.count()));
    const std::lock_guard<driver::Mutex> lock(mutex);
    written = bytes;
    return true;
  }
  bool HeldByAnother(unsigned long) const override { return false; }
  bool Pause(unsigned ms) override {
    Sleep(ms);
    return true;
  }
};

TEST_F(SettingsWorkerTest, ASlowSaveNeverHoldsUpTheAskingThread) {
  const auto files = std::make_shared<HangingFiles>();
  files->writeDelay = 3s;
  Start(files);
  const auto asked = std::chrono::steady_clock::now();
  worker_->Save(1, "seconds=6\r\n", true);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 100ms) << "Save waited for the write";
  // The window keeps answering meanwhile.
  DWORD_PTR answer = 0;
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_NE(SendMessageTimeoutW(form_.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 200, &answer), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 200ms);
  ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Saved) == 1; }, kApplied));
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 2900ms);
  EXPECT_TRUE(results_.back().quiet);
  const std::lock_guard<driver::Mutex> lock(files->mutex);
  EXPECT_EQ(files->written, "seconds=6\r\n");
}

TEST_F(SettingsWorkerTest, AStopDuringAHungCheckReturnsAndTheCheckEndingLaterHandsOverNothing) {
  auto files = std::make_shared<HangingFiles>();
  const std::weak_ptr<HangingFiles> filesHeld = files;
  Start(files);
  {
    const std::lock_guard<driver::Mutex> lock(files->mutex);
    files->hangChecks = true;
  }
  {
    std::unique_lock<driver::Mutex> lock(files->mutex);
    ASSERT_TRUE(files->changed.wait_for(lock, kApplied, [&] { return files->checkEntered; }))
        << "the thread never checked the file";
  }
  const int wakesBefore = wakes_;
  const auto stopping = std::chrono::steady_clock::now();
  worker_.reset();
  const auto stopped = std::chrono::steady_clock::now() - stopping;
  EXPECT_LT(stopped, 15s) << "the stop waited for the hung check";

  HangingFiles& hanging = *files;
  // The test's own share goes; the thread's share keeps the file system alive while in use.
  files.reset();
  EXPECT_FALSE(filesHeld.expired()) << "the thread's state went with the worker while in use";
  hanging.Release();
  ASSERT_TRUE(PumpUntil([&] { return filesHeld.expired(); }, kApplied))
      << "the thread did not end once its check returned";
  PumpUntil([] { return false; }, 300ms);
  EXPECT_EQ(wakes_, wakesBefore) << "the thread woke the window after the stop";
}

}  // namespace
}  // namespace gyrandel
