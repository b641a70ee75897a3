#include "toolkit/system_failure.h"

#include "toolkit/system_error_text.h"

namespace gyrandel::toolkit {

namespace {

std::string Compose(DWORD code, const char* call) {
  std::string text = call ? std::string(call) + ": " : std::string();
  return text + SystemFailureMessage(code);
}

}  // namespace

SystemFailure::SystemFailure(DWORD code, const char* call)
    : what_(Compose(code, call)), code_(code) {}

std::string SystemFailureMessage(DWORD code) {
  std::string text = SystemErrorText(code);
  if (text.empty()) return "Unknown error code";
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace gyrandel::toolkit
