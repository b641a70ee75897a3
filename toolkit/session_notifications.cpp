#include "toolkit/session_notifications.h"

#include <cstring>

#include "toolkit/system_library.h"

namespace gyrandel::toolkit {

namespace {

// wtsapi32.h of our compiler lacks the WTSSessionInfoEx class and its record.
constexpr int kSessionInfoEx = 25;
constexpr DWORD kNotifyForThisSession = 0;
constexpr HANDLE kCurrentServer = nullptr;
constexpr DWORD kCurrentSession = static_cast<DWORD>(-1);
constexpr DWORD kConnectStateDisconnected = 4;  // WTSDisconnected
constexpr LONG kSessionStateLock = 0;           // WTS_SESSIONSTATE_LOCK
constexpr LONG kSessionStateUnlock = 1;         // WTS_SESSIONSTATE_UNLOCK

// The start of WTSINFOEXW: Level, then (aligned for the LARGE_INTEGER times of level 1) the
// session id, its connect state and its flags.
constexpr DWORD kLevelOffset = 0;
constexpr DWORD kStateOffset = 12;
constexpr DWORD kFlagsOffset = 16;
constexpr DWORD kNeededBytes = 20;

// Windows 7 and Server 2008 R2 report the lock flag the other way round (documented).
bool LockFlagReversed() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof version;
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 1;
  DWORDLONG condition = 0;
  condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_EQUAL);
  condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_EQUAL);
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION, condition) != FALSE;
}

template <typename Value>
Value At(const BYTE* bytes, DWORD offset) {
  Value value{};
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

}  // namespace

SessionNotifications::SessionNotifications() : library_(LoadSystemLibrary(L"wtsapi32.dll")) {
  register_ = ProcAddress<RegisterFunction>(library_.get(), "WTSRegisterSessionNotification");
  unregister_ =
      ProcAddress<UnregisterFunction>(library_.get(), "WTSUnRegisterSessionNotification");
  query_ = ProcAddress<QueryFunction>(library_.get(), "WTSQuerySessionInformationW");
  free_ = ProcAddress<FreeFunction>(library_.get(), "WTSFreeMemory");
}

bool SessionNotifications::Register(HWND window) {
  if (window_ != nullptr) return true;
  if (register_ == nullptr || unregister_ == nullptr) return false;
  if (!register_(window, kNotifyForThisSession)) return false;
  window_ = window;
  return true;
}

void SessionNotifications::Unregister() {
  if (window_ == nullptr) return;
  unregister_(window_);
  window_ = nullptr;
}

std::optional<SessionNotifications::State> SessionNotifications::Query() const {
  if (query_ == nullptr || free_ == nullptr) return std::nullopt;
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (!query_(kCurrentServer, kCurrentSession, kSessionInfoEx, &buffer, &bytes))
    return std::nullopt;
  std::optional<State> state;
  const auto* info = reinterpret_cast<const BYTE*>(buffer);
  if (info != nullptr && bytes >= kNeededBytes && At<DWORD>(info, kLevelOffset) == 1) {
    state.emplace();
    state->disconnected = At<DWORD>(info, kStateOffset) == kConnectStateDisconnected;
    const LONG flags = At<LONG>(info, kFlagsOffset);
    const LONG locked = LockFlagReversed() ? kSessionStateUnlock : kSessionStateLock;
    state->locked = flags == locked;
  }
  free_(buffer);
  return state;
}

bool SessionNotifications::InputDesktopLocked() {
  HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_SWITCHDESKTOP);
  if (desktop == nullptr) return true;
  CloseDesktop(desktop);
  return false;
}

}  // namespace gyrandel::toolkit
