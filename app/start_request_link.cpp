#include "app/start_request_link.h"

namespace gyrandel {

StartRequestLink::StartRequestLink(TMainForm& form) : form_(form), requests_(*this) {
  form_.SetLaterCopyPort(
      {.received = [this](std::uintptr_t marker,
                          std::string_view bytes) { return requests_.Receive(marker, bytes); },
       .run = [this] { requests_.Run(); },
       .enabled = [this] { requests_.WindowEnabled(); }});
}

StartRequestLink::~StartRequestLink() { form_.SetLaterCopyPort({}); }

}  // namespace gyrandel
