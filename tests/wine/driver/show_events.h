#pragma once
// Which windows of a class were ever seen shown. Under Wine a WinEvent hook gets no shows of other
// processes, so a thread of its own looks without pause: a window shown and hidden again within a
// few milliseconds is still seen.
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

class ShowRecorder {
 public:
  // Records the top-level windows of class `cls`, of any process, seen visible from now on.
  explicit ShowRecorder(std::string cls);
  ShowRecorder(const ShowRecorder&) = delete;
  ShowRecorder& operator=(const ShowRecorder&) = delete;
  ~ShowRecorder();

  // Stops looking; what was seen stays.
  void Stop();
  std::vector<HWND> Shown() const;

 private:
  std::string cls_;
  mutable Mutex mutex_;
  std::vector<HWND> shown_;
  std::atomic<bool> stop_{false};
  Thread thread_;
};

}  // namespace gyrandel::driver
