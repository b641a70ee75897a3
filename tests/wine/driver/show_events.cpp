#include "tests/wine/driver/show_events.h"

#include <utility>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

namespace {

// The hook's callback has no context argument; one recorder at a time.
ShowRecorder* activeShowRecorder = nullptr;

}  // namespace

ShowRecorder::ShowRecorder(std::string cls) : cls_(std::move(cls)) {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  activeShowRecorder = this;
  thread_ = std::thread([this] { Run(); });
  WaitForSingleObject(ready_, 5000);
}

ShowRecorder::~ShowRecorder() {
  PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
  thread_.join();
  activeShowRecorder = nullptr;
  CloseHandle(ready_);
}

std::vector<HWND> ShowRecorder::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void ShowRecorder::Run() {
  threadId_ = GetCurrentThreadId();
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, EventProc, 0,
                                       0, WINEVENT_OUTOFCONTEXT);
  hooked_ = hook != nullptr;
  SetEvent(ready_);
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  if (hook != nullptr) UnhookWinEvent(hook);
}

void CALLBACK ShowRecorder::EventProc(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD,
                                      DWORD) {
  ShowRecorder* recorder = activeShowRecorder;
  if (recorder == nullptr || object != OBJID_WINDOW || window == nullptr) return;
  if (ClassName(window) != recorder->cls_) return;
  std::lock_guard lock(recorder->mutex_);
  recorder->shown_.push_back(window);
}

}  // namespace gyrandel::driver
