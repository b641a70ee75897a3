#include "app/start_request_link.h"

#include "ui/start_reply.h"

namespace gyrandel {

namespace {
// The later copy waits for the answer; one that does not take it costs no more than this.
constexpr DWORD kReplyWaitMs = 1000;
}  // namespace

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
  // In the order the answer names them.
  if (form_.HeldFor(HoldReason::User)) return HeldBy::User;
  if (form_.HeldFor(HoldReason::InUse)) return HeldBy::InUse;
  if (form_.HeldFor(HoldReason::SessionLocked)) return HeldBy::SessionLocked;
  return std::nullopt;
}

}  // namespace gyrandel
