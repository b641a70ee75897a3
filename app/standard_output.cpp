#include "app/standard_output.h"

#include <windows.h>

#include "toolkit/wide_text.h"
#include "toolkit/handles.h"

namespace gyrandel {

namespace {

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void Write(HANDLE handle, const std::string& line) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = toolkit::WideFromUtf8(line + "\r\n");
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const std::string bytes = line + "\r\n";
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void WriteOutputLine(const std::string& line) {
  // A windowed program has a standard output only when its starter handed one over.
  HANDLE inherited = GetStdHandle(STD_OUTPUT_HANDLE);
  if (Usable(inherited)) {
    Write(inherited, line);
    return;
  }
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  const toolkit::unique_any<HANDLE, toolkit::detail::CloseKernelHandle> console(
      [] {
        HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        return h == INVALID_HANDLE_VALUE ? nullptr : h;
      }());
  if (console) Write(console.get(), line);
  FreeConsole();
}

}  // namespace gyrandel
