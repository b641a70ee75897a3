#include "toolkit/system_failure.h"

#include "toolkit/system_error_text.h"

namespace gyrandel::toolkit {

namespace {

std::string Message(DWORD code) {
  std::string text = SystemErrorText(code);
  if (text.empty()) return "Unknown error code";
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Compose(DWORD code, const char* call) {
  std::string text = call ? std::string(call) + ": " : std::string();
  return text + Message(code);
}

}  // namespace

SystemFailure::SystemFailure(DWORD code, const char* call)
    : what_(Compose(code, call)), code_(code) {}

}  // namespace gyrandel::toolkit
