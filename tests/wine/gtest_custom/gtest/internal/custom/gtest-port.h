#pragma once
// GoogleTest's own hook for embedders, found before its empty default. The toolchain's thread
// model has no std::mutex or std::condition_variable, which gtest's Notification is built on;
// this one waits on a flag instead. gtest uses it only to start the threads of its own
// self-tests, so a short sleep between looks costs nothing. Its locks and thread-local results
// are its Win32 ones either way.
#include <atomic>
#include <chrono>
#include <thread>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true, std::memory_order_release); }
  void WaitForNotification() {
    while (!notified_.load(std::memory_order_acquire)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
