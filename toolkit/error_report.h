#pragma once
// The application's default error report: what the user sees when a C++ exception reaches the
// edge of a window procedure. The program sets its title once; the report uses it as caption.
//
// At most one report box of ours is open at a time. A box runs its own message loop, which keeps
// delivering timer ticks and other messages: an error that comes while a box is open is not shown
// as another box but goes to the error sink, as do the errors the program chooses not to show.

#include <windows.h>

#include <string>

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

// Shows `message` in an error box owned by `owner` (none while the owner is hidden), unless a
// box of ours is open already: then the message goes to the sink. Never throws.
void ShowErrorReport(HWND owner, const std::string& message) noexcept;
bool ErrorReportOpen();

// Call from inside a catch block: ShowErrorReport with the current exception's message.
void ReportCurrentException(HWND owner) noexcept;

}  // namespace gyrandel::toolkit
