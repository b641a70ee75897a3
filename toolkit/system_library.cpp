#include "toolkit/system_library.h"

#include <string>

namespace gyrandel::toolkit {

void LoadDllsFromSystemFolderOnly() {
  // Looked up rather than imported: a Windows 7 without update KB2533623 lacks it, and an import
  // would stop the program from starting there at all.
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const auto setDirectories = ProcAddress<SetDirectories>(GetModuleHandleW(L"kernel32.dll"),
                                                          "SetDefaultDllDirectories");
  if (setDirectories) setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

unique_hmodule LoadSystemLibrary(const wchar_t* name) {
  // By full path: a bare name would hand back any module of that name already loaded, wherever it
  // was loaded from.
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  unique_hmodule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  // The same Windows 7 does not know the flag; the path alone still names one file.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
    module.reset(LoadLibraryExW(path.c_str(), nullptr, 0));
  return module;
}

}  // namespace gyrandel::toolkit
