#pragma once
// Which windows of a class were ever shown: an out-of-context WinEvent hook on its own thread sees
// every show, even one that a hide follows before any poll could look.
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gyrandel::driver {

class ShowRecorder {
 public:
  // Records the top-level windows of class `cls`, of any process, that are shown from now on.
  explicit ShowRecorder(std::string cls);
  ShowRecorder(const ShowRecorder&) = delete;
  ShowRecorder& operator=(const ShowRecorder&) = delete;
  ~ShowRecorder();

  bool Hooked() const { return hooked_; }
  std::vector<HWND> Shown() const;

 private:
  static void CALLBACK EventProc(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                 LONG child, DWORD thread, DWORD time);
  void Run();

  std::string cls_;
  mutable std::mutex mutex_;
  std::vector<HWND> shown_;
  std::thread thread_;
  DWORD threadId_ = 0;
  HANDLE ready_ = nullptr;
  bool hooked_ = false;
};

}  // namespace gyrandel::driver
