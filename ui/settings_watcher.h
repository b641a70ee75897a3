#pragma once
// Watches the settings file from a thread of its own, so that a file on an unreachable share
// never holds up the window: every few seconds it checks the file's time and size, reads a file
// that changed and has settled, and posts what it found to the window, which applies it. The
// window never touches the file system for this.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "settings/settings_watch.h"
#include "toolkit/handles.h"
#include "ui/settings_file.h"

namespace gyrandel {

// The payload of one posted message; the window takes it over (TakeNews) and deletes it.
struct SettingsNews {
  std::string path;
  bool read = false;            // true: text is the whole file, to be applied
  std::string text;
  unsigned long lastError = 0;  // when not read: why the file could not be read
  std::uint32_t saves = 0;      // how many own saves the watcher knew of when it read
};

// The file-system calls the thread makes; a test puts in its own.
struct SettingsFileCalls {
  std::function<FileCheck(const std::string& path, unsigned long& lastError)> check =
      CheckSettingsFile;
  std::function<SettingsFileRead(const std::string& path)> read = ReadSettingsFileOnce;
};

// How long stopping waits for a thread that is inside a file-system call.
inline constexpr std::chrono::milliseconds kSettingsWatcherStopWait{1000};

class SettingsWatcher {
 public:
  // Posts `message` with the news in lParam to `window`. applied: the stamp of the file start-up
  // read, nullopt when it applied the defaults.
  SettingsWatcher(HWND window, UINT message, std::string path, std::optional<FileStamp> applied,
                  SettingsFileCalls calls = {});
  // Stops the thread. A call on an unreachable share can hang for a minute: the thread is waited
  // for kSettingsWatcherStopWait at most and otherwise left to finish that call on its own; it
  // then posts nothing and ends. News already posted stays in the window's queue (see
  // DiscardPosted).
  ~SettingsWatcher();
  SettingsWatcher(const SettingsWatcher&) = delete;
  SettingsWatcher& operator=(const SettingsWatcher&) = delete;

  // The window saved the file at `path` (possibly a new one) with this stamp: no news for it.
  void Saved(const std::string& path, const std::optional<FileStamp>& written);
  // Whether news posted with `saves` is still current: a save since then makes it stale.
  bool Current(const SettingsNews& news) const;

  static std::unique_ptr<SettingsNews> TakeNews(LPARAM lParam) {
    return std::unique_ptr<SettingsNews>(reinterpret_cast<SettingsNews*>(lParam));
  }
  // Deletes news still waiting in the queue of the window (on its own thread, before the window
  // goes): a message to a destroyed window is dropped with its payload.
  static void DiscardPosted(HWND window, UINT message);

 private:
  struct State;
  static DWORD WINAPI Thread(void* share);
  static void Run(State& state);

  // Shared with the thread, which may outlive the watcher.
  std::shared_ptr<State> state_;
  // A thread of the system's own: the standard one brings the runtime's thread machinery in.
  toolkit::unique_handle thread_;
};

}  // namespace gyrandel
