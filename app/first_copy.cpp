#include "app/first_copy.h"

#include <string>

#include "toolkit/handles.h"
#include "toolkit/window.h"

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

// Takes the answer that the first copy sends to the reply window.
class ReplyWindow {
 public:
  ReplyWindow() {
    const std::wstring className(kReplyWindowClass,
                                 kReplyWindowClass + sizeof kReplyWindowClass - 1);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ReplyWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className.c_str();
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, this);
  }
  ~ReplyWindow() {
    if (window_) DestroyWindow(window_);
  }
  ReplyWindow(const ReplyWindow&) = delete;
  ReplyWindow& operator=(const ReplyWindow&) = delete;

  HWND Handle() const { return window_; }
  const std::optional<StartReply>& Reply() const { return reply_; }
  void Expect(StartRequest::Kind kind) { expected_ = kind; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ReplyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
      try {
        return self->OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
      } catch (...) {
        return FALSE;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // Anyone can send this window copy data: only a well-formed answer to our own request counts.
  bool OnCopyData(const COPYDATASTRUCT& data) {
    if (data.dwData != kStartReplyMarker || data.cbData > kStartReplyByteLimit ||
        (data.cbData > 0 && data.lpData == nullptr) || reply_)
      return false;
    std::optional<StartReply> reply =
        DecodeStartReply(std::string_view(static_cast<const char*>(data.lpData), data.cbData));
    if (!reply || reply->answers != expected_) return false;
    reply_ = std::move(reply);
    return true;
  }

  HWND window_ = nullptr;
  StartRequest::Kind expected_ = StartRequest::Kind::Status;
  std::optional<StartReply> reply_;
};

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
  // The first copy answers TRUE when it took the request.
  return toolkit::SendCopyData(window, kStartRequestMarker, EncodeStartRequest(request), limitMs);
}

std::optional<StartReply> AskFirstCopy(HWND window, StartRequest::Kind kind, DWORD limitMs) {
  ReplyWindow reply;
  if (!reply.Handle()) return std::nullopt;
  reply.Expect(kind);
  const ULONGLONG start = GetTickCount64();
  StartRequest request;
  request.kind = kind;
  request.replyWindow =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(reply.Handle()));
  // The request is carried out later, from the first copy's own queue: the answer comes as a
  // message of its own, taken while this thread waits for messages.
  if (!SendStartRequest(window, request, limitMs)) return std::nullopt;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (reply.Reply()) return reply.Reply();
    const ULONGLONG spent = GetTickCount64() - start;
    if (spent >= limitMs) return std::nullopt;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(limitMs - spent),
                              QS_ALLINPUT);
  }
}

CloseOutcome CloseFirstCopy(HWND window, DWORD limitMs) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // Opened before asking, so that the process ending is seen even if it ends at once.
  const toolkit::unique_handle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  const ULONGLONG start = GetTickCount64();
  if (!process || !SendStartRequest(window, {StartRequest::Kind::Close, {}, 0}, limitMs))
    return CloseOutcome::NotInTime;
  const ULONGLONG spent = GetTickCount64() - start;
  const DWORD left = spent >= limitMs ? 0 : static_cast<DWORD>(limitMs - spent);
  return WaitForSingleObject(process.get(), left) == WAIT_OBJECT_0 ? CloseOutcome::Closed
                                                                    : CloseOutcome::NotInTime;
}

}  // namespace gyrandel
