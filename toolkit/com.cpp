/*
 * Looks up ole32 functions by name on first use and forwards to them. Function-local statics keep
 * each result, so a lookup happens once, even with several threads, and a failed one is not tried
 * again.
 */
#include "toolkit/com.h"

#include "toolkit/system_library.h"

namespace gyrandel::toolkit::com {

namespace {

// Loaded once and never freed: a detached thread may still be inside a COM call when the
// program ends.
HMODULE Ole32() {
  static const HMODULE module = LoadSystemLibrary(L"ole32.dll").release();
  return module;
}

template <typename Function>
Function Entry(const char* name) {
  return ProcAddress<Function>(Ole32(), name);
}

}  // namespace

HRESULT CreateInstance(REFCLSID type, DWORD context, REFIID iid, void** object) {
  static const auto call =
      Entry<HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**)>("CoCreateInstance");
  if (!call) {
    *object = nullptr;
    return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  return call(type, nullptr, context, iid, object);
}

void TaskMemFree(void* block) {
  if (!block) return;
  static const auto call = Entry<void(WINAPI*)(void*)>("CoTaskMemFree");
  if (call) call(block);
}

Apartment::Apartment() {
  static const auto call = Entry<HRESULT(WINAPI*)(void*, DWORD)>("CoInitializeEx");
  initialized_ =
      call && SUCCEEDED(call(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

Apartment::~Apartment() {
  static const auto call = Entry<void(WINAPI*)()>("CoUninitialize");
  // Only a successful start may be balanced. S_FALSE, given when the thread already has such an
  // apartment, is a success too and needs its own CoUninitialize.
  if (initialized_ && call) call();
}

}  // namespace gyrandel::toolkit::com
