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
  // what() is "<call>: <message>", or the message alone when no call is named: the system's text
  // without its final ".", "Unknown error code" when the system has none.
  explicit SystemFailure(DWORD code, const char* call = nullptr);

  DWORD Code() const noexcept { return code_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;
  DWORD code_;
};

}  // namespace gyrandel::toolkit
