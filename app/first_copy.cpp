/*
 * Recognizes, waits for and talks to the main window of a copy already running. A published handle
 * is polled until it passes the class and title check; the window can then be shown or sent an
 * encoded request by WM_COPYDATA. Closing is such a request followed by a wait on the process,
 * both within one time limit.
 */
#include "app/first_copy.h"

#include <string>

#include "toolkit/handles.h"
#include "ui/start_options.h"

namespace gyrandel {

namespace {

bool SameText(const wchar_t* wide, const char* ascii) {
  for (; *ascii != 0; ++wide, ++ascii) {
    if (*wide != static_cast<unsigned char>(*ascii)) return false;
  }
  return *wide == 0;
}

}  // namespace

bool IsMainWindowOfOurs(HWND window) {
  if (window == nullptr || !IsWindow(window)) return false;
  // Holds one character more than the class name, so a longer one such as TMainFormX keeps its
  // tenth character and fails the comparison instead of being cut to a match.
  wchar_t className[sizeof kMainWindowClass + 1] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  if (!SameText(className, kMainWindowClass)) return false;
  wchar_t title[16] = {};
  InternalGetWindowText(window, title, static_cast<int>(sizeof title / sizeof title[0]));
  return SameText(title, kMainWindowTitle);
}

HWND WaitForFirstCopy(const std::function<std::uint32_t()>& published, DWORD limitMs,
                      DWORD pollMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(published()));
    if (IsMainWindowOfOurs(window)) return window;
    // Tested after the check, so even a limit of 0 looks at the handle once.
    if (GetTickCount64() - start >= limitMs) return nullptr;
    Sleep(pollMs);
  }
}

void ActivateFirstCopy(HWND window) {
  if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

bool SendStartRequest(HWND window, const StartRequest& request, DWORD limitMs) {
  std::string bytes = EncodeStartRequest(request);
  COPYDATASTRUCT data{};
  data.dwData = kStartRequestMarker;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.data();
  DWORD_PTR answer = FALSE;
  // The copy data travels only with a sent message; the first copy answers TRUE when it took it.
  const LRESULT sent =
      SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                          SMTO_ABORTIFHUNG, limitMs, &answer);
  return sent != 0 && answer == TRUE;
}

CloseOutcome CloseFirstCopy(HWND window, DWORD limitMs) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // Opened before asking, so that the process ending is seen even if it ends at once.
  const toolkit::unique_handle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  const ULONGLONG start = GetTickCount64();
  if (!process || !SendStartRequest(window, {StartRequest::Kind::Close, {}}, limitMs))
    return CloseOutcome::NotInTime;
  const ULONGLONG spent = GetTickCount64() - start;
  // With a limit of 5000 and 1200 spent, 3800 remain. An overrun gives 0, as the unsigned
  // subtraction would wrap; the wait then only tests whether the process has ended.
  const DWORD left = spent >= limitMs ? 0 : static_cast<DWORD>(limitMs - spent);
  return WaitForSingleObject(process.get(), left) == WAIT_OBJECT_0 ? CloseOutcome::Closed
                                                                    : CloseOutcome::NotInTime;
}

}  // namespace gyrandel
