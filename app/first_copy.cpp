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

bool HasClass(HWND window, const char* name) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  return SameText(className, name);
}

HWND WindowOfWord(std::uint32_t word) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(word));
}

}  // namespace

Published Classify(HWND window) {
  if (window == nullptr) return Published::Nothing;
  if (!IsWindow(window)) return Published::NoWindow;
  if (!HasClass(window, kMainWindowClass)) return Published::OtherWindow;
  wchar_t title[16] = {};
  InternalGetWindowText(window, title, static_cast<int>(std::size(title)));
  if (SameText(title, kMainWindowTitle)) return Published::Ready;
  // Ours is created without a caption; the class name alone is common to many programs.
  return title[0] == 0 ? Published::Starting : Published::OtherWindow;
}

bool IsMainWindowOfOurs(HWND window) { return Classify(window) == Published::Ready; }

FirstCopySearch WaitForFirstCopy(const std::function<std::uint32_t()>& published, DWORD limitMs,
                                 DWORD pollMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    HWND window = WindowOfWord(published());
    const LaterStart action = OnPublished(Classify(window), GetTickCount64() - start, limitMs);
    if (action != LaterStart::Wait) return {action, action == LaterStart::HandOver ? window : nullptr};
    Sleep(pollMs);
  }
}

bool Responds(HWND window, DWORD limitMs) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, limitMs, &answer) != 0;
}

void ActivateFirstCopy(HWND window) {
  // ShowWindow would wait for the window's thread; the async one and SetForegroundWindow do not.
  if (!IsWindowVisible(window)) ShowWindowAsync(window, SW_SHOW);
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
  const DWORD left = spent >= limitMs ? 0 : static_cast<DWORD>(limitMs - spent);
  return WaitForSingleObject(process.get(), left) == WAIT_OBJECT_0 ? CloseOutcome::Closed
                                                                    : CloseOutcome::NotInTime;
}

}  // namespace gyrandel
