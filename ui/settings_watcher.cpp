#include "ui/settings_watcher.h"

#include <system_error>
#include <utility>

#include "ui/settings_file.h"

namespace gyrandel {

namespace {

[[noreturn]] void ThrowLastError(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

}  // namespace

SettingsWatcher::SettingsWatcher(HWND window, UINT message, std::string path,
                                 std::optional<FileStamp> applied)
    : window_(window),
      message_(message),
      path_(std::move(path)),
      watch_(applied),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!stop_) ThrowLastError("CreateEvent");
  thread_.reset(CreateThread(nullptr, 0, ThreadStart, this, 0, nullptr));
  if (!thread_) ThrowLastError("CreateThread");
}

SettingsWatcher::~SettingsWatcher() {
  SetEvent(stop_.get());
  // Joined here, before the members it uses go.
  WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI SettingsWatcher::ThreadStart(void* watcher) {
  static_cast<SettingsWatcher*>(watcher)->Run();
  return 0;
}

void SettingsWatcher::Saved(const std::string& path, const std::optional<FileStamp>& written) {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++saves_;
  if (path != path_) {
    path_ = path;
    watch_ = SettingsWatch(written);
  } else if (written) {
    watch_.Saved(*written);
  }
}

bool SettingsWatcher::Current(const SettingsNews& news) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return news.saves == saves_ && news.path == path_;
}

void SettingsWatcher::DiscardPosted(HWND window, UINT message) {
  MSG posted;
  while (PeekMessageW(&posted, window, message, message, PM_REMOVE)) TakeNews(posted.lParam);
}

void SettingsWatcher::Post(std::unique_ptr<SettingsNews> news) {
  if (PostMessageW(window_, message_, 0, reinterpret_cast<LPARAM>(news.get()))) news.release();
}

void SettingsWatcher::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Wakes early only to stop.
    lock.unlock();
    const bool stop = WaitForSingleObject(stop_.get(), kSettingsCheckMs) == WAIT_OBJECT_0;
    lock.lock();
    if (stop) return;
    try {
      const std::string path = path_;
      const std::uint32_t saves = saves_;
      auto post = [&](bool read, std::string text, unsigned long lastError) {
        Post(std::make_unique<SettingsNews>(
            SettingsNews{path, read, std::move(text), lastError, saves}));
      };
      // The file system may take long on a share: never with the lock held.
      lock.unlock();
      unsigned long lastError = 0;
      const FileCheck check = CheckSettingsFile(path, lastError);
      lock.lock();
      // A save moved the file meanwhile: the next check looks at the new one.
      if (path != path_) continue;
      switch (watch_.Checked(check)) {
        case SettingsWatch::Next::Wait:
          break;
        case SettingsWatch::Next::Report:
          post(false, {}, lastError);
          break;
        case SettingsWatch::Next::Read: {
          lock.unlock();
          SettingsFileRead file = ReadSettingsFileOnce(path);
          lock.lock();
          if (path != path_) break;
          if (file.outcome == SettingsReadOutcome::Read) {
            if (watch_.ReadSucceeded(file.stamp)) post(true, std::move(file.text), 0);
          } else if (watch_.ReadFailed()) {
            post(false, {}, file.lastError);
          }
          break;
        }
      }
    } catch (...) {
      // Out of memory for a copy: the next check tries again.
      if (!lock.owns_lock()) lock.lock();
    }
  }
}

}  // namespace gyrandel
