#include "ui/settings_watcher.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace gyrandel {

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
  std::mutex mutex;
  // Both ways: the watcher asks to stop, the thread says it is done.
  std::condition_variable changed;
  bool stopping = false;
  bool finished = false;
  std::string path;
  SettingsWatch watch;
  std::uint32_t saves = 0;
};

SettingsWatcher::SettingsWatcher(HWND window, UINT message, std::string path,
                                 std::optional<FileStamp> applied, SettingsFileCalls calls)
    : state_(std::make_shared<State>(window, message, std::move(path), applied, std::move(calls))),
      thread_([state = state_] {
        Run(*state);
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->changed.notify_all();
      }) {}

SettingsWatcher::~SettingsWatcher() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stopping = true;
  state_->changed.notify_all();
  const bool finished =
      state_->changed.wait_for(lock, kSettingsWatcherStopWait, [&] { return state_->finished; });
  lock.unlock();
  // A finished thread only has its return left.
  if (finished) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void SettingsWatcher::Saved(const std::string& path, const std::optional<FileStamp>& written) {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  ++state_->saves;
  if (path != state_->path) {
    state_->path = path;
    state_->watch = SettingsWatch(written);
  } else if (written) {
    state_->watch.Saved(*written);
  }
}

bool SettingsWatcher::Current(const SettingsNews& news) const {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return news.saves == state_->saves && news.path == state_->path;
}

void SettingsWatcher::DiscardPosted(HWND window, UINT message) {
  MSG posted;
  while (PeekMessageW(&posted, window, message, message, PM_REMOVE)) TakeNews(posted.lParam);
}

void SettingsWatcher::Run(State& state) {
  std::unique_lock<std::mutex> lock(state.mutex);
  for (;;) {
    // Wakes early only to stop.
    state.changed.wait_for(lock, std::chrono::milliseconds(kSettingsCheckMs),
                           [&] { return state.stopping; });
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
      lock.unlock();
      unsigned long lastError = 0;
      const FileCheck check = state.calls.check(path, lastError);
      lock.lock();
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
          lock.unlock();
          SettingsFileRead file = state.calls.read(path);
          lock.lock();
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
      // Out of memory for a copy: the next check tries again.
      if (!lock.owns_lock()) lock.lock();
    }
  }
}

}  // namespace gyrandel
