#include "toolkit/system_failure.h"

#include <cstring>

#include "toolkit/handles.h"

namespace gyrandel::toolkit {

namespace {

void FreeLocal(char* memory) noexcept { LocalFree(memory); }

std::string Compose(DWORD code, const char* call) {
  std::string text = call ? std::string(call) + ": " : std::string();
  return text + SystemFailureMessage(code);
}

}  // namespace

// The const char* constructor: the std::string one would bring one more part of the runtime.
SystemFailure::SystemFailure(DWORD code, const char* call)
    : what_(Compose(code, call)), code_(code) {}

std::string SystemFailureMessage(DWORD code) {
  char* buffer = nullptr;
  // Inserts stay as they are: there are no arguments to put in.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<char*>(&buffer), 0, nullptr);
  const unique_any<char*, FreeLocal> owned(buffer);
  if (length == 0 || !buffer) return "Unknown error code";
  if (length > 3 && std::memcmp(buffer + length - 3, ".\r\n", 3) == 0) length -= 3;
  return std::string(buffer, length);
}

}  // namespace gyrandel::toolkit
