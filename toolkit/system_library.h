#pragma once
// DLLs that are not known system DLLs (version.dll, for one) are looked for beside the exe first
// when imported or loaded by name: a planted copy in a Downloads folder would run its code in
// ours. We import none of them and load them from the system folder only.
#include <windows.h>

#include "toolkit/handles.h"

namespace gyrandel::toolkit {

// Leaves the system folder as the only place where DLLs are looked for; the first thing the
// program does, before anything can load one.
void LoadDllsFromSystemFolderOnly();

// `name` (a file name such as L"version.dll") from the system folder; null when it is not there.
unique_hmodule LoadSystemLibrary(const wchar_t* name);

// The export `name` of `module` as a `Function` pointer; null when there is no such export or no
// module (GetProcAddress would look in the exe itself).
template <typename Function>
Function ProcAddress(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace gyrandel::toolkit
