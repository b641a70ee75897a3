#pragma once
// Opening hours: the weekly periods during which something goes on ("Mon-Fri 07:30-18:00;
// Sat 09:00-13:00"), read from the text the user types, and what they say about a moment of the
// computer's local wall clock: within them or not, when that next changes, and that in words.
// Time is an input: the caller reads the clock.
//
// The wall clock decides, as it shows: on the day the clock goes forward, a boundary inside the
// skipped hour is met when the clock jumps past it (a period wholly inside it does not happen);
// on the day it goes back, the repeated hour is lived twice, and a boundary inside it is met each
// time the clock shows it. A clock set by hand is taken the same way, as what it now shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gyrandel {

inline constexpr int kSecondsPerDay = 24 * 60 * 60;
inline constexpr int kSecondsPerWeek = 7 * kSecondsPerDay;

// A moment as the local clock shows it (GetLocalTime). Values out of range are clamped.
struct WallClockTime {
  int weekday = 0;  // 0 Monday .. 6 Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The weekday in WallClockTime's numbering from one counted from Sunday (SYSTEMTIME's
// wDayOfWeek: 0 Sunday .. 6 Saturday).
inline int WeekdayFromSundayFirst(int sundayFirst) { return (sundayFirst % 7 + 6) % 7; }

// The next change of "within the hours" after a moment.
struct HoursChange {
  bool begins = false;             // a period begins; otherwise one ends
  int days = 0;                    // 0 today, 1 tomorrow, .. 7 the same weekday next week
  int weekday = 0;                 // of the change, 0 Monday .. 6 Sunday
  int secondOfDay = 0;             // of the change, 0..86399 on the clock then
  std::int64_t milliseconds = 0;   // from the moment to the change, on the wall clock
  friend bool operator==(const HoursChange&, const HoursChange&) = default;
};

// The timer that follows the hours never waits longer than this: a clock that jumps (set by hand,
// a daylight-saving change) is then caught within a second even if no notice of it arrives.
inline constexpr unsigned kHoursRecheckMs = 1000;

class OpeningHours {
 public:
  // No periods: always within.
  OpeningHours() = default;
  // Spans of seconds of the week [begin, end), 0 <= begin < end <= kSecondsPerWeek, in any order,
  // overlapping or not; others are dropped.
  explicit OpeningHours(std::vector<std::pair<int, int>> spans);

  // Within at every moment: no periods, or periods that cover the whole week.
  bool Always() const { return changes_.empty(); }
  bool Within(const WallClockTime& moment) const;
  // Nothing when the hours never change (Always).
  std::optional<HoursChange> NextChange(const WallClockTime& moment) const;
  // Until the next change on the wall clock, but at most kHoursRecheckMs; at least 1.
  unsigned TimerMs(const WallClockTime& moment) const;

  friend bool operator==(const OpeningHours&, const OpeningHours&) = default;

 private:
  // Seconds of the week [begin, end), sorted, apart, none empty; empty when always within.
  std::vector<std::pair<int, int>> spans_;
  // The seconds of the week at which "within" changes, sorted.
  std::vector<int> changes_;
};

struct HoursReading {
  OpeningHours hours;  // always within when the text is malformed
  std::string error;   // why the text is malformed; empty when it is not
};

// "<days> <from>-<to>" periods separated by ';' (blank ones are passed over). Days: Mon..Sun in
// any letter case, ranges Mon-Fri (Fri-Mon goes over the weekend), lists Mon,Wed,Fri, or * for
// every day. Times HH:MM or HH:MM:SS, 24-hour; 24:00 only as an end. An end earlier than its
// start runs into the next day (Sun 22:00-02:00 holds Monday 01:00). Blanks and tabs may stand
// around ',', '-' and ';', and at least one goes between the days and the times. Empty or blank:
// always. A malformed text is refused as a whole, with the reason in words.
HoursReading ReadOpeningHours(std::string_view text);

// "18:00 today", "07:30 tomorrow", "Monday 07:30", with ":SS" when the change has seconds.
std::string HoursChangeWhen(const HoursChange& change);

// The line under the rotation's hours: "Rotating until 18:00 today", "Holding until Monday 07:30",
// or "Rotating at all hours".
std::string RotationHoursText(const OpeningHours& hours, const WallClockTime& moment);

// The line under a field where hours are typed: what is wrong with the text (shown in red), or
// the rotation's next change in words.
struct HoursLine {
  std::string text;
  bool error = false;
  friend bool operator==(const HoursLine&, const HoursLine&) = default;
};
HoursLine RotationHoursLine(std::string_view typed, const WallClockTime& moment);

}  // namespace gyrandel
