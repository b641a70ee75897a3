#include "toolkit/shell.h"

#include "toolkit/system_library.h"

namespace gyrandel::toolkit::shell {

namespace {

// Loaded once and never freed: a detached thread may still be inside a shell call when the
// program ends, and the icon and the folders are asked for again and again.
HMODULE Shell32() {
  static const HMODULE module = LoadSystemLibrary(L"shell32.dll").release();
  return module;
}

template <typename Function>
Function Entry(const char* name) {
  return ProcAddress<Function>(Shell32(), name);
}

constexpr HRESULT kMissing = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);

}  // namespace

bool NotifyIcon(DWORD message, NOTIFYICONDATAW* data) {
  static const auto call = Entry<BOOL(WINAPI*)(DWORD, NOTIFYICONDATAW*)>("Shell_NotifyIconW");
  return call && call(message, data);
}

bool ExecuteEx(SHELLEXECUTEINFOW* info) {
  static const auto call = Entry<BOOL(WINAPI*)(SHELLEXECUTEINFOW*)>("ShellExecuteExW");
  if (!call) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return false;
  }
  return call(info);
}

HRESULT GetKnownFolderPath(REFKNOWNFOLDERID folder, PWSTR* path) {
  static const auto call =
      Entry<HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*)>("SHGetKnownFolderPath");
  if (!call) {
    *path = nullptr;
    return kMissing;
  }
  return call(folder, 0, nullptr, path);
}

HRESULT GetFolderPath(int csidl, LPWSTR path) {
  static const auto call =
      Entry<HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR)>("SHGetFolderPathW");
  if (!call) return kMissing;
  return call(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
}

HRESULT GetSpecialFolderLocation(int csidl, LPITEMIDLIST* list) {
  static const auto call =
      Entry<HRESULT(WINAPI*)(HWND, int, LPITEMIDLIST*)>("SHGetSpecialFolderLocation");
  if (!call) {
    *list = nullptr;
    return kMissing;
  }
  return call(nullptr, csidl, list);
}

bool GetPathFromIDList(LPCITEMIDLIST list, LPWSTR path) {
  static const auto call = Entry<BOOL(WINAPI*)(LPCITEMIDLIST, LPWSTR)>("SHGetPathFromIDListW");
  return call && call(list, path);
}

}  // namespace gyrandel::toolkit::shell
