// The program's entry: the command line, then one copy per user. A second start shows the first
// copy's main window (or hands it its /rotate) and ends; /close asks the first copy to end;
// /pause, /resume, /next and /status steer it; the first copy runs the main window until it
// closes.

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <ole2.h>

#include <exception>
#include <memory>
#include <optional>

#include "app/command_line_words.h"
#include "app/first_copy.h"
#include "app/shared_data.h"
#include "app/standard_output.h"
#include "app/start_request_link.h"
#include "app/usage_box.h"
#include "desktop/user32_window_system.h"
#include "desktop/win32_process_queries.h"
#include "core/command_line.h"
#include "res/resource.h"
#include "toolkit/application.h"
#include "toolkit/wide_text.h"
#include "toolkit/error_report.h"
#include "toolkit/handles.h"
#include "toolkit/system_library.h"
#include "toolkit/system_error_text.h"
#include "toolkit/system_failure.h"
#include "ui/idle_form.h"
#include "ui/main_form.h"
#include "ui/start_options.h"

namespace {

// How long a later copy waits for the first one to publish a main window that can be trusted,
// and for the first copy to take (and answer) its request.
constexpr DWORD kFirstCopyWaitMs = 5000;
constexpr DWORD kHandOverWaitMs = 5000;
// How long /close waits for the first copy's process to end.
constexpr DWORD kCloseWaitMs = 5000;

using gyrandel::kExitDone;
using gyrandel::kExitNoAnswer;
using gyrandel::kExitNoneRunning;
using gyrandel::kExitUsage;

// COM for the shell link object of the desktop shortcut, single-threaded on this thread.
class OleSession {
 public:
  OleSession() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() {
    if (initialized_) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool initialized_;
};

// `shared` is null when the block's name is taken: the program then runs without publishing.
int RunFirstCopy(gyrandel::TSharedData* shared, int showCommand,
                 const gyrandel::StartOptions& options) {
  // Nothing before the first paint needs it (the desktop shortcut does): begun once the window
  // has painted, ended last.
  std::optional<OleSession> ole;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  gyrandel::toolkit::Application application(gyrandel::kMainWindowTitle);
  gyrandel::User32WindowSystem windowSystem;
  gyrandel::Win32ProcessQueries processes;
  gyrandel::TMainForm mainForm(
      application, windowSystem,
      [shared](std::uint32_t h) {
        if (shared) shared->SetMainWindowHandle(h);
      },
      &processes, options);
  const gyrandel::StartRequestLink startRequests(mainForm);
  // The idle notice is first needed at a rotation step: created once the main window shows,
  // before any message can run one.
  gyrandel::toolkit::unique_hicon idleIcon;
  std::optional<gyrandel::TIdleForm> idleForm;
  application.onStarted = [&] {
    mainForm.Started();
    ole.emplace();
    idleIcon = gyrandel::toolkit::LoadIconResource(IDI_GYRANDEL, SM_CXSMICON);
    idleForm.emplace(idleIcon.get());
    mainForm.AttachIdleForm(*idleForm);
  };
  return application.Run(mainForm, showCommand);
}

int NotResponding() {
  gyrandel::toolkit::ShowErrorReport(nullptr, "Gyrandel is already running but does not respond.");
  return kExitNoAnswer;
}

// A later start: the first copy comes forward, or begins rotating for /rotate. Its own /settings
// is not used: the first copy keeps its file and reports the path. A first copy that does not
// answer in time gets the box, and nothing is shown.
int HandOver(HWND first, const gyrandel::StartOptions& options) {
  using gyrandel::StartRequest;
  if (!gyrandel::Responds(first, kHandOverWaitMs)) return NotResponding();
  if (options.rotate) {
    if (!gyrandel::SendStartRequest(first, {StartRequest::Kind::Rotate, options.settingsPath, 0},
                                    kHandOverWaitMs))
      return NotResponding();
    return kExitDone;
  }
  // The first copy stops its rotation as a click on its tray icon does; this copy, which the
  // user just started, may bring the window forward.
  gyrandel::SendStartRequest(first, {StartRequest::Kind::Show, options.settingsPath, 0},
                             kHandOverWaitMs);
  gyrandel::ActivateFirstCopy(first);
  return kExitDone;
}

// The first copy's main window, found as a second start finds it; nullptr when none runs.
// Without the shared block a copy of ours can still be found by its window.
HWND FindMainWindowByName() {
  return FindWindowW(gyrandel::toolkit::WideFromUtf8(gyrandel::kMainWindowClass).c_str(),
                     gyrandel::toolkit::WideFromUtf8(gyrandel::kMainWindowTitle).c_str());
}

// For a command: the first copy's window (HandOver), none running (StartAsFirst), or a copy that
// did not get ready (NoAnswer).
gyrandel::FirstCopySearch FindFirstCopy() {
  using gyrandel::LaterStart;
  try {
    gyrandel::TSharedData block(gyrandel::kSharedDataName);
    if (!block.AlreadyExisted()) return {LaterStart::StartAsFirst, nullptr};
    return gyrandel::WaitForFirstCopy([&block] { return block.PublishedHandle(); },
                                      kFirstCopyWaitMs);
  } catch (const gyrandel::SharedDataTaken&) {
    HWND first = FindMainWindowByName();
    if (gyrandel::IsMainWindowOfOurs(first)) return {LaterStart::HandOver, first};
    return {LaterStart::StartAsFirst, nullptr};
  }
}

int CloseFirstCopy() {
  const gyrandel::FirstCopySearch first = FindFirstCopy();
  if (first.action == gyrandel::LaterStart::NoAnswer) return kExitNoAnswer;
  if (first.action != gyrandel::LaterStart::HandOver) return kExitNoneRunning;
  return gyrandel::CloseFirstCopy(first.window, kCloseWaitMs) == gyrandel::CloseOutcome::Closed
             ? kExitDone
             : kExitNoAnswer;
}

// /pause, /resume, /next, /status: handed to the running copy, its answer as the exit code
// (and, for /status, a line on the standard output).
int AskFirstCopy(gyrandel::CommandLine::Command command) {
  using gyrandel::StartRequest;
  using Command = gyrandel::CommandLine::Command;
  StartRequest::Kind kind = StartRequest::Kind::Status;
  if (command == Command::Pause) kind = StartRequest::Kind::Pause;
  if (command == Command::Resume) kind = StartRequest::Kind::Resume;
  if (command == Command::Next) kind = StartRequest::Kind::Next;
  const bool status = kind == StartRequest::Kind::Status;
  const gyrandel::FirstCopySearch first = FindFirstCopy();
  std::optional<gyrandel::StartReply> reply;
  if (first.action == gyrandel::LaterStart::HandOver)
    reply = gyrandel::AskFirstCopy(first.window, kind, kHandOverWaitMs);
  if (reply) {
    if (status) gyrandel::WriteOutputLine(gyrandel::StatusLine(*reply));
    return gyrandel::ExitCodeOf(*reply);
  }
  if (first.action == gyrandel::LaterStart::StartAsFirst) {
    if (status) gyrandel::WriteOutputLine(gyrandel::kStatusNotRunning);
    return kExitNoneRunning;
  }
  if (status) gyrandel::WriteOutputLine(gyrandel::kStatusNoAnswer);
  return kExitNoAnswer;
}

int Start(int showCommand, const gyrandel::StartOptions& options) {
  std::unique_ptr<gyrandel::TSharedData> shared;
  try {
    shared = std::make_unique<gyrandel::TSharedData>(gyrandel::kSharedDataName);
  } catch (const gyrandel::SharedDataTaken&) {
    // Another program holds the name. A copy of ours that met the same block runs without it,
    // and can still be found by its window.
    HWND first = FindMainWindowByName();
    if (gyrandel::IsMainWindowOfOurs(first)) return HandOver(first, options);
    return RunFirstCopy(nullptr, showCommand, options);
  } catch (const gyrandel::toolkit::SystemFailure& e) {
    gyrandel::toolkit::ShowErrorReport(nullptr, gyrandel::toolkit::SystemErrorText(e.Code()));
    return 1;
  }
  if (shared->AlreadyExisted()) {
    gyrandel::TSharedData& block = *shared;
    const gyrandel::FirstCopySearch first = gyrandel::WaitForFirstCopy(
        [&block] { return block.PublishedHandle(); }, kFirstCopyWaitMs);
    switch (first.action) {
      case gyrandel::LaterStart::HandOver:
        return HandOver(first.window, options);
      case gyrandel::LaterStart::NoAnswer:
        // A copy of ours is there: never a second one beside it.
        return NotResponding();
      default:
        // Garbage, a closed window, someone else's window: no copy of ours is there. This one
        // becomes the first and publishes its own handle over what the block held.
        break;
    }
  }
  return RunFirstCopy(shared.get(), showCommand, options);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  gyrandel::toolkit::LoadDllsFromSystemFolderOnly();
  gyrandel::toolkit::SetErrorReportTitle(gyrandel::kMainWindowTitle);
  try {
    const gyrandel::CommandLine line =
        gyrandel::ParseCommandLine(gyrandel::CommandLineWords(GetCommandLineW()));
    if (line.help || line.error != gyrandel::CommandLine::Error::None) {
      gyrandel::ShowUsageBox(line, gyrandel::kMainWindowTitle);
      return line.help ? kExitDone : kExitUsage;
    }
    using Command = gyrandel::CommandLine::Command;
    if (line.command == Command::Close) return CloseFirstCopy();
    if (line.command != Command::None) return AskFirstCopy(line.command);
    gyrandel::StartOptions options;
    options.rotate = line.rotate;
    // Relative to the folder the start was made in, fixed before anything else runs.
    if (!line.settingsPath.empty())
      options.settingsPath = gyrandel::AbsolutePath(line.settingsPath);
    return Start(showCommand, options);
  } catch (...) {
    // Start-up failed before the message loop could report it; never end without a word.
    gyrandel::toolkit::ReportCurrentException(nullptr);
    return 1;
  }
}
