#include "core/file_log.h"

#include <cstddef>
#include <string>

namespace gyrandel {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

void AppendClean(std::string& out, std::string_view text, bool keepTabs) {
  for (char c : text) out += IsControl(c) && !(keepTabs && c == '\t') ? ' ' : c;
}

// Appends the number with at least `width` digits, zero-padded (as "%0*d" would), then `after`.
// Written out by hand: printf would bring its whole formatting engine into the exe.
void AppendPadded(std::string& out, int value, std::size_t width, char after) {
  std::string digits = std::to_string(value);
  if (value < 0) {
    out += '-';
    digits.erase(0, 1);
    if (width > 0) --width;
  }
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
  out += after;
}

std::string Stamp(const LocalTime& time) {
  std::string stamp;
  AppendPadded(stamp, time.year, 4, '-');
  AppendPadded(stamp, time.month, 2, '-');
  AppendPadded(stamp, time.day, 2, ' ');
  AppendPadded(stamp, time.hour, 2, ':');
  AppendPadded(stamp, time.minute, 2, ':');
  AppendPadded(stamp, time.second, 2, ' ');
  return stamp;
}

// The line after its time stamp, without its CR LF.
std::string Body(std::string_view event, std::string_view details) {
  std::string body;
  AppendClean(body, event, false);
  if (!details.empty()) {
    body += ": ";
    if (details.size() > kLogDetailsBytes) {
      std::size_t cut = kLogDetailsBytes;
      // Never inside a UTF-8 sequence: back to the byte that begins the character.
      while (cut > 0 && (static_cast<unsigned char>(details[cut]) & 0xC0u) == 0x80u) --cut;
      AppendClean(body, details.substr(0, cut), true);
      body += "...";
    } else {
      AppendClean(body, details, true);
    }
  }
  return body;
}

// Seconds since a fixed day (the days from the civil date by the usual era arithmetic), to tell
// whether a minute has passed across midnight or the end of a month.
std::int64_t SecondsOf(const LocalTime& t) {
  const std::int64_t y = t.year - (t.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = era * 146097 + dayOfEra;
  return ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

}  // namespace

std::string LogLine(const LocalTime& time, std::string_view event, std::string_view details) {
  return Stamp(time) + Body(event, details) + "\r\n";
}

std::string LogField(std::string_view text) {
  std::string field;
  AppendClean(field, text, false);
  return field;
}

FileLog::~FileLog() {
  try {
    EndRepeats();
  } catch (...) {
    // Out of memory at the end: the count is lost.
  }
}

void FileLog::Record(std::string_view event, std::string_view details) {
  try {
    const LocalTime now = clock_();
    std::string body = Body(event, details);
    const std::int64_t at = SecondsOf(now);
    // A clock set back starts a new run: only a time within the minute after the line counts.
    if (!last_.empty() && body == last_ && at >= lastAt_ && at - lastAt_ < kLogRepeatSeconds) {
      ++repeats_;
      lastRepeat_ = now;
      return;
    }
    EndRepeats();
    if (Write(now, event, details)) {
      last_ = std::move(body);
      lastEvent_ = LogField(event);
      lastAt_ = at;
    } else {
      last_.clear();
    }
  } catch (...) {
    // Out of memory while building a line: the line is lost, nothing else.
  }
}

void FileLog::EndRepeats() {
  if (repeats_ == 0) return;
  const int repeats = repeats_;
  repeats_ = 0;
  Write(lastRepeat_, lastEvent_ + " repeated",
        std::to_string(repeats) + (repeats == 1 ? " time" : " times"));
}

bool FileLog::Write(const LocalTime& time, std::string_view event, std::string_view details) {
  std::string line = LogLine(time, event, details);
  std::uint64_t size = store_.Size().value_or(0);
  // An empty file takes any line: rolling it over would only lose the older file.
  if (size > 0 && size + line.size() > rollOverBytes_) {
    std::string reason;
    if (store_.RollOver(reason)) {
      size = 0;
    } else if (store_.Empty()) {
      // The old copy cannot be replaced (a folder of that name, a viewer that holds the file
      // without letting it be renamed): the file starts again where it is.
      const std::string error = LogLine(
          time, "error", "Gyrandel.log could not be renamed to Gyrandel.log.old and was emptied: " +
                             reason);
      size = store_.Append(error) ? error.size() : 0;
    } else {
      // Neither: the file takes no more lines until one of them works.
      return false;
    }
    mayBeCut_ = false;
  }
  // A write that failed may have left part of its line without its CR LF.
  if (mayBeCut_ && size > 0 && size != sizeBeforeFailure_) line.insert(0, "\r\n");
  if (store_.Append(line)) {
    mayBeCut_ = false;
    return true;
  }
  if (!mayBeCut_) {
    mayBeCut_ = true;
    sizeBeforeFailure_ = size;
  }
  return false;
}

}  // namespace gyrandel
