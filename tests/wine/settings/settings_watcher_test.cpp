// The watcher thread against real files: what it posts to a window, what it keeps quiet about,
// that stopping it leaves no thread or handle behind, and that a hung file call does not hold up
// the stop.
#include "ui/settings_watcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/wine/driver/threads.h"
#include "tests/wine/toolkit/test_form.h"
#include "ui/settings_file.h"

namespace gyrandel {
namespace {

using namespace std::chrono_literals;
using toolkit::testing::PumpUntil;

constexpr UINT kNewsMessage = WM_APP + 5;
// Two checks and a read, with room for a busy machine.
constexpr auto kApplied = 10s;

class SettingsWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::string(temp) + "gyrandel-watch-" + std::to_string(GetCurrentProcessId()) + "-" +
            info->name() + ".ini";
    form_.onMessage = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
      if (message == kNewsMessage) news_.push_back(*SettingsWatcher::TakeNews(lParam));
      return 0;
    };
  }
  void TearDown() override { DeleteFileA(path_.c_str()); }

  void Put(const std::string& text) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
  }
  std::optional<FileStamp> Stamp() const {
    unsigned long error = 0;
    const FileCheck check = CheckSettingsFile(path_, error);
    if (check.kind != FileCheck::Kind::Found) return std::nullopt;
    return check.stamp;
  }
  std::unique_ptr<SettingsWatcher> Watch(SettingsFileCalls calls = {}) {
    return std::make_unique<SettingsWatcher>(form_.Handle(), kNewsMessage, path_, Stamp(),
                                             std::move(calls));
  }

  toolkit::testing::TestForm form_;
  std::string path_;
  std::vector<SettingsNews> news_;
};

TEST_F(SettingsWatcherTest, PostsAChangedFileWholeOnce) {
  Put("seconds=3\r\n");
  const auto watcher = Watch();
  Put("seconds=1\r\nclassnames=0\r\n");
  ASSERT_TRUE(PumpUntil([&] { return !news_.empty(); }, kApplied)) << "no news of the change";
  EXPECT_TRUE(news_[0].read);
  EXPECT_EQ(news_[0].text, "seconds=1\r\nclassnames=0\r\n");
  EXPECT_EQ(news_[0].path, path_);
  EXPECT_TRUE(watcher->Current(news_[0]));
  PumpUntil([] { return false; }, 5s);
  EXPECT_EQ(news_.size(), 1u) << "the same change posted again";
}

TEST_F(SettingsWatcherTest, TheWindowsOwnSaveIsNoNewsAndMakesEarlierNewsStale) {
  Put("seconds=3\r\n");
  const auto watcher = Watch();
  const SettingsNews before{path_, true, "seconds=3\r\n", 0, 0};
  ASSERT_TRUE(watcher->Current(before));
  unsigned long error = 0;
  ASSERT_TRUE(WriteSettingsFile(path_, "seconds=6\r\n", error)) << error;
  watcher->Saved(path_, Stamp());
  EXPECT_FALSE(watcher->Current(before)) << "news read before the save still counts";
  PumpUntil([] { return false; }, 6s);
  EXPECT_TRUE(news_.empty()) << "the own save was posted";
}

TEST_F(SettingsWatcherTest, AHeldFileIsReportedOnceAndPostedWhenReleased) {
  Put("seconds=3\r\n");
  const auto watcher = Watch();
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
  ASSERT_EQ(news_.size(), 1u) << "a held file reported more than once, or not at all";
  EXPECT_FALSE(news_[0].read);
  EXPECT_EQ(news_[0].lastError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(PumpUntil([&] { return news_.size() >= 2; }, kApplied)) << "not read once released";
  EXPECT_TRUE(news_[1].read);
  EXPECT_EQ(news_[1].text, "seconds=5\r\n");
}

TEST_F(SettingsWatcherTest, StoppingLeavesNoHandleAndNoNewsBehind) {
  Put("seconds=3\r\n");
  DWORD before = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &before));
  for (int i = 0; i < 20; ++i) Watch().reset();
  // News posted and never taken: DiscardPosted takes it from the queue.
  PostMessageW(form_.Handle(), kNewsMessage, 0,
               reinterpret_cast<LPARAM>(new SettingsNews{path_, true, "x", 0, 0}));
  SettingsWatcher::DiscardPosted(form_.Handle(), kNewsMessage);
  MSG left;
  EXPECT_FALSE(PeekMessageW(&left, form_.Handle(), kNewsMessage, kNewsMessage, PM_NOREMOVE));
  DWORD after = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &after));
  EXPECT_EQ(after, before);
}

// A file check that hangs, as one on an unreachable share does, until the test lets it go.
struct HungCheck {
  driver::Mutex mutex;
  driver::ConditionVariable changed;
  bool entered = false;
  bool released = false;

  void Release() {
    const std::lock_guard<driver::Mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
};

TEST_F(SettingsWatcherTest, AStopDuringAHungCheckReturnsAndTheCheckEndingLaterPostsNothing) {
  Put("seconds=3\r\n");
  const auto hung = std::make_shared<HungCheck>();
  // Goes with the thread's copy of the calls: expired once nothing can run them any more.
  auto callsAlive = std::make_shared<int>();
  const std::weak_ptr<int> callsHeld = callsAlive;
  SettingsFileCalls calls;
  calls.check = [hung, callsAlive](const std::string&, unsigned long& lastError) {
    std::unique_lock<driver::Mutex> lock(hung->mutex);
    hung->entered = true;
    hung->changed.notify_all();
    // A stop that waits for the call ends only here; the limit keeps it from hanging the test.
    hung->changed.wait_for(lock, 40s, [&] { return hung->released; });
    // Unreachable: news the window would be told of, were it not stopped.
    lastError = ERROR_BAD_NETPATH;
    return FileCheck{FileCheck::Kind::Unreadable, {}};
  };
  callsAlive.reset();
  auto watcher = Watch(std::move(calls));
  {
    std::unique_lock<driver::Mutex> lock(hung->mutex);
    ASSERT_TRUE(hung->changed.wait_for(lock, kApplied, [&] { return hung->entered; }))
        << "the thread never checked the file";
  }
  const auto stopping = std::chrono::steady_clock::now();
  watcher.reset();
  const auto stopped = std::chrono::steady_clock::now() - stopping;
  EXPECT_LT(stopped, 15s) << "the stop waited for the hung check";
  EXPECT_FALSE(callsHeld.expired()) << "the thread's state went with the watcher while in use";

  hung->Release();
  ASSERT_TRUE(PumpUntil([&] { return callsHeld.expired(); }, kApplied))
      << "the thread did not end once its check returned";
  MSG left;
  EXPECT_FALSE(PeekMessageW(&left, form_.Handle(), kNewsMessage, kNewsMessage, PM_NOREMOVE))
      << "the thread posted after the stop";
  EXPECT_TRUE(news_.empty()) << "the thread posted after the stop";
}

}  // namespace
}  // namespace gyrandel
