#pragma once
// The program's one error path.
// - A Win32 call that fails and cannot go on throws SystemFailure (toolkit/system_failure.h);
//   a failure the caller can live with is answered as the system's code. The words for a code are
//   SystemErrorText's (toolkit/system_error_text.h), nobody else's.
// - An error the user must see is shown with ShowErrorReport: an exception that reaches the edge
//   of a window procedure (ReportCurrentException), and the program's own error messages. The
//   caption is the program's title unless a documented box names another. Questions and notices
//   are not errors: they go through ShowMessageBox (toolkit/controls.h).
// - An error nobody is there to read (in the tray, on a worker thread) goes to the error sink.
//
// At most one report box of ours is open at a time. A box runs its own message loop, which keeps
// delivering timer ticks and other messages: an error that comes while a box is open is not shown
// as another box but goes to the error sink, as do the errors the program chooses not to show.

#include <windows.h>

#include <string>
#include <string_view>

namespace gyrandel::toolkit {

// Where errors go that no box shows. A log will implement it; until then the program keeps the
// last one and a count.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void Record(const std::string& message) noexcept = 0;
};

class LastErrorRecord final : public ErrorSink {
 public:
  void Record(const std::string& message) noexcept override;
  const std::string& Last() const { return last_; }
  unsigned long Count() const { return count_; }

 private:
  std::string last_;
  unsigned long count_ = 0;
};

void SetErrorReportTitle(std::string title);
const std::string& ErrorReportTitle();

// The sink of errors that are not shown; nullptr drops them. The sink must outlive its use.
void SetErrorSink(ErrorSink* sink);
// Passes `message` to the sink, if there is one.
void RecordError(const std::string& message) noexcept;

// Call from inside a catch block: the current exception's message ("Unknown error" for one that
// is not a std::exception).
std::string CurrentExceptionMessage() noexcept;

// Shows `message` in an error box owned by `owner` (none while the owner is hidden), captioned
// `caption` (empty: the program's title), unless a box of ours is open already: then the message
// goes to the sink. Never throws.
void ShowErrorReport(HWND owner, const std::string& message,
                     std::string_view caption = {}) noexcept;
bool ErrorReportOpen();

// Call from inside a catch block: ShowErrorReport with the current exception's message.
void ReportCurrentException(HWND owner) noexcept;

}  // namespace gyrandel::toolkit
