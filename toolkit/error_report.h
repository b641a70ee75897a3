#pragma once
// The application's default error report: what the user sees when a C++ exception reaches the
// edge of a window procedure. The program sets its title once; the report uses it as caption.

#include <windows.h>

#include <string>

namespace gyrandel::toolkit {

void SetErrorReportTitle(std::string title);
const std::string& ErrorReportTitle();

// Call from inside a catch block: shows the current exception's message in an error box owned by
// `owner`. Never throws.
void ReportCurrentException(HWND owner) noexcept;

}  // namespace gyrandel::toolkit
