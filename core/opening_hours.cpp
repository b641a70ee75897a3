#include "core/opening_hours.h"

#include <algorithm>
#include <array>

#include "core/case_fold.h"

namespace gyrandel {

namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu",
                                                      "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Monday", "Tuesday",  "Wednesday",
                                                      "Thursday", "Friday", "Saturday",
                                                      "Sunday"};

int SecondOfWeek(const WallClockTime& moment) {
  const int weekday = std::clamp(moment.weekday, 0, 6);
  const int hour = std::clamp(moment.hour, 0, 23);
  const int minute = std::clamp(moment.minute, 0, 59);
  const int second = std::clamp(moment.second, 0, 59);
  return weekday * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A piece of the user's text inside a message: quoted, and cut (at a character's start) when long.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string quoted = "\"";
  if (text.size() <= kLongest) {
    quoted += text;
  } else {
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    quoted += text.substr(0, cut);
    quoted += "...";
  }
  return quoted + "\"";
}

// One period, read left to right; every method that fails leaves the reason in error.
class PeriodReader {
 public:
  explicit PeriodReader(std::string_view period) : period_(period), rest_(period) {}

  bool Read(unsigned& days, int& from, int& to) {
    if (!rest_.empty() && IsDigit(rest_.front())) {
      return Fail(Quoted(period_) + " has no days before its times");
    }
    if (!ReadDays(days)) return false;
    if (rest_.empty()) return Fail(Quoted(period_) + " has no times (like 07:30-18:00)");
    if (!IsBlank(rest_.front())) {
      if (IsDigit(rest_.front())) {
        return Fail(Quoted(period_) + ": a blank goes between the days and the times");
      }
      return Unexpected();
    }
    SkipBlanks();
    if (rest_.empty()) return Fail(Quoted(period_) + " has no times (like 07:30-18:00)");
    if (!ReadTime(from)) return false;
    SkipBlanks();
    if (rest_.empty() || rest_.front() != '-') {
      if (rest_.empty()) return Fail(Quoted(period_) + " has no end time (like 07:30-18:00)");
      return Unexpected();
    }
    rest_.remove_prefix(1);
    SkipBlanks();
    if (rest_.empty()) return Fail(Quoted(period_) + " has no end time (like 07:30-18:00)");
    if (!ReadTime(to)) return false;
    SkipBlanks();
    if (!rest_.empty()) return Unexpected();
    if (from == kSecondsPerDay) {
      return Fail(Quoted(period_) + " begins at 24:00: a period begins by 23:59:59");
    }
    if (from == to) return Fail(Quoted(period_) + " begins and ends at the same time");
    return true;
  }

  std::string error;

 private:
  bool Fail(std::string reason) {
    error = std::move(reason);
    return false;
  }

  bool Unexpected() {
    std::size_t end = 0;
    while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
    return Fail(Quoted(period_) + ": " + Quoted(rest_.substr(0, end)) +
                " is unexpected (periods are separated by ;)");
  }

  void SkipBlanks() {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
  }

  // The blanks before a ',' or '-' that continues the days; false (nothing skipped) otherwise.
  bool SkipBlanksBefore(char separator) {
    std::size_t i = 0;
    while (i < rest_.size() && IsBlank(rest_[i])) ++i;
    if (i == rest_.size() || rest_[i] != separator) return false;
    rest_.remove_prefix(i);
    return true;
  }

  bool ReadDay(int& day, std::string_view after) {
    // The whole word, so that the message shows what was typed ("Mön", "Mon#").
    std::size_t end = 0;
    while (end < rest_.size() && !IsBlank(rest_[end]) && !IsDigit(rest_[end]) &&
           std::string_view(",-;*").find(rest_[end]) == std::string_view::npos) {
      ++end;
    }
    const std::string_view word = rest_.substr(0, end);
    if (word.empty()) {
      if (!after.empty())
        return Fail(Quoted(period_) + ": a day is missing after " + Quoted(after));
      return Unexpected();
    }
    for (int d = 0; d < 7; ++d) {
      const std::string_view name = kDayNames[static_cast<std::size_t>(d)];
      if (word.size() == name.size() &&
          std::equal(word.begin(), word.end(), name.begin(),
                     [](char a, char b) { return FoldCaseByte(a) == FoldCaseByte(b); })) {
        day = d;
        rest_.remove_prefix(end);
        return true;
      }
    }
    return Fail(Quoted(word) + " is not a day: use Mon, Tue, Wed, Thu, Fri, Sat, Sun or *");
  }

  bool ReadDays(unsigned& days) {
    days = 0;
    std::string_view after;
    for (;;) {
      if (!rest_.empty() && rest_.front() == '*') {
        rest_.remove_prefix(1);
        days = 0x7F;
      } else {
        int first = 0;
        if (!ReadDay(first, after)) return false;
        int last = first;
        if (SkipBlanksBefore('-')) {
          rest_.remove_prefix(1);
          SkipBlanks();
          if (!ReadDay(last, "-")) return false;
        }
        for (int d = first;; d = (d + 1) % 7) {
          days |= 1u << d;
          if (d == last) break;
        }
      }
      if (!SkipBlanksBefore(',')) return true;
      rest_.remove_prefix(1);
      SkipBlanks();
      after = ",";
    }
  }

  // HH:MM or HH:MM:SS, two digits each, 00:00..24:00.
  bool ReadTime(int& seconds) {
    std::size_t end = 0;
    while (end < rest_.size() && (IsDigit(rest_[end]) || rest_[end] == ':')) ++end;
    const std::string_view text = rest_.substr(0, end);
    if (text.empty()) return Unexpected();
    const auto two = [&text](std::size_t at) {
      return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    const bool shaped = (text.size() == 5 || text.size() == 8) && text[2] == ':' &&
                        (text.size() == 5 || text[5] == ':') &&
                        std::count(text.begin(), text.end(), ':') == (text.size() == 5 ? 1 : 2);
    if (shaped) {
      const int hour = two(0);
      const int minute = two(3);
      const int second = text.size() == 8 ? two(6) : 0;
      if ((hour < 24 && minute < 60 && second < 60) || (hour == 24 && minute == 0 && second == 0)) {
        seconds = hour * 3600 + minute * 60 + second;
        rest_.remove_prefix(end);
        return true;
      }
    }
    return Fail(Quoted(text) + " is not a time: use HH:MM or HH:MM:SS, 00:00 to 24:00");
  }

  std::string_view period_;
  std::string_view rest_;
};

std::string ClockText(int secondOfDay) {
  std::string text;
  const auto two = [&text](int value) {
    text.push_back(static_cast<char>('0' + value / 10));
    text.push_back(static_cast<char>('0' + value % 10));
  };
  two(secondOfDay / 3600);
  text.push_back(':');
  two(secondOfDay / 60 % 60);
  if (secondOfDay % 60 != 0) {
    text.push_back(':');
    two(secondOfDay % 60);
  }
  return text;
}

}  // namespace

OpeningHours::OpeningHours(std::vector<std::pair<int, int>> spans) {
  std::erase_if(spans, [](const std::pair<int, int>& span) {
    return span.first < 0 || span.first >= span.second || span.second > kSecondsPerWeek;
  });
  std::sort(spans.begin(), spans.end());
  for (const auto& span : spans) {
    // Spans that touch make one: no change where one period ends as the next begins.
    if (!spans_.empty() && span.first <= spans_.back().second) {
      spans_.back().second = std::max(spans_.back().second, span.second);
    } else {
      spans_.push_back(span);
    }
  }
  if (spans_.empty()) return;
  // Across the end of the week the last span goes on into the first.
  const bool seam = spans_.front().first == 0 && spans_.back().second == kSecondsPerWeek;
  for (std::size_t i = 0; i < spans_.size(); ++i) {
    if (!(seam && i == 0)) changes_.push_back(spans_[i].first);
    if (!(seam && i + 1 == spans_.size())) changes_.push_back(spans_[i].second % kSecondsPerWeek);
  }
  std::sort(changes_.begin(), changes_.end());
  if (changes_.empty()) spans_.clear();  // the whole week
}

bool OpeningHours::Within(const WallClockTime& moment) const {
  if (spans_.empty()) return true;
  const int now = SecondOfWeek(moment);
  const auto after = std::upper_bound(
      spans_.begin(), spans_.end(), now,
      [](int second, const std::pair<int, int>& span) { return second < span.first; });
  return after != spans_.begin() && now < std::prev(after)->second;
}

std::optional<HoursChange> OpeningHours::NextChange(const WallClockTime& moment) const {
  if (changes_.empty()) return std::nullopt;
  const int now = SecondOfWeek(moment);
  const auto next = std::upper_bound(changes_.begin(), changes_.end(), now);
  const int at = next != changes_.end() ? *next : changes_.front() + kSecondsPerWeek;
  HoursChange change;
  change.begins = !Within(moment);
  change.days = at / kSecondsPerDay - now / kSecondsPerDay;
  change.weekday = at / kSecondsPerDay % 7;
  change.secondOfDay = at % kSecondsPerDay;
  change.milliseconds = std::int64_t{at - now} * 1000 - std::clamp(moment.millisecond, 0, 999);
  return change;
}

unsigned OpeningHours::TimerMs(const WallClockTime& moment) const {
  const std::optional<HoursChange> change = NextChange(moment);
  if (!change || change->milliseconds > kHoursRecheckMs) return kHoursRecheckMs;
  return static_cast<unsigned>(std::max<std::int64_t>(change->milliseconds, 1));
}

HoursReading ReadOpeningHours(std::string_view text) {
  HoursReading reading;
  std::vector<std::pair<int, int>> spans;
  while (true) {
    const std::size_t semicolon = text.find(';');
    const std::string_view period = Trimmed(text.substr(0, semicolon));
    if (!period.empty()) {
      PeriodReader reader(period);
      unsigned days = 0;
      int from = 0;
      int to = 0;
      if (!reader.Read(days, from, to)) {
        reading.error = std::move(reader.error);
        return reading;
      }
      for (int d = 0; d < 7; ++d) {
        if ((days & (1u << d)) == 0) continue;
        const int begin = d * kSecondsPerDay + from;
        const int end = (to > from ? d : d + 1) * kSecondsPerDay + to;
        if (end <= kSecondsPerWeek) {
          spans.emplace_back(begin, end);
        } else {  // Sunday into Monday
          spans.emplace_back(begin, kSecondsPerWeek);
          spans.emplace_back(0, end - kSecondsPerWeek);
        }
      }
    }
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
  reading.hours = OpeningHours(std::move(spans));
  return reading;
}

std::string HoursChangeWhen(const HoursChange& change) {
  std::string when = ClockText(change.secondOfDay);
  if (change.days == 0) return when.append(" today");
  if (change.days == 1) return when.append(" tomorrow");
  return std::string(kWeekdays[static_cast<std::size_t>(change.weekday % 7)])
      .append(" ")
      .append(when);
}

std::string RotationHoursText(const OpeningHours& hours, const WallClockTime& moment) {
  const std::optional<HoursChange> change = hours.NextChange(moment);
  if (!change) return "Rotating at all hours";
  return (change->begins ? "Holding until " : "Rotating until ") + HoursChangeWhen(*change);
}

HoursLine RotationHoursLine(std::string_view typed, const WallClockTime& moment) {
  HoursReading reading = ReadOpeningHours(typed);
  if (!reading.error.empty()) return {std::move(reading.error), true};
  return {RotationHoursText(reading.hours, moment), false};
}

}  // namespace gyrandel
