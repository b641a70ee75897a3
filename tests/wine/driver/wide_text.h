#pragma once
// Texts beyond the ANSI code page, as the W functions carry them: a window of this process with
// such a caption, list rows of another process read with LVM_GETITEMTEXTW, and a copy of the
// program started from a folder whose name the code page cannot hold.
#include <windows.h>

#include <string>

#include "tests/wine/driver/driver.h"
#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

// WM_GETTEXT through the W function, in UTF-8.
std::string WideWindowText(HWND window);
// WM_SETTEXT through the W function.
void SetWideText(HWND window, const std::string& utf8);

// Sub-item `subItem` of row `item` of another process's list view, read with LVM_GETITEMTEXTW,
// in UTF-8.
std::string WideListText(HWND list, int item, int subItem);

// A visible top-level window of this process, made with CreateWindowExW, on a thread of its own
// that answers its messages until the object goes.
class WideCaptionWindow {
 public:
  WideCaptionWindow(const std::string& className, const std::string& caption);
  WideCaptionWindow(const WideCaptionWindow&) = delete;
  WideCaptionWindow& operator=(const WideCaptionWindow&) = delete;
  ~WideCaptionWindow();

  HWND Handle() const { return window_; }

 private:
  Thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
};

// gyrandel.exe copied into %TEMP%\<folderName> <pid>_<n> (a fresh folder, created with the W
// functions) and started there; ended and its folder removed at the end.
class GyrandelInWideFolder {
 public:
  // Folder() is empty when the folder or the copy could not be made.
  explicit GyrandelInWideFolder(const std::string& folderName);
  GyrandelInWideFolder(const GyrandelInWideFolder&) = delete;
  GyrandelInWideFolder& operator=(const GyrandelInWideFolder&) = delete;
  ~GyrandelInWideFolder();

  // Starts the copy in the folder (again, after Stop); the system's error code when it did not
  // start, 0 when it did.
  DWORD Start();
  // Ends the copy and waits until it is gone.
  void Stop();
  DWORD Pid() const { return pid_; }
  const std::wstring& Folder() const { return folder_; }
  // The bytes of a file in the folder; nothing when it cannot be read.
  std::optional<std::string> ReadFolderFile(const std::wstring& name) const;

 private:
  std::wstring folder_;
  unique_handle process_;
  DWORD pid_ = 0;
};

}  // namespace gyrandel::driver
