#pragma once
// The settings service's thread. Every settings file operation runs here, never on the window's
// thread: the start-up read with its retries, every save and the check after it, and the
// watcher's checks every few seconds, one at a time in the order asked (see SettingsJobs). A share
// that does not answer then holds up only this thread.
//
// Results go into a queue under a lock; the window is only woken with a posted message whose
// parameters mean nothing (any process may post it with anything in them) and takes the results
// from the queue (Take).
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings_files.h"
#include "settings/settings_service.h"
#include "toolkit/handles.h"

namespace gyrandel {

// How long stopping waits for a thread that is inside a file-system call.
inline constexpr std::chrono::milliseconds kSettingsWorkerStopWait{1000};

class SettingsWorker {
 public:
  // Begins with the start-up read of the settings file (givenPath: the command line's, or
  // empty). files: the file system to use; the Win32 one when null (tests put in their own).
  SettingsWorker(HWND window, UINT wakeMessage, std::string givenPath,
                 std::shared_ptr<SettingsFiles> files = nullptr);
  // Stops the thread, once it has written the saves asked before. A call on an unreachable share
  // can hang for a minute: the thread is waited for kSettingsWorkerStopWait at most and otherwise
  // left to finish on its own; it then hands over nothing and ends.
  ~SettingsWorker();
  SettingsWorker(const SettingsWorker&) = delete;
  SettingsWorker& operator=(const SettingsWorker&) = delete;

  // Writes these bytes where Save writes, after whatever was asked before.
  void Save(std::uint32_t save, std::string bytes, bool quiet);
  // The results that have come since the last call, oldest first.
  std::vector<SettingsResult> Take();
  // Waits at most `timeout` for a result to come (at start-up: the read); true when one is there.
  bool WaitForResult(std::chrono::milliseconds timeout);
  // Whether the thread runs (without it nothing is read or saved).
  bool Running() const { return thread_ != nullptr; }

 private:
  struct State;
  static DWORD WINAPI Thread(void* share);
  static void Run(State& state);

  // Shared with the thread, which may outlive the worker.
  std::shared_ptr<State> state_;
  // A thread of the system's own: the standard one brings the runtime's thread machinery in.
  toolkit::unique_handle thread_;
};

}  // namespace gyrandel
