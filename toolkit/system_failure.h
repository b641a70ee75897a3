#pragma once
// The exception for a Win32 call that failed. It words its message as std::system_error with the
// system category does, without that class: its error categories would be the only reason for the
// runtime's category code to be in the exe.
#include <windows.h>

#include <exception>
#include <string>

namespace gyrandel::toolkit {

class SystemFailure : public std::exception {
 public:
  // what() is "<call>: <message>", or the message alone when no call is named.
  explicit SystemFailure(DWORD code, const char* call = nullptr);

  DWORD Code() const noexcept { return code_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;
  DWORD code_;
};

// The system's message for code in the user's language, as UTF-8, without the ".\r\n" that
// ends it; "Unknown error code" when the system has none.
std::string SystemFailureMessage(DWORD code);

}  // namespace gyrandel::toolkit
