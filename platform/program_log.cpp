#include "platform/program_log.h"

#include <utility>

#include "platform/event_log_file.h"

namespace gyrandel::platform {

void ProgramLog::Record(const std::string& message) noexcept {
  errors_.Record(message);
  Event("error", message);
}

void ProgramLog::Event(std::string_view event, std::string_view details) {
  if (log_) log_->Record(event, details);
}

void ProgramLog::SetKept(bool kept) {
  kept_ = kept;
  if (!kept)
    log_.reset();
  else if (!log_)
    log_ = OpenLocalEventLog();
}

void ProgramLog::End(std::string_view details) {
  if (std::exchange(ended_, true)) return;
  Event("end", details);
}

}  // namespace gyrandel::platform
