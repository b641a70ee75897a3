#include "ui/start_reply.h"

#include <string>

namespace gyrandel {

bool SendStartReply(std::uint32_t replyWindow, const StartReply& reply, DWORD limitMs) {
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(replyWindow));
  // Anyone may send a request: the handle is trusted only as far as its class.
  if (!IsWindow(window)) return false;
  char className[sizeof kReplyWindowClass + 1] = {};
  GetClassNameA(window, className, static_cast<int>(sizeof className));
  if (std::string(className) != kReplyWindowClass) return false;
  std::string bytes = EncodeStartReply(reply);
  COPYDATASTRUCT data{};
  data.dwData = kStartReplyMarker;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.data();
  DWORD_PTR answer = FALSE;
  return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG, limitMs, &answer) != 0 &&
         answer == TRUE;
}

}  // namespace gyrandel
