#pragma once
// The program's few shell32 calls, with shell32 loaded from the system folder when the first one
// is made: imported, the loader would map it (and shlwapi and shcore with it) before the program
// starts, and a start shows its window before it needs any of them.
#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <shlobj.h>

namespace gyrandel::toolkit::shell {

// Each answers as the shell32 call of the same name does, and as a failure when shell32 or the
// call is missing.
bool NotifyIcon(DWORD message, NOTIFYICONDATAW* data);         // Shell_NotifyIconW
bool ExecuteEx(SHELLEXECUTEINFOW* info);                        // ShellExecuteExW
HRESULT GetKnownFolderPath(REFKNOWNFOLDERID folder, PWSTR* path);  // SHGetKnownFolderPath, no flags
HRESULT GetFolderPath(int csidl, LPWSTR path);                  // SHGetFolderPathW, current path
HRESULT GetSpecialFolderLocation(int csidl, LPITEMIDLIST* list);  // SHGetSpecialFolderLocation
bool GetPathFromIDList(LPCITEMIDLIST list, LPWSTR path);        // SHGetPathFromIDListW

}  // namespace gyrandel::toolkit::shell
