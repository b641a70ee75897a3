#pragma once
// The one owner of an open file. CreateFileW reports failure as INVALID_HANDLE_VALUE, while every
// other kernel handle's "none" is null: the owner holds null for a failed open, so `if (file)`
// means the same for files as for the rest.
#include <windows.h>

#include <string>

#include "toolkit/handles.h"

namespace gyrandel::platform {

using unique_file = toolkit::unique_handle;

// Takes over what CreateFileW answered; GetLastError() stays as the call left it.
inline unique_file OwnFile(HANDLE opened) {
  return unique_file(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

// CreateFileW with a UTF-8 path.
unique_file OpenFile(const std::string& utf8Path, DWORD access, DWORD share, DWORD disposition,
                     DWORD flags);

}  // namespace gyrandel::platform
