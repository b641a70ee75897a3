#pragma once
// Watches the settings file from a thread of its own, so that a file on an unreachable share
// never holds up the window: every few seconds it checks the file's time and size, reads a file
// that changed and has settled, and posts what it found to the window, which applies it. The
// window never touches the file system for this.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "settings/settings_watch.h"
#include "toolkit/handles.h"

namespace gyrandel {

// The payload of one posted message; the window takes it over (TakeNews) and deletes it.
struct SettingsNews {
  std::string path;
  bool read = false;            // true: text is the whole file, to be applied
  std::string text;
  unsigned long lastError = 0;  // when not read: why the file could not be read
  std::uint32_t saves = 0;      // how many own saves the watcher knew of when it read
};

class SettingsWatcher {
 public:
  // Posts `message` with the news in lParam to `window`. applied: the stamp of the file start-up
  // read, nullopt when it applied the defaults.
  SettingsWatcher(HWND window, UINT message, std::string path, std::optional<FileStamp> applied);
  // Stops the thread and waits for it; news already posted stays in the window's queue (see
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
  // A thread of the system's own rather than a std::jthread: the standard one brings the
  // runtime's thread, clock and wait machinery into the exe.
  static DWORD WINAPI ThreadStart(void* watcher);
  void Run();
  void Post(std::unique_ptr<SettingsNews> news);

  HWND window_;
  UINT message_;
  mutable std::mutex mutex_;
  std::string path_;
  SettingsWatch watch_;
  std::uint32_t saves_ = 0;
  // Set to stop the thread; it also cuts a wait short.
  toolkit::unique_handle stop_;
  // Last: the thread starts once everything it uses is there.
  toolkit::unique_handle thread_;
};

}  // namespace gyrandel
