#include "toolkit/error_report.h"

#include <atomic>
#include <exception>
#include <utility>

#include "toolkit/own_windows.h"
#include "toolkit/wide_text.h"

namespace gyrandel::toolkit {

namespace {

std::string& Title() {
  static std::string title;
  return title;
}

std::atomic<ErrorSink*> sink{nullptr};
std::atomic<bool> boxOpen{false};

}  // namespace

void LastErrorRecord::Record(const std::string& message) noexcept {
  ++count_;
  try {
    last_ = message;
  } catch (...) {
    last_.clear();
  }
}

void SetErrorReportTitle(std::string title) { Title() = std::move(title); }

const std::string& ErrorReportTitle() { return Title(); }

void SetErrorSink(ErrorSink* errorSink) { sink = errorSink; }

void RecordError(const std::string& message) noexcept {
  if (ErrorSink* s = sink.load()) s->Record(message);
}

std::string CurrentExceptionMessage() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
    }
    return "Unknown error";
  } catch (...) {
    return {};
  }
}

void ShowErrorReport(HWND owner, const std::string& message, std::string_view caption) noexcept {
  if (boxOpen.exchange(true)) {
    RecordError(message);
    return;
  }
  // A hidden owner (in the tray) would leave the box without a task-bar entry or focus, so it
  // is only used while visible.
  if (owner && !IsWindowVisible(owner)) owner = nullptr;
  const OwnWindowScope open;
  MessageBoxW(owner, WideFromUtf8(message).c_str(),
              WideFromUtf8(caption.empty() ? std::string_view(Title()) : caption).c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
  boxOpen = false;
}

bool ErrorReportOpen() { return boxOpen.load(); }

void ReportCurrentException(HWND owner) noexcept {
  ShowErrorReport(owner, CurrentExceptionMessage());
}

}  // namespace gyrandel::toolkit
