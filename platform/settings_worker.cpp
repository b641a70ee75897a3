#include "platform/settings_worker.h"

#include <deque>
#include <utility>

#include "platform/settings_file.h"

namespace gyrandel {

namespace {

// The lock shared by the window and the thread. A slim lock of the system's own, for the same
// reason as the thread.
class Locked {
 public:
  explicit Locked(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~Locked() { ReleaseSRWLockExclusive(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SRWLOCK& lock_;
};

struct SaveRequest {
  std::uint32_t save = 0;
  std::string bytes;
  bool quiet = false;
};

}  // namespace

// What the thread uses. It holds a share of it, so a thread left inside a hung call touches
// nothing freed when it comes back.
struct SettingsWorker::State {
  State(HWND window, UINT message, std::string givenPath, std::shared_ptr<SettingsFiles> given)
      : window(window),
        message(message),
        givenPath(std::move(givenPath)),
        files(given ? std::move(given)
                    : std::shared_ptr<SettingsFiles>(new Win32SettingsFiles(stop.get()))),
        jobs(*files) {}

  const HWND window;
  const UINT message;
  const std::string givenPath;
  // Set to stop: ends every wait of the thread at once.
  const toolkit::unique_handle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  // Set when a request comes.
  const toolkit::unique_handle asked{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  // Set while results wait to be taken.
  const toolkit::unique_handle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  const std::shared_ptr<SettingsFiles> files;
  // The thread's alone.
  SettingsJobs jobs;

  SRWLOCK lock = SRWLOCK_INIT;
  bool stopping = false;
  std::deque<SaveRequest> requests;
  std::vector<SettingsResult> results;

  bool Stopping() {
    const Locked locked(lock);
    return stopping;
  }
  void Hand(SettingsResult result) {
    {
      const Locked locked(lock);
      // The window no longer takes anything once it has stopped the worker.
      if (stopping) return;
      results.push_back(std::move(result));
      SetEvent(ready.get());
    }
    // Only a wake-up: the window takes the results from the queue.
    PostMessageW(window, message, 0, 0);
  }
};

SettingsWorker::SettingsWorker(HWND window, UINT wakeMessage, std::string givenPath,
                               std::shared_ptr<SettingsFiles> files)
    // Not make_shared: without RTTI it brings a piece of the runtime of its own.
    : state_(new State(window, wakeMessage, std::move(givenPath), std::move(files))) {
  // Without its events or a thread nothing is read or saved: the defaults stay, as they would
  // with an unreachable file.
  if (!state_->stop || !state_->asked || !state_->ready) return;
  auto share = std::make_unique<std::shared_ptr<State>>(state_);
  thread_.reset(CreateThread(nullptr, 0, Thread, share.get(), 0, nullptr));
  if (thread_) share.release();
}

SettingsWorker::~SettingsWorker() {
  {
    const Locked lock(state_->lock);
    state_->stopping = true;
  }
  if (!thread_) return;
  SetEvent(state_->stop.get());
  // A thread still inside a file-system call then is left to end alone: closing its handle does
  // not stop it, and its share keeps what it uses.
  WaitForSingleObject(thread_.get(), static_cast<DWORD>(kSettingsWorkerStopWait.count()));
}

void SettingsWorker::Save(std::uint32_t save, std::string bytes, bool quiet) {
  {
    const Locked lock(state_->lock);
    state_->requests.push_back({save, std::move(bytes), quiet});
  }
  SetEvent(state_->asked.get());
}

std::vector<SettingsResult> SettingsWorker::Take() {
  const Locked lock(state_->lock);
  ResetEvent(state_->ready.get());
  return std::exchange(state_->results, {});
}

bool SettingsWorker::WaitForResult(std::chrono::milliseconds timeout) {
  if (!thread_) return false;
  return WaitForSingleObject(state_->ready.get(), static_cast<DWORD>(timeout.count())) ==
         WAIT_OBJECT_0;
}

DWORD WINAPI SettingsWorker::Thread(void* share) {
  const std::unique_ptr<std::shared_ptr<State>> owned(static_cast<std::shared_ptr<State>*>(share));
  Run(**owned);
  return 0;
}

void SettingsWorker::Run(State& state) {
  try {
    state.Hand(state.jobs.Start(state.givenPath));
  } catch (...) {
    // Out of memory for the file: the defaults stay.
    SettingsResult failed;
    failed.outcome = SettingsReadOutcome::Unreadable;
    failed.lastError = ERROR_NOT_ENOUGH_MEMORY;
    state.Hand(std::move(failed));
  }
  ULONGLONG nextCheck = GetTickCount64() + kSettingsCheckMs;
  const HANDLE waits[] = {state.stop.get(), state.asked.get()};
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD timeout = now >= nextCheck ? 0 : static_cast<DWORD>(nextCheck - now);
    const bool stopping = WaitForMultipleObjects(2, waits, FALSE, timeout) == WAIT_OBJECT_0;
    // Saves first, in the order asked; each may take long on a share. A save asked before the
    // stop is still written (Save then Exit keeps the file), its outcome told to no one.
    for (;;) {
      SaveRequest request;
      {
        const Locked lock(state.lock);
        if (state.requests.empty()) break;
        request = std::move(state.requests.front());
        state.requests.pop_front();
      }
      try {
        state.Hand(state.jobs.Save(request.save, request.bytes, request.quiet));
      } catch (...) {
        SettingsResult failed;
        failed.kind = SettingsResult::Kind::SaveFailed;
        failed.save = request.save;
        failed.quiet = request.quiet;
        failed.lastError = ERROR_NOT_ENOUGH_MEMORY;
        state.Hand(std::move(failed));
      }
    }
    if (stopping || state.Stopping()) return;
    if (GetTickCount64() < nextCheck) continue;
    try {
      if (std::optional<SettingsResult> news = state.jobs.Check()) state.Hand(std::move(*news));
    } catch (...) {
      // Out of memory for a copy: the next check tries again.
    }
    nextCheck = GetTickCount64() + kSettingsCheckMs;
  }
}

}  // namespace gyrandel
