#include "ui/settings_watcher.h"

#include <utility>

namespace gyrandel {

namespace {

// The lock shared by the window and the thread. A slim lock of the system's own, for the same
// reason as the thread.
class Locked {
 public:
  explicit Locked(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~Locked() { Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  void Lock() {
    AcquireSRWLockExclusive(&lock_);
    held_ = true;
  }
  void Unlock() {
    if (held_) ReleaseSRWLockExclusive(&lock_);
    held_ = false;
  }

 private:
  SRWLOCK& lock_;
  bool held_ = true;
};

}  // namespace

// What the thread uses. It holds a share of it, so a thread left inside a hung call touches
// nothing freed when it comes back.
struct SettingsWatcher::State {
  State(HWND window, UINT message, std::string path, std::optional<FileStamp> applied,
        SettingsFileCalls calls)
      : window(window),
        message(message),
        calls(std::move(calls)),
        path(std::move(path)),
        watch(applied) {}

  const HWND window;
  const UINT message;
  const SettingsFileCalls calls;
  // Set to stop: ends the wait between checks at once.
  const toolkit::unique_handle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  SRWLOCK lock = SRWLOCK_INIT;
  bool stopping = false;
  std::string path;
  SettingsWatch watch;
  std::uint32_t saves = 0;
};

SettingsWatcher::SettingsWatcher(HWND window, UINT message, std::string path,
                                 std::optional<FileStamp> applied, SettingsFileCalls calls)
    // Not make_shared: without RTTI it brings a piece of the runtime of its own.
    : state_(new State(window, message, std::move(path), applied, std::move(calls))) {
  // Without an event or a thread the file is not watched: the settings in force stay, as they
  // would with an unreachable file.
  if (!state_->stop) return;
  auto share = std::make_unique<std::shared_ptr<State>>(state_);
  thread_.reset(CreateThread(nullptr, 0, Thread, share.get(), 0, nullptr));
  if (thread_) share.release();
}

SettingsWatcher::~SettingsWatcher() {
  {
    const Locked lock(state_->lock);
    state_->stopping = true;
  }
  if (!thread_) return;
  SetEvent(state_->stop.get());
  // A thread still inside a file-system call then is left to end alone: closing its handle does
  // not stop it, and its share keeps what it uses.
  WaitForSingleObject(thread_.get(), static_cast<DWORD>(kSettingsWatcherStopWait.count()));
}

DWORD WINAPI SettingsWatcher::Thread(void* share) {
  const std::unique_ptr<std::shared_ptr<State>> owned(static_cast<std::shared_ptr<State>*>(share));
  Run(**owned);
  return 0;
}

void SettingsWatcher::Saved(const std::string& path, const std::optional<FileStamp>& written) {
  const Locked lock(state_->lock);
  ++state_->saves;
  if (path != state_->path) {
    state_->path = path;
    state_->watch = SettingsWatch(written);
  } else if (written) {
    state_->watch.Saved(*written);
  }
}

bool SettingsWatcher::Current(const SettingsNews& news) const {
  const Locked lock(state_->lock);
  return news.saves == state_->saves && news.path == state_->path;
}

void SettingsWatcher::DiscardPosted(HWND window, UINT message) {
  MSG posted;
  while (PeekMessageW(&posted, window, message, message, PM_REMOVE)) TakeNews(posted.lParam);
}

void SettingsWatcher::Run(State& state) {
  // Wakes early only to stop.
  while (WaitForSingleObject(state.stop.get(), kSettingsCheckMs) == WAIT_TIMEOUT) {
    Locked lock(state.lock);
    if (state.stopping) return;
    try {
      const std::string path = state.path;
      const std::uint32_t saves = state.saves;
      // Only with the lock held and before a stop: the window discards news once it has
      // stopped the watcher, and none may come after that.
      auto post = [&](bool read, std::string text, unsigned long lastError) {
        if (state.stopping) return;
        auto news = std::make_unique<SettingsNews>(
            SettingsNews{path, read, std::move(text), lastError, saves});
        if (PostMessageW(state.window, state.message, 0, reinterpret_cast<LPARAM>(news.get())))
          news.release();
      };
      // The file system may take long on a share: never with the lock held.
      lock.Unlock();
      unsigned long lastError = 0;
      const FileCheck check = state.calls.check(path, lastError);
      lock.Lock();
      if (state.stopping) return;
      // A save moved the file meanwhile: the next check looks at the new one.
      if (path != state.path) continue;
      switch (state.watch.Checked(check)) {
        case SettingsWatch::Next::Wait:
          break;
        case SettingsWatch::Next::Report:
          post(false, {}, lastError);
          break;
        case SettingsWatch::Next::Read: {
          lock.Unlock();
          SettingsFileRead file = state.calls.read(path);
          lock.Lock();
          if (state.stopping) return;
          if (path != state.path) break;
          if (file.outcome == SettingsReadOutcome::Read) {
            if (state.watch.ReadSucceeded(file.stamp)) post(true, std::move(file.text), 0);
          } else if (state.watch.ReadFailed()) {
            post(false, {}, file.lastError);
          }
          break;
        }
      }
    } catch (...) {
      // Out of memory for a copy: the next check tries again (the lock goes with `lock`).
    }
  }
}

}  // namespace gyrandel
