#include "toolkit/error_report.h"

#include <exception>
#include <utility>

namespace gyrandel::toolkit {

namespace {
std::string& Title() {
  static std::string title;
  return title;
}
}  // namespace

void SetErrorReportTitle(std::string title) { Title() = std::move(title); }

const std::string& ErrorReportTitle() { return Title(); }

void ReportCurrentException(HWND owner) noexcept {
  try {
    std::string message = "Unknown error";
    try {
      throw;
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
    // The owner may be hidden (in the tray); a hidden owner would leave the box without a
    // task-bar entry or focus, so it is only used while visible.
    if (owner && !IsWindowVisible(owner)) owner = nullptr;
    MessageBoxA(owner, message.c_str(), Title().c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
  }
}

}  // namespace gyrandel::toolkit
