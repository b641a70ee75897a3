#pragma once
// Drives Gyrandel from outside, as a user would see it: windows found by class and title, texts read
// with WM_GETTEXT, buttons pressed with posted BM_CLICK, list views of another process read through
// memory allocated in that process. Every wait polls with a time-out; nothing sleeps blindly.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

constexpr Millis kPoll = 20ms;
constexpr Millis kWait = 5000ms;

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using unique_handle = std::unique_ptr<void, HandleCloser>;

// Polls `done` every kPoll until it answers true or `timeout` has passed; answers its last answer.
bool WaitFor(const std::function<bool()>& done, Millis timeout = kWait);
// Lets time pass: only where a check is that something does NOT happen within that time, or
// where the desktop must settle first.
void Pause(Millis duration);

// --- windows ---------------------------------------------------------------------------------
std::string WindowText(HWND window);  // WM_GETTEXT, so it works across processes
std::string ClassName(HWND window);
DWORD WindowProcess(HWND window);
bool IsShown(HWND window);  // visible and not minimized

// Top-level windows of process `pid` (0: of any process) with class `cls` (nullptr: any), in
// EnumWindows order (top of the Z order first).
std::vector<HWND> TopLevelWindows(DWORD pid, const char* cls = nullptr, bool visibleOnly = false);
HWND FindTopLevel(DWORD pid, const char* cls, const char* title, bool visibleOnly);
HWND WaitTopLevel(DWORD pid, const char* cls, const char* title, bool visibleOnly,
                  Millis timeout = kWait);

// Descendants of `parent` of class `cls` in EnumChildWindows order (depth first, creation order).
std::vector<HWND> Descendants(HWND parent, const char* cls);
// The descendant of class `cls` whose text is exactly `text`; nullptr when there is none.
HWND FindDescendant(HWND parent, const char* cls, const std::string& text);
// The descendant of class "Static" whose text ends with `suffix`.
HWND FindLabelEndingWith(HWND parent, const std::string& suffix);

// A posted click: a sent one would block while the handler shows a message box.
void Click(HWND button);
// The notification a click on a SS_NOTIFY label sends to its parent.
void ClickLabel(HWND label);
// Characters as the keyboard would produce them after translation.
void TypeChars(HWND edit, const std::string& chars);
void SetText(HWND window, const std::string& text);
bool IsEnabled(HWND window);
bool IsChecked(HWND checkBox);  // BM_GETCHECK
// A key press as the window would get it from the keyboard: WM_KEYDOWN then WM_KEYUP.
void PressKey(HWND window, UINT vk);
// A posted left click at client point (x, y).
void ClickAt(HWND window, int x, int y);

// --- message boxes ---------------------------------------------------------------------------
struct MessageBoxInfo {
  HWND box = nullptr;
  std::string caption;
  std::string text;  // the static with id 0xFFFF
};
std::optional<MessageBoxInfo> FindMessageBox(DWORD pid);
std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, Millis timeout = kWait);
// Presses IDOK / IDYES / IDNO... with a posted click, then waits for the box to go.
bool Answer(const MessageBoxInfo& box, int buttonId);

// --- list views of another process -----------------------------------------------------------
class RemoteList {
 public:
  explicit RemoteList(HWND list);
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;
  ~RemoteList();

  HWND Handle() const { return list_; }
  int Count() const;
  std::string Text(int item, int subItem) const;
  bool Checked(int item) const;
  bool Selected(int item) const;
  bool Focused(int item) const;
  void SetChecked(int item, bool checked) const;
  void Select(int item) const;
  void SetFocused(int item, bool focused) const;
  // The row's whole rectangle in the list's client coordinates; nullopt when there is none.
  std::optional<RECT> ItemRect(int item) const;
  std::vector<std::string> Columns() const;  // the header texts
  // Sub-items 0..columns-1 of every row.
  std::vector<std::vector<std::string>> Rows(int columns) const;

 private:
  void SetState(int item, UINT state, UINT mask) const;
  template <typename Record>
  std::pair<LRESULT, std::string> AskText(Record record, UINT message, WPARAM wParam) const;

  HWND list_;
  unique_handle process_;
  void* remote_ = nullptr;  // an LVITEMA followed by a text buffer, inside the list's process
};

// --- tray and pop-up menu --------------------------------------------------------------------
constexpr UINT kTrayMessage = WM_USER + 1;
void PostTrayClick(HWND mainWindow, UINT mouseMessage);  // WM_LBUTTONUP / WM_RBUTTONUP
// Puts the pointer where a tray menu will open, and waits until the system reports it there.
bool MoveCursor(int x, int y);
// The visible pop-up menu window (#32768) of process `pid`.
HWND WaitPopupMenu(DWORD pid, Millis timeout = kWait);
// Moves the menu's highlight `downs` times with VK_DOWN, then presses VK_RETURN.
void PickMenuItem(HWND menu, int downs);
void CloseMenu(HWND menu);
// Pixels (0xRRGGBB) of a screen rectangle, as the user sees it.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;
  bool operator==(const Capture&) const = default;
};
Capture CaptureScreen(const RECT& rect);
Capture CaptureClient(HWND window);

// Per item: true when its text is drawn in the grey of disabled items. Read from the screen, the
// only place where another process's menu shows its item states.
std::vector<bool> MenuItemsGrey(HWND menu, int items);

// --- keyboard hook -----------------------------------------------------------------------------
struct KeyEvent {
  DWORD vk;
  bool up;
  bool injected;
  bool operator==(const KeyEvent&) const = default;
};
void PrintTo(const KeyEvent& key, std::ostream* os);
// Alt down, Esc down, Esc up, Alt up, all injected.
const std::vector<KeyEvent>& AltEscape();
// How often AltEscape() occurs in `events` as an unbroken run.
int CountAltEscape(const std::vector<KeyEvent>& events);

// A WH_KEYBOARD_LL hook on its own thread with its own message loop; records every key event.
class KeyRecorder {
 public:
  KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;
  ~KeyRecorder();
  std::vector<KeyEvent> Events() const;
  void Clear();

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void Run();

  mutable Mutex mutex_;
  std::vector<KeyEvent> events_;
  Thread thread_;
  DWORD threadId_ = 0;
  HANDLE ready_ = nullptr;
};

// --- desktop -------------------------------------------------------------------------------------
// The virtual desktop's task bar (Shell_TrayWnd): Wine shows it while at least one tray icon
// exists, so "visible" stands for "some tray icon present".
HWND TaskBar();
bool TrayIconPresent();
// Visible window buttons on the task bar, not counting the Start button.
int TaskBarWindowButtons();

struct ForegroundChange {
  HWND window;
  Clock::time_point at;
};
// Samples the foreground window every kPoll for at most `duration`, recording each change (the
// first sample included); stops early once `enough` answers true for the record so far.
std::vector<ForegroundChange> WatchForeground(
    Millis duration, const std::function<bool(const std::vector<ForegroundChange>&)>& enough);

// --- processes ---------------------------------------------------------------------------------
std::string OwnExePath();
// A Unix path from the environment variable `name` as a Windows path (Wine maps Z: to /).
std::string PathFromEnvironment(const char* name);
std::string TempFolder(const std::string& prefix);  // a fresh, empty folder
void RemoveFolder(const std::string& path);
bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// A file's size and time of last write, asked without opening it; all zero when it is missing.
struct FileStamp {
  ULONGLONG size = 0;
  ULONGLONG written = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);
// Until the file at `path` reads as `done` wants, read only once it differs from `before` and
// again at each later change. The program saves by moving a new file over the old, which fails
// while another program holds the file open: a test that polled it made saves fail (seen), so
// take `before` ahead of what makes the program save.
bool WaitForFile(const std::string& path, const FileStamp& before,
                 const std::function<bool(const std::string&)>& done, Millis timeout = kWait);
std::vector<std::string> Lines(const std::string& text);  // split on CR LF, LF or CR

class Process {
 public:
  Process() = default;
  Process(Process&&) = default;
  Process& operator=(Process&&) = default;
  ~Process() { Kill(); }

  static Process Start(const std::string& exe, const std::string& arguments,
                       const std::string& folder, WORD showCommand = SW_SHOWNORMAL);
  DWORD Pid() const { return pid_; }
  HANDLE Handle() const { return process_.get(); }
  bool Running() const;
  // The exit code once the process has ended within `timeout`.
  std::optional<DWORD> WaitExit(Millis timeout = kWait) const;
  void Kill();

 private:
  unique_handle process_;
  DWORD pid_ = 0;
};

// A set of top-level windows with given classes and titles, owned by a child process (this
// program started with --helper-windows), so they are foreign windows to Gyrandel as to a user.
struct HelperSpec {
  std::string cls;
  std::string title;
  bool minimized = false;
  bool withList = false;  // a checkbox list view child with rows "row0".."row2"
};

class HelperWindows {
 public:
  // `messageBox`: when not empty the helper also shows a Yes/No box with this text and puts the
  // answer's id into the first window's title as "answer=<id>".
  explicit HelperWindows(std::vector<HelperSpec> specs, const std::string& messageBox = "");
  DWORD Pid() const { return process_.Pid(); }
  const std::vector<HWND>& Windows() const { return windows_; }
  HWND operator[](size_t i) const { return windows_.at(i); }

 private:
  Process process_;
  std::vector<HWND> windows_;
};

// Every activation of a helper window while this exists, in order, as the helper processes
// record it (WM_ACTIVATE): where two windows are brought forward within a few milliseconds, the
// foreground sampled from outside would show only the second.
struct Activation {
  HWND window;
  DWORD tick;  // GetTickCount
};
class ActivationLog {
 public:
  ActivationLog();
  ActivationLog(const ActivationLog&) = delete;
  ActivationLog& operator=(const ActivationLog&) = delete;
  ~ActivationLog();
  std::vector<Activation> Entries() const;

 private:
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
};

// Runs the helper-windows mode when argv asks for it; answers its exit code, or nullopt.
std::optional<int> RunHelperMode(int argc, char** argv);

// --- Gyrandel ------------------------------------------------------------------------------------
struct LaunchOptions {
  WORD showCommand = SW_SHOWNORMAL;
  std::string arguments;  // the command line after the exe's own quoted path
  std::optional<std::string> settings;  // contents of Gyrandel.ini, written before the start
  std::optional<std::string> help;      // contents of Gyrandel.htm
  // {source path, file name}: files copied beside the exe before the start.
  std::vector<std::pair<std::string, std::string>> extraFiles;
  bool waitForMainWindow = true;
  // With waitForMainWindow: also until the start-up read is in force. One that takes longer than
  // half a second (a loaded machine) comes after the window, which shows the defaults until then.
  bool waitForSettings = true;
  // Runs with the program's folder once the files are in place, right before the program starts.
  std::function<void(const std::string& folder)> beforeStart;
};

// A copy of gyrandel.exe in a fresh temp folder, started with the given options; killed and its
// folder removed at the end, since a leftover copy holds the single-instance block.
class Gyrandel {
 public:
  explicit Gyrandel(const LaunchOptions& options = {});
  Gyrandel(const Gyrandel&) = delete;
  Gyrandel& operator=(const Gyrandel&) = delete;
  ~Gyrandel();

  static std::string SourceExe();  // from GYRANDEL_EXE
  const std::string& Folder() const { return folder_; }
  const std::string& ExePath() const { return exe_; }
  std::string SettingsPath() const { return folder_ + "\\Gyrandel.ini"; }
  Process& Proc() { return process_; }
  DWORD Pid() const { return process_.Pid(); }

  HWND Main();  // the TMainForm window (waits for it)
  HWND Button(const std::string& caption);
  HWND ProcessedLabel();
  HWND SecondsEdit();  // the up-down control's buddy
  HWND SecondsSelector();
  HWND ExcludedClassEdit();  // the edit that is not the seconds field
  std::unique_ptr<RemoteList> WindowList();
  std::unique_ptr<RemoteList> ExcludedClassList();
  HWND IdleNotice() const { return FindTopLevel(Pid(), "TIdleForm", "Request Complete", false); }
  bool MainVisible() { return IsWindowVisible(Main()) != FALSE; }
  // The rotation list's rows as {handle text, class, title}.
  std::vector<std::vector<std::string>> Rows();
  // Checks exactly the rows whose handle is among `windows`; unchecks every other row.
  void CheckOnly(const std::vector<HWND>& windows);
  // Waits until the rotation list holds a row for every window in `windows`.
  bool WaitListed(const std::vector<HWND>& windows, Millis timeout = kWait);

 private:
  std::string folder_;
  std::string exe_;
  Process process_;
  HWND main_ = nullptr;
};

std::string HandleText(HWND window);  // decimal, unsigned, as the rotation list shows it

}  // namespace gyrandel::driver
