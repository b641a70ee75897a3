#include "tests/wine/driver/show_events.h"

#include <algorithm>
#include <utility>

#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

ShowRecorder::ShowRecorder(std::string cls) : cls_(std::move(cls)) {
  thread_ = Thread([this] {
    while (!stop_) {
      for (HWND w = FindWindowExA(nullptr, nullptr, cls_.c_str(), nullptr); w != nullptr;
           w = FindWindowExA(nullptr, w, cls_.c_str(), nullptr)) {
        if (!IsWindowVisible(w)) continue;
        std::lock_guard lock(mutex_);
        if (std::find(shown_.begin(), shown_.end(), w) == shown_.end()) shown_.push_back(w);
      }
    }
  });
}

ShowRecorder::~ShowRecorder() { Stop(); }

void ShowRecorder::Stop() {
  stop_ = true;
  if (thread_.Joinable()) thread_.Join();
}

std::vector<HWND> ShowRecorder::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

}  // namespace gyrandel::driver
