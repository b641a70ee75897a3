// The program's entry: one copy per user. A second start shows the first copy's main window and
// ends; the first copy runs the main window until it closes.

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <ole2.h>

#include <exception>
#include <memory>
#include <system_error>

#include "app/shared_data.h"
#include "desktop/user32_window_system.h"
#include "res/resource.h"
#include "toolkit/application.h"
#include "toolkit/error_report.h"
#include "toolkit/handles.h"
#include "toolkit/system_library.h"
#include "toolkit/system_error_text.h"
#include "ui/idle_form.h"
#include "ui/main_form.h"

namespace {

constexpr char kTitle[] = "Gyrandel";

// Hands over to the copy that published its main window, without opening a window of our own.
void ActivateFirstCopy(std::uint32_t published) {
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(published));
  if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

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

int RunFirstCopy(gyrandel::TSharedData& shared, int showCommand) {
  OleSession ole;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  gyrandel::toolkit::Application application(kTitle);
  gyrandel::User32WindowSystem windowSystem;
  gyrandel::TMainForm mainForm(application, windowSystem,
                               [&shared](std::uint32_t h) { shared.SetMainWindowHandle(h); });
  const auto idleIcon = gyrandel::toolkit::LoadIconResource(IDI_GYRANDEL, SM_CXSMICON);
  gyrandel::TIdleForm idleForm(idleIcon.get());
  mainForm.AttachIdleForm(idleForm);
  return application.Run(mainForm, showCommand);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  gyrandel::toolkit::LoadDllsFromSystemFolderOnly();
  gyrandel::toolkit::SetErrorReportTitle(kTitle);
  std::unique_ptr<gyrandel::TSharedData> shared;
  try {
    shared = std::make_unique<gyrandel::TSharedData>(gyrandel::kSharedDataName);
  } catch (const std::system_error& e) {
    MessageBoxA(nullptr,
                gyrandel::toolkit::SystemErrorText(static_cast<DWORD>(e.code().value())).c_str(),
                kTitle, MB_OK | MB_ICONERROR);
    return 1;
  }
  if (shared->AlreadyExisted()) {
    ActivateFirstCopy(shared->Handle());
    return 0;
  }
  try {
    return RunFirstCopy(*shared, showCommand);
  } catch (...) {
    // Start-up of the windows failed before the message loop could report it.
    gyrandel::toolkit::ReportCurrentException(nullptr);
    return 1;
  }
}
