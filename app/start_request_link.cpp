#include "app/start_request_link.h"

#include <iterator>

#include "toolkit/wide_text.h"
#include "ui/start_reply.h"

namespace gyrandel {

namespace {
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
  form_.SetLaterCopyPort(
      {.received = [this](std::uintptr_t marker,
                          std::string_view bytes) { return requests_.Receive(marker, bytes); },
       .run = [this] { requests_.Run(); },
       .enabled = [this] { requests_.WindowEnabled(); }});
}

StartRequestLink::~StartRequestLink() { form_.SetLaterCopyPort({}); }

void StartRequestLink::Answer(std::uint32_t replyWindow, const StartReply& reply) {
  SendStartReply(replyWindow, reply, kReplyWaitMs);
}

std::optional<HeldBy> StartRequestLink::Hold() const {
  for (const HoldReason reason : kHoldReasons)
    if (form_.HeldFor(reason)) return HeldByOf(reason);
  return std::nullopt;
}

}  // namespace gyrandel
