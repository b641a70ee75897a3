/*
 * Feeds session-change codes to a SessionState one by one and checks after each whether it is
 * waiting. Being locked and being disconnected are kept apart: the wait ends when neither holds,
 * so a reconnect to a locked session goes on waiting until the unlock.
 */
#include "core/session_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gyrandel {
namespace {

constexpr std::uint32_t kConsoleConnect = 1, kConsoleDisconnect = 2, kRemoteConnect = 3,
                        kRemoteDisconnect = 4, kLogon = 5, kLock = 7, kUnlock = 8;

TEST(SessionStateTest, WaitsWhileLockedOrDisconnected) {
  const struct {
    const char* name;
    bool startLocked;
    std::vector<std::uint32_t> codes;
    std::vector<bool> waiting;  // after each code
  } cases[] = {
      {"lock, unlock", false, {kLock, kUnlock}, {true, false}},
      {"remote disconnect, reconnect", false, {kRemoteDisconnect, kRemoteConnect}, {true, false}},
      {"console to remote", false, {kConsoleDisconnect, kRemoteConnect}, {true, false}},
      // Reconnected to a locked session: the lock screen is still up.
      {"locked, then disconnected", false,
       {kLock, kRemoteDisconnect, kRemoteConnect, kUnlock},
       {true, true, true, false}},
      {"locked at start", true, {kUnlock}, {false}},
      {"other codes change nothing", false, {kLogon, kLock, kLogon, 99}, {false, true, true, true}},
      {"a second lock", false, {kLock, kLock, kUnlock}, {true, true, false}},
      {"connect without disconnect", false, {kConsoleConnect}, {false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionState state;
    state.Start(c.startLocked, false);
    bool waiting = state.Waiting();
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      // Apply tells whether the waiting state changed, not what it now is. In "a second lock" the
      // first lock gives true, the second false because it was already waiting, and the unlock
      // true. The state right after Start is the base for the first code.
      EXPECT_EQ(state.Apply(c.codes[i]), waiting != c.waiting[i]) << "change at code " << i;
      waiting = state.Waiting();
      EXPECT_EQ(waiting, c.waiting[i]) << "after code " << i;
    }
  }
}

}  // namespace
}  // namespace gyrandel
