#include "app/shared_data.h"

#include <windows.h>

#include <cstring>

#include "toolkit/wide_text.h"

namespace gyrandel {
namespace {

constexpr std::uint32_t kHandleOffset = 0;
constexpr std::uint32_t kGuardOffset = 8;
constexpr DWORD kGuardTimeoutMs = 500;

[[noreturn]] void ThrowLastError(DWORD code) {
  throw toolkit::SystemFailure(code);
}

[[noreturn]] void ThrowTaken(DWORD code) {
  throw SharedDataTaken(code);
}

}  // namespace

void TSharedData::ReleaseAndClose(HANDLE mutex) noexcept {
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TSharedData::TSharedData(const char* name) {
  const std::wstring wideName = toolkit::WideFromUtf8(name != nullptr ? name : "");
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSharedDataSize,
                         name != nullptr ? wideName.c_str() : nullptr);
  if (mapping == nullptr) {
    const DWORD error = GetLastError();
    // Another kind of object by that name, or a block we may not open.
    if (error == ERROR_INVALID_HANDLE || error == ERROR_ACCESS_DENIED) ThrowTaken(error);
    ThrowLastError(error);
  }
  alreadyExisted_ = GetLastError() == ERROR_ALREADY_EXISTS;
  mapping_.reset(mapping);

  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSharedDataSize);
  if (view == nullptr) {
    DWORD error = GetLastError();
    mapping_.reset();
    // A block someone else created smaller than the layout, or read-only.
    if (alreadyExisted_) ThrowTaken(error);
    ThrowLastError(error);
  }
  view_.reset(view);
  handle_ = ReadWord(kHandleOffset);
  name_ = name != nullptr ? name : "";
}

TSharedData::~TSharedData() { ReleaseGuard(); }

std::uint32_t TSharedData::PublishedHandle() const { return ReadWord(kHandleOffset); }

void TSharedData::SetMainWindowHandle(std::uint32_t h) {
  // Always wait on our own handle of the guard; the word at offset 8 is written for other
  // readers of the layout, never trusted.
  guard_ = OpenGuardMutex(kGuardTimeoutMs);
  if (!guard_) return;
  WriteWord(kGuardOffset, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(guard_.get())));
  WriteWord(kHandleOffset, h);
  handle_ = h;
  ReleaseGuard();
}

TSharedData::unique_guard TSharedData::OpenGuardMutex(DWORD timeoutMs) const {
  const std::string mutexName = name_ + "MUTEX";
  toolkit::unique_handle mutex(
      CreateMutexW(nullptr, FALSE, toolkit::WideFromUtf8(mutexName).c_str()));
  if (!mutex) return nullptr;
  switch (WaitForSingleObject(mutex.get(), timeoutMs)) {
    case WAIT_OBJECT_0:
      return unique_guard(mutex.release());
    case WAIT_ABANDONED:
      // The wait made us the owner of a mutex whose last owner died; give it back, or every
      // later waiter (in any process) would time out while this thread lives.
      ReleaseMutex(mutex.get());
      return nullptr;
    default:
      return nullptr;
  }
}

void TSharedData::ReleaseGuard() {
  if (!guard_) return;
  guard_.reset();
  WriteWord(kGuardOffset, 0);
}

std::uint32_t TSharedData::ReadWord(std::uint32_t offset) const {
  std::uint32_t value;
  std::memcpy(&value, static_cast<const char*>(view_.get()) + offset, sizeof value);
  return value;
}

void TSharedData::WriteWord(std::uint32_t offset, std::uint32_t value) {
  std::memcpy(static_cast<char*>(view_.get()) + offset, &value, sizeof value);
}

}  // namespace gyrandel
