#pragma once
// Watches this process's message boxes from a thread of its own while the test thread is held in
// a box's modal loop: how many are open at once, who owns them, and presses OK on each one once
// it has been open for a while.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/wine/driver/threads.h"

namespace gyrandel::toolkit::testing {

class BoxWatcher {
 public:
  // answerAfter: how long a box stays open before OK is pressed on it.
  explicit BoxWatcher(std::chrono::milliseconds answerAfter) : answerAfter_(answerAfter) {
    thread_ = driver::Thread([this] { Run(); });
  }
  ~BoxWatcher() { Stop(); }
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  // Stops watching; boxes still open are answered first.
  void Stop() {
    stop_ = true;
    if (thread_.Joinable()) thread_.Join();
  }

  int MostAtOnce() const { return mostAtOnce_; }
  int BoxesSeen() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(owners_.size());
  }
  std::vector<HWND> Owners() const {
    std::lock_guard lock(mutex_);
    return owners_;
  }
  std::string LastText() const {
    std::lock_guard lock(mutex_);
    return lastText_;
  }

  static std::vector<HWND> OpenBoxes() {
    std::vector<HWND> boxes;
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
  }

 private:
  static BOOL CALLBACK Collect(HWND window, LPARAM boxes) {
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (std::string(cls) == "#32770" && pid == GetCurrentProcessId() && IsWindowVisible(window))
      reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
    return TRUE;
  }

  void Run() {
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<HWND, Clock::time_point>> first;
    for (;;) {
      const auto boxes = OpenBoxes();
      mostAtOnce_ = std::max(mostAtOnce_.load(), static_cast<int>(boxes.size()));
      const auto now = Clock::now();
      std::erase_if(first, [&boxes](auto& f) { return std::find(boxes.begin(), boxes.end(), f.first) == boxes.end(); });
      for (HWND box : boxes) {
        auto found = std::find_if(first.begin(), first.end(), [box](auto& f) { return f.first == box; });
        if (found == first.end()) {
          first.emplace_back(box, now);
          char text[256] = {};
          GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
          std::lock_guard lock(mutex_);
          owners_.push_back(GetWindow(box, GW_OWNER));
          lastText_ = text;
          continue;
        }
        // Boxes piled on one another are all answered at once, so that a test fails rather than hangs.
        if (stop_ || boxes.size() > 1 || now - found->second >= answerAfter_) {
          PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        }
      }
      if (stop_ && boxes.empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::chrono::milliseconds answerAfter_;
  std::atomic<bool> stop_{false};
  std::atomic<int> mostAtOnce_{0};
  mutable driver::Mutex mutex_;
  std::vector<HWND> owners_;
  std::string lastText_;
  driver::Thread thread_;
};

}  // namespace gyrandel::toolkit::testing
