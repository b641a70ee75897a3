#include "app/start_request_link.h"

#include <iterator>

#include "toolkit/wide_text.h"
#include "ui/start_reply.h"

namespace gyrandel {

namespace {
// Posted to the main window: run the later copies' requests.
constexpr UINT kRunMessage = WM_APP + 1;
// The later copy waits for the answer; one that does not take it costs no more than this.
constexpr DWORD kReplyWaitMs = 1000;

// Every reason the rotation is held for, in the order /status names them. A new reason needs a
// line here and its word in the answer: HeldByOf does not build without it.
constexpr HoldReason kHoldReasons[] = {HoldReason::User, HoldReason::InUse,
                                       HoldReason::SessionLocked, HoldReason::OwnWindow,
                                       HoldReason::OutsideHours};

HeldBy HeldByOf(HoldReason reason) {
  switch (reason) {
    case HoldReason::User:
      return HeldBy::User;
    case HoldReason::InUse:
      return HeldBy::InUse;
    case HoldReason::OwnWindow:
      return HeldBy::OwnWindow;
    case HoldReason::OutsideHours:
      return HeldBy::OutsideHours;
    case HoldReason::SessionLocked:
      break;
  }
  return HeldBy::SessionLocked;
}
}  // namespace

std::string StartRequestLink::FrontCaption() const {
  // The window in front may belong to a program that does not respond.
  wchar_t caption[256] = {};
  InternalGetWindowText(GetForegroundWindow(), caption, static_cast<int>(std::size(caption)));
  return toolkit::Utf8FromWide(caption);
}

StartRequestLink::StartRequestLink(TMainForm& form) : form_(form), requests_(*this) {
  form_.SetMessageHook([this](UINT message, WPARAM wParam, LPARAM lParam) {
    return OnMessage(message, wParam, lParam);
  });
}

StartRequestLink::~StartRequestLink() { form_.SetMessageHook({}); }

std::optional<LRESULT> StartRequestLink::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      // A later copy's request; false for anything that is not one.
      const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data.cbData > 0 && data.lpData == nullptr) return FALSE;
      return requests_.Receive(data.dwData, std::string_view(static_cast<const char*>(data.lpData),
                                                             data.cbData))
                 ? TRUE
                 : FALSE;
    }
    case kRunMessage:
      requests_.Run();
      return 0;
    case WM_ENABLE:
      // A modal box of ours closed; the window handles the message as well.
      if (wParam) requests_.WindowEnabled();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void StartRequestLink::PostRun() { PostMessageW(form_.Handle(), kRunMessage, 0, 0); }

void StartRequestLink::Answer(std::uint32_t replyWindow, const StartReply& reply) {
  SendStartReply(replyWindow, reply, kReplyWaitMs);
}

std::optional<HeldBy> StartRequestLink::Hold() const {
  for (const HoldReason reason : kHoldReasons)
    if (form_.HeldFor(reason)) return HeldByOf(reason);
  return std::nullopt;
}

}  // namespace gyrandel
