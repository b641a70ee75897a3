#include "toolkit/own_windows.h"

#include <windows.h>

#include <utility>

namespace gyrandel::toolkit {

namespace {

struct OwnWindows {
  std::function<void(bool)> listener;
  DWORD thread = 0;
  int open = 0;
};

OwnWindows& State() {
  static OwnWindows state;
  return state;
}

void Tell(bool open) noexcept {
  try {
    if (State().listener) State().listener(open);
  } catch (...) {
    // The listener's own failure must not keep a box from opening or unwind its loop.
  }
}

}  // namespace

void SetOwnWindowsListener(std::function<void(bool open)> listener) {
  State().listener = std::move(listener);
  State().thread = GetCurrentThreadId();
}

bool OwnWindowsOpen() { return State().open > 0; }

OwnWindowScope::OwnWindowScope() noexcept
    : counted_(State().thread != 0 && State().thread == GetCurrentThreadId()) {
  if (counted_ && State().open++ == 0) Tell(true);
}

OwnWindowScope::~OwnWindowScope() {
  if (counted_ && --State().open == 0) Tell(false);
}

}  // namespace gyrandel::toolkit
