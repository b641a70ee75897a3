#include "ui/start_reply.h"

#include <string>

#include "toolkit/window.h"

namespace gyrandel {

bool SendStartReply(std::uint32_t replyWindow, const StartReply& reply, DWORD limitMs) {
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(replyWindow));
  // Anyone may send a request: the handle is trusted only as far as its class.
  if (!IsWindow(window)) return false;
  char className[sizeof kReplyWindowClass + 1] = {};
  GetClassNameA(window, className, static_cast<int>(sizeof className));
  if (std::string(className) != kReplyWindowClass) return false;
  return toolkit::SendCopyData(window, kStartReplyMarker, EncodeStartReply(reply), limitMs);
}

}  // namespace gyrandel
