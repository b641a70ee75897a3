// The program's entry: one copy per user. A second start shows the first copy's main window and
// ends; the first copy runs the main window until it closes.

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <ole2.h>

#include <exception>
#include <memory>
#include <system_error>

#include "app/first_copy.h"
#include "app/shared_data.h"
#include "desktop/user32_window_system.h"
#include "desktop/win32_process_queries.h"
#include "res/resource.h"
#include "toolkit/application.h"
#include "toolkit/code_page.h"
#include "toolkit/error_report.h"
#include "toolkit/handles.h"
#include "toolkit/system_library.h"
#include "toolkit/system_error_text.h"
#include "ui/idle_form.h"
#include "ui/main_form.h"

namespace {

// How long a later copy waits for the first one to publish a main window that can be trusted:
// start-up loads the settings between publishing the handle and setting the caption.
constexpr DWORD kFirstCopyWaitMs = 5000;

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
int RunFirstCopy(gyrandel::TSharedData* shared, int showCommand) {
  OleSession ole;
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
      &processes);
  const auto idleIcon = gyrandel::toolkit::LoadIconResource(IDI_GYRANDEL, SM_CXSMICON);
  gyrandel::TIdleForm idleForm(idleIcon.get());
  mainForm.AttachIdleForm(idleForm);
  return application.Run(mainForm, showCommand);
}

int Start(int showCommand) {
  std::unique_ptr<gyrandel::TSharedData> shared;
  try {
    shared = std::make_unique<gyrandel::TSharedData>(gyrandel::kSharedDataName);
  } catch (const gyrandel::SharedDataTaken&) {
    // Another program holds the name. A copy of ours that met the same block runs without it,
    // and can still be found by its window.
    HWND first = FindWindowW(gyrandel::toolkit::WideFromUtf8(gyrandel::kMainWindowClass).c_str(),
                             gyrandel::toolkit::WideFromUtf8(gyrandel::kMainWindowTitle).c_str());
    if (gyrandel::IsMainWindowOfOurs(first)) {
      gyrandel::ActivateFirstCopy(first);
      return 0;
    }
    return RunFirstCopy(nullptr, showCommand);
  } catch (const std::system_error& e) {
    using gyrandel::toolkit::WideFromUtf8;
    const std::string text =
        gyrandel::toolkit::SystemErrorText(static_cast<DWORD>(e.code().value()));
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(),
                WideFromUtf8(gyrandel::kMainWindowTitle).c_str(), MB_OK | MB_ICONERROR);
    return 1;
  }
  if (shared->AlreadyExisted()) {
    gyrandel::TSharedData& block = *shared;
    HWND first = gyrandel::WaitForFirstCopy([&block] { return block.PublishedHandle(); },
                                            kFirstCopyWaitMs);
    if (first) {
      gyrandel::ActivateFirstCopy(first);
      return 0;
    }
    // Garbage, a closed window, someone else's window: no copy of ours is there. This one
    // becomes the first and publishes its own handle over what the block held.
  }
  return RunFirstCopy(shared.get(), showCommand);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  gyrandel::toolkit::LoadDllsFromSystemFolderOnly();
  gyrandel::toolkit::SetErrorReportTitle(gyrandel::kMainWindowTitle);
  try {
    return Start(showCommand);
  } catch (...) {
    // Start-up failed before the message loop could report it; never end without a word.
    gyrandel::toolkit::ReportCurrentException(nullptr);
    return 1;
  }
}
