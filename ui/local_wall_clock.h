#pragma once
// The computer's local wall clock as the opening hours read it.
#include <windows.h>

#include "core/opening_hours.h"

namespace gyrandel::ui {

inline WallClockTime LocalWallClock() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {WeekdayFromSundayFirst(now.wDayOfWeek), now.wHour, now.wMinute, now.wSecond,
          now.wMilliseconds};
}

}  // namespace gyrandel::ui
