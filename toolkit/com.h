#pragma once
// The program's few COM calls, with ole32 loaded from the system folder when the first one is
// made: imported, the loader would map it (and combase and rpcrt4 with it) before the program
// starts, and only the shell's handlers and the desktop shortcut need it.
#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

namespace gyrandel::toolkit::com {

// Each answers as the ole32 call of the same name does, and as a failure when ole32 or the call
// is missing.
HRESULT CreateInstance(REFCLSID type, DWORD context, REFIID iid, void** object);
void TaskMemFree(void* block);

// A single-threaded apartment on the calling thread for as long as it lives (CoInitializeEx,
// CoUninitialize when that succeeded): the shell's objects and handlers want one.
class Apartment {
 public:
  Apartment();
  ~Apartment();
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;

 private:
  bool initialized_;
};

}  // namespace gyrandel::toolkit::com
