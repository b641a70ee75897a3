#include "core/opening_hours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gyrandel {
namespace {

constexpr std::string_view kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// "Mon 07:30", "Sat 13:00:05", "Mon 08:00:00.250": a moment of the wall clock.
WallClockTime At(std::string_view text) {
  WallClockTime moment;
  for (int d = 0; d < 7; ++d) {
    if (text.substr(0, 3) == kDays[d]) moment.weekday = d;
  }
  const auto two = [&text](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  moment.hour = two(4);
  moment.minute = two(7);
  if (text.size() >= 12) moment.second = two(10);
  if (text.size() >= 16) moment.millisecond = std::stoi(std::string(text.substr(13, 3)));
  return moment;
}

std::int64_t MsOfWeek(const WallClockTime& m) {
  return ((std::int64_t{m.weekday} * 24 + m.hour) * 3600 + m.minute * 60 + m.second) * 1000 +
         m.millisecond;
}

WallClockTime FromMsOfWeek(std::int64_t ms) {
  constexpr std::int64_t kWeekMs = std::int64_t{kSecondsPerWeek} * 1000;
  ms = (ms % kWeekMs + kWeekMs) % kWeekMs;
  WallClockTime m;
  m.millisecond = static_cast<int>(ms % 1000);
  const std::int64_t s = ms / 1000;
  m.second = static_cast<int>(s % 60);
  m.minute = static_cast<int>(s / 60 % 60);
  m.hour = static_cast<int>(s / 3600 % 24);
  m.weekday = static_cast<int>(s / kSecondsPerDay);
  return m;
}

OpeningHours Valid(std::string_view text) {
  HoursReading reading = ReadOpeningHours(text);
  EXPECT_EQ(reading.error, "") << text;
  return reading.hours;
}

TEST(OpeningHours, EveryFormOfDaysAndTimes) {
  const struct {
    std::string_view text;
    std::vector<std::pair<std::string_view, bool>> moments;
  } cases[] = {
      {"Mon-Fri 07:30-18:00; Sat 09:00-13:00",
       {{"Mon 07:29:59", false}, {"Mon 07:30", true}, {"Wed 12:00", true},
        {"Fri 17:59:59", true}, {"Fri 18:00", false}, {"Sat 08:59:59", false},
        {"Sat 09:00", true}, {"Sat 13:00", false}, {"Sun 10:00", false}}},
      {"mon 08:00-09:00", {{"Mon 08:30", true}, {"Tue 08:30", false}}},
      {"MON 08:00-09:00;tUe 08:00-09:00", {{"Mon 08:30", true}, {"Tue 08:30", true}}},
      {"Mon,Wed,Fri 10:00-11:00",
       {{"Mon 10:30", true}, {"Tue 10:30", false}, {"Wed 10:30", true}, {"Fri 10:30", true}}},
      {"* 12:00-13:00", {{"Sun 12:30", true}, {"Thu 12:30", true}, {"Thu 13:00", false}}},
      {"Fri-Mon 10:00-11:00",
       {{"Fri 10:30", true}, {"Sat 10:30", true}, {"Sun 10:30", true}, {"Mon 10:30", true},
        {"Tue 10:30", false}, {"Thu 10:30", false}}},
      {"Wed-Wed 10:00-11:00", {{"Wed 10:30", true}, {"Thu 10:30", false}}},
      {"Mon-Tue,Thu 10:00-11:00",
       {{"Tue 10:30", true}, {"Wed 10:30", false}, {"Thu 10:30", true}}},
      {"Mon 08:00:30-08:00:45",
       {{"Mon 08:00:29.999", false}, {"Mon 08:00:30", true}, {"Mon 08:00:44.999", true},
        {"Mon 08:00:45", false}}},
      {"Mon 18:00-24:00", {{"Mon 23:59:59.999", true}, {"Tue 00:00", false}}},
      {"Mon 00:00-24:00", {{"Mon 00:00", true}, {"Sun 23:59:59", false}, {"Tue 00:00", false}}},
      // Past midnight into the next day.
      {"Fri 22:00-02:00",
       {{"Fri 21:59:59", false}, {"Fri 23:00", true}, {"Sat 01:00", true}, {"Sat 02:00", false},
        {"Sat 23:00", false}}},
      {"Fri 22:00-00:00", {{"Fri 23:59:59", true}, {"Sat 00:00", false}}},
      // Across the end of the week.
      {"Sun 22:00-02:00",
       {{"Sun 23:00", true}, {"Mon 01:59:59", true}, {"Mon 02:00", false}, {"Sat 23:00", false}}},
      {"* 22:00-06:00", {{"Mon 03:00", true}, {"Sun 23:00", true}, {"Wed 12:00", false}}},
      // Blanks and tabs around the separators, empty periods.
      {" Mon - Fri\t07:30 - 18:00 ; ; Sat 09:00-13:00 ;",
       {{"Mon 08:00", true}, {"Sat 10:00", true}, {"Sun 10:00", false}}},
      {"Mon , Wed\t10:00-11:00", {{"Wed 10:30", true}, {"Tue 10:30", false}}},
      // Overlapping and touching periods are one.
      {"Mon 08:00-12:00; Mon 10:00-14:00; Mon 14:00-15:00",
       {{"Mon 13:00", true}, {"Mon 14:30", true}, {"Mon 15:00", false}}},
  };
  for (const auto& c : cases) {
    const OpeningHours hours = Valid(c.text);
    EXPECT_FALSE(hours.Always()) << c.text;
    for (const auto& [moment, within] : c.moments) {
      EXPECT_EQ(hours.Within(At(moment)), within) << c.text << " at " << moment;
    }
  }
}

TEST(OpeningHours, EmptyOrTheWholeWeekIsAlways) {
  for (const std::string_view text :
       {"", "   ", ";", " ; \t; ", "* 00:00-24:00", "Mon-Sun 00:00-24:00",
        "* 12:00-12:00:01; * 12:00:01-12:00"}) {
    const OpeningHours hours = Valid(text);
    EXPECT_TRUE(hours.Always()) << text;
    EXPECT_TRUE(hours.Within(At("Sun 23:59:59"))) << text;
    EXPECT_EQ(hours.NextChange(At("Wed 12:00")), std::nullopt) << text;
    EXPECT_EQ(RotationHoursText(hours, At("Wed 12:00")), "Rotating at all hours") << text;
  }
}

TEST(OpeningHours, AMalformedTextIsRefusedAsAWholeWithItsReason) {
  const std::string kNotADay = " is not a day: use Mon, Tue, Wed, Thu, Fri, Sat, Sun or *";
  const std::string kNotATime = " is not a time: use HH:MM or HH:MM:SS, 00:00 to 24:00";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"Tues 08:00-09:00", "\"Tues\"" + kNotADay},
      {"Monday 08:00-09:00", "\"Monday\"" + kNotADay},
      {"Mön 08:00-09:00", "\"Mön\"" + kNotADay},
      {"Mon-Fri 07:30-18:00; Sa 09:00-13:00", "\"Sa\"" + kNotADay},
      {"07:30-18:00", "\"07:30-18:00\" has no days before its times"},
      {"Mon-Fri", "\"Mon-Fri\" has no times (like 07:30-18:00)"},
      {"Mon-Fri   ", "\"Mon-Fri\" has no times (like 07:30-18:00)"},
      {"Mon 7:30-18:00", "\"7:30\"" + kNotATime},
      {"Mon 07:30-25:00", "\"25:00\"" + kNotATime},
      {"Mon 07:60-08:00", "\"07:60\"" + kNotATime},
      {"Mon 10:00-24:01", "\"24:01\"" + kNotATime},
      {"Mon 10:00-24:00:01", "\"24:00:01\"" + kNotATime},
      {"Mon 10:00-10:00:60", "\"10:00:60\"" + kNotATime},
      {"Mon 07:30:5-08:00", "\"07:30:5\"" + kNotATime},
      {"Mon 07:30:00:00-08:00", "\"07:30:00:00\"" + kNotATime},
      {"Mon 0730-0800", "\"0730\"" + kNotATime},
      {"Mon 07::30-08:00", "\"07::30\"" + kNotATime},
      {"Mon 07:30", "\"Mon 07:30\" has no end time (like 07:30-18:00)"},
      {"Mon 07:30 -  ", "\"Mon 07:30 -\" has no end time (like 07:30-18:00)"},
      {"Mon 24:00-02:00", "\"Mon 24:00-02:00\" begins at 24:00: a period begins by 23:59:59"},
      {"Mon 08:00-08:00", "\"Mon 08:00-08:00\" begins and ends at the same time"},
      {"Mon 00:00-24:00:00; Tue 08:00:00-08:00",
       "\"Tue 08:00:00-08:00\" begins and ends at the same time"},
      {"Mon 08:00-09:00 Tue 10:00-11:00",
       "\"Mon 08:00-09:00 Tue 10:00-11:00\": \"Tue\" is unexpected (periods are separated by ;)"},
      {"Mon 08:00 09:00",
       "\"Mon 08:00 09:00\": \"09:00\" is unexpected (periods are separated by ;)"},
      {"Mon 08:00-09:00,",
       "\"Mon 08:00-09:00,\": \",\" is unexpected (periods are separated by ;)"},
      {"*Mon 08:00-09:00",
       "\"*Mon 08:00-09:00\": \"Mon\" is unexpected (periods are separated by ;)"},
      {"Mon,,Wed 08:00-09:00", "\"Mon,,Wed 08:00-09:00\": a day is missing after \",\""},
      {"Mon, 08:00-09:00", "\"Mon, 08:00-09:00\": a day is missing after \",\""},
      {"Mon- 08:00-09:00", "\"Mon- 08:00-09:00\": a day is missing after \"-\""},
      {"Mon08:00-09:00", "\"Mon08:00-09:00\": a blank goes between the days and the times"},
      {"Mon# 08:00-09:00", "\"Mon#\"" + kNotADay},
      {"Mon 08:00-09:00; x", "\"x\"" + kNotADay},
      {"Mon 08:00-09:00\r\n",
       "\"Mon 08:00-09:00\r\n\": \"\r\n\" is unexpected (periods are separated by ;)"},
      // A long piece is cut where a character begins.
      {"Mon 08:00-09:00; " + std::string(60, 'x'),
       "\"" + std::string(40, 'x') + "...\"" + kNotADay},
  };
  for (const auto& c : cases) {
    const HoursReading reading = ReadOpeningHours(c.text);
    EXPECT_EQ(reading.error, c.reason) << c.text;
    // Ignored as a whole: even the valid periods before the fault do not hold.
    EXPECT_TRUE(reading.hours.Always()) << c.text;
  }
  std::string accents;
  for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";  // é, two bytes each
  EXPECT_EQ(ReadOpeningHours(accents + " 08:00-09:00").error,
            "\"" + accents.substr(0, 40) + "...\"" + kNotADay);
}

TEST(OpeningHours, TheNextChangeInWords) {
  constexpr std::string_view kWeek = "Mon-Fri 07:30-18:00; Sat 09:00-13:00";
  const struct {
    std::string_view text;
    std::string_view moment;
    std::string_view words;
    std::int64_t milliseconds;
  } cases[] = {
      {kWeek, "Mon 12:00", "Rotating until 18:00 today", 6 * 3600'000},
      {kWeek, "Mon 06:00", "Holding until 07:30 today", 5400'000},
      {kWeek, "Fri 18:00", "Holding until 09:00 tomorrow", 15 * 3600'000},
      {kWeek, "Sat 13:00", "Holding until Monday 07:30", (11 + 24 + 7) * 3600'000 + 1800'000},
      {kWeek, "Sun 23:59:59.500", "Holding until 07:30 tomorrow", 7 * 3600'000 + 1800'500},
      {"Mon 07:30-18:00", "Mon 19:00", "Holding until Monday 07:30",
       (6 * 24 + 12) * 3600'000 + 1800'000},
      {"Wed 10:00-11:00", "Sat 12:00", "Holding until Wednesday 10:00", (3 * 24 + 22) * 3600'000},
      {"Mon 18:00-24:00", "Mon 20:00", "Rotating until 00:00 tomorrow", 4 * 3600'000},
      {"Fri 22:00-02:00", "Fri 23:00", "Rotating until 02:00 tomorrow", 3 * 3600'000},
      {"Fri 22:00-02:00", "Sat 01:00", "Rotating until 02:00 today", 3600'000},
      {"Sun 22:00-02:00", "Sun 23:00", "Rotating until 02:00 tomorrow", 3 * 3600'000},
      {"Sun 22:00-02:00", "Mon 03:00", "Holding until Sunday 22:00", (6 * 24 + 19) * 3600'000},
      {"Mon 08:00:30-08:00:45", "Mon 08:00:00.250", "Holding until 08:00:30 today", 29'750},
      {"Mon 08:00:30-08:00:45", "Mon 08:00:30", "Rotating until 08:00:45 today", 15'000},
      // Periods that meet across midnight or the end of the week change only where they stop.
      {"Sun 12:00-24:00; Mon 00:00-12:00", "Sun 13:00", "Rotating until 12:00 tomorrow",
       23 * 3600'000},
      {"Mon 08:00-12:00; Mon 12:00-18:00", "Mon 09:00", "Rotating until 18:00 today",
       9 * 3600'000},
      {"Mon 20:00-24:00; Tue 00:00-02:00", "Mon 21:00", "Rotating until 02:00 tomorrow",
       5 * 3600'000},
  };
  for (const auto& c : cases) {
    const OpeningHours hours = Valid(c.text);
    EXPECT_EQ(RotationHoursText(hours, At(c.moment)), c.words) << c.text << " at " << c.moment;
    const std::optional<HoursChange> change = hours.NextChange(At(c.moment));
    ASSERT_TRUE(change.has_value()) << c.text;
    EXPECT_EQ(change->milliseconds, c.milliseconds) << c.text << " at " << c.moment;
    EXPECT_EQ(change->begins, !hours.Within(At(c.moment))) << c.text << " at " << c.moment;
    // The change lies where the milliseconds say, and there the state is the other one.
    const WallClockTime then = FromMsOfWeek(MsOfWeek(At(c.moment)) + change->milliseconds);
    EXPECT_EQ(then.weekday, change->weekday) << c.text;
    EXPECT_EQ(then.hour * 3600 + then.minute * 60 + then.second, change->secondOfDay) << c.text;
    EXPECT_EQ(hours.Within(then), change->begins) << c.text << " at " << c.moment;
    const WallClockTime justBefore =
        FromMsOfWeek(MsOfWeek(At(c.moment)) + change->milliseconds - 1);
    EXPECT_EQ(hours.Within(justBefore), !change->begins) << c.text << " at " << c.moment;
  }
}

TEST(OpeningHours, TheLineUnderTheFieldSaysWhatIsWrongOrWhatComesNext) {
  EXPECT_EQ(RotationHoursLine("Mon-Fri 07:30-18:00", At("Fri 17:00")),
            (HoursLine{"Rotating until 18:00 today", false}));
  EXPECT_EQ(RotationHoursLine("Mon-Fri 07:30-18:00", At("Fri 18:00")),
            (HoursLine{"Holding until Monday 07:30", false}));
  EXPECT_EQ(RotationHoursLine("", At("Fri 18:00")), (HoursLine{"Rotating at all hours", false}));
  EXPECT_EQ(RotationHoursLine("Mon-Fri 07:30", At("Fri 18:00")),
            (HoursLine{"\"Mon-Fri 07:30\" has no end time (like 07:30-18:00)", true}));
}

TEST(OpeningHours, TheTimerWaitsForTheChangeButNeverMoreThanASecond) {
  const OpeningHours hours = Valid("Mon 08:00-18:00");
  EXPECT_EQ(hours.TimerMs(At("Mon 17:59:59.400")), 600u);
  EXPECT_EQ(hours.TimerMs(At("Mon 17:59:59.999")), 1u);
  EXPECT_EQ(hours.TimerMs(At("Mon 17:59:59")), 1000u);
  EXPECT_EQ(hours.TimerMs(At("Mon 12:00")), kHoursRecheckMs);
  EXPECT_EQ(hours.TimerMs(At("Mon 18:00")), kHoursRecheckMs);
  EXPECT_EQ(OpeningHours().TimerMs(At("Mon 12:00")), kHoursRecheckMs);
}

TEST(OpeningHours, WeekdaysCountedFromSunday) {
  EXPECT_EQ(WeekdayFromSundayFirst(0), 6);
  EXPECT_EQ(WeekdayFromSundayFirst(1), 0);
  EXPECT_EQ(WeekdayFromSundayFirst(6), 5);
}

// A front end that follows the hours with nothing but their timer, over a wall clock that runs
// with real time and jumps where the script says (by hand or for daylight saving). What it
// records: the real milliseconds at which it saw "within" change, from the first look on.
struct ClockJump {
  std::int64_t atRealMs;
  std::int64_t byMs;  // added to the wall clock there
};

std::vector<std::pair<std::int64_t, bool>> Follow(const OpeningHours& hours,
                                                  std::string_view start,
                                                  std::vector<ClockJump> jumps,
                                                  std::int64_t durationMs) {
  std::vector<std::pair<std::int64_t, bool>> seen;
  for (std::int64_t real = 0; real <= durationMs;) {
    std::int64_t wall = MsOfWeek(At(start)) + real;
    for (const ClockJump& jump : jumps) {
      if (jump.atRealMs <= real) wall += jump.byMs;
    }
    const WallClockTime moment = FromMsOfWeek(wall);
    const bool within = hours.Within(moment);
    if (seen.empty() || seen.back().second != within) seen.emplace_back(real, within);
    real += hours.TimerMs(moment);
  }
  return seen;
}

using Seen = std::vector<std::pair<std::int64_t, bool>>;

TEST(OpeningHours, BoundariesAreMetOnTimeAndClockChangesWithinASecond) {
  constexpr std::int64_t kHour = 3600'000;
  const OpeningHours day = Valid("Mon 07:30-18:00");
  // Steady: on the millisecond.
  EXPECT_EQ(Follow(Valid("Mon 08:00:00-08:00:10"), "Mon 07:59:58.300", {}, 15'000),
            (Seen{{0, false}, {1700, true}, {11'700, false}}));

  // Set forward by hand into the hours, and back out of them: seen within a second.
  Seen seen = Follow(day, "Mon 06:00:00.400", {{5000, 2 * kHour}}, 10'000);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].second, true);
  EXPECT_GE(seen[1].first, 5000);
  EXPECT_LE(seen[1].first, 6000);

  seen = Follow(day, "Mon 08:00:00.700", {{3000, -kHour}}, 10'000);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].second, false);
  EXPECT_GE(seen[1].first, 3000);
  EXPECT_LE(seen[1].first, 4000);

  // Set back from after the hours into them: within again.
  seen = Follow(day, "Mon 18:30", {{2500, -90 * 60'000}}, 10'000);
  EXPECT_EQ(seen, (Seen{{0, false}, {3000, true}}));

  // Set forward past a whole period: it is not seen at all.
  EXPECT_EQ(Follow(Valid("Mon 10:00-11:00"), "Mon 09:00", {{1000, 3 * kHour}}, 5000),
            (Seen{{0, false}}));
}

TEST(OpeningHours, DaylightSavingDaysFollowTheWallClock) {
  constexpr std::int64_t kHour = 3600'000;
  // Forward: at 02:00 the clock shows 03:00. A period that begins in the skipped hour begins at
  // the jump; one that ends in it ends there; one wholly inside it does not happen.
  EXPECT_EQ(Follow(Valid("Sun 02:30-06:00"), "Sun 01:59:58", {{2000, kHour}}, 10'000),
            (Seen{{0, false}, {2000, true}}));
  EXPECT_EQ(Follow(Valid("Sat 22:00-02:30"), "Sun 01:59:58", {{2000, kHour}}, 10'000),
            (Seen{{0, true}, {2000, false}}));
  EXPECT_EQ(Follow(Valid("Sun 02:10-02:50"), "Sun 01:59:58", {{2000, kHour}}, 10'000),
            (Seen{{0, false}}));
  // Back: at 03:00 the clock shows 02:00 again, and the repeated half hour before 02:30 is within
  // the period a second time.
  EXPECT_EQ(Follow(Valid("Sat 22:00-02:30"), "Sun 02:29:58", {{1'802'000, -kHour}}, 2 * kHour),
            (Seen{{0, true}, {2000, false}, {1'802'000, true}, {3'602'000, false}}));
  // A boundary outside the repeated hour is met once.
  EXPECT_EQ(Follow(Valid("Sun 01:00-04:00"), "Sun 02:59:58", {{2000, -kHour}}, 2 * kHour + 5000),
            (Seen{{0, true}, {2 * kHour + 2000, false}}));
}

}  // namespace
}  // namespace gyrandel
