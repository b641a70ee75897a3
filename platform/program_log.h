#pragma once
// The program's log and its record of the errors no box showed. "Keep A Log" opens or drops the
// log file; an error goes to the record and, while the log is kept, to an "error" line.
#include <memory>
#include <string>
#include <string_view>

#include "core/event_log.h"
#include "toolkit/error_report.h"

namespace gyrandel::platform {

class ProgramLog final : public toolkit::ErrorSink {
 public:
  // An error nobody was shown.
  void Record(const std::string& message) noexcept override;
  // A line, when the log is kept; never fails, never shows a box.
  void Event(std::string_view event, std::string_view details = {});
  void SetKept(bool kept);
  bool Kept() const { return kept_; }
  // The "end" line, once: the program closes or Windows ends the session.
  void End(std::string_view details);

  // Null while the log is not kept.
  EventLog* Log() const { return log_.get(); }
  // The errors; a caller that has logged its own line records here directly.
  toolkit::LastErrorRecord& Errors() { return errors_; }
  const toolkit::LastErrorRecord& Errors() const { return errors_; }

 private:
  toolkit::LastErrorRecord errors_;
  std::unique_ptr<EventLog> log_;
  bool kept_ = false;
  bool ended_ = false;
};

}  // namespace gyrandel::platform
