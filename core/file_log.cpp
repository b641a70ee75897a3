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

}  // namespace

std::string LogLine(const LocalTime& time, std::string_view event, std::string_view details) {
  std::string line;
  AppendPadded(line, time.year, 4, '-');
  AppendPadded(line, time.month, 2, '-');
  AppendPadded(line, time.day, 2, ' ');
  AppendPadded(line, time.hour, 2, ':');
  AppendPadded(line, time.minute, 2, ':');
  AppendPadded(line, time.second, 2, ' ');
  AppendClean(line, event, false);
  if (!details.empty()) {
    line += ": ";
    AppendClean(line, details, true);
  }
  line += "\r\n";
  return line;
}

std::string LogField(std::string_view text) {
  std::string field;
  AppendClean(field, text, false);
  return field;
}

void FileLog::Record(std::string_view event, std::string_view details) {
  try {
    const std::string line = LogLine(clock_(), event, details);
    const std::uint64_t size = store_.Size().value_or(0);
    // An empty file takes any line: rolling it over would only lose the older file.
    if (size > 0 && size + line.size() > rollOverBytes_) store_.RollOver();
    store_.Append(line);
  } catch (...) {
    // Out of memory while building a line: the line is lost, nothing else.
  }
}

}  // namespace gyrandel
