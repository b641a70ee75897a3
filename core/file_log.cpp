#include "core/file_log.h"

#include <cstdio>

namespace gyrandel {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

void AppendClean(std::string& out, std::string_view text, bool keepTabs) {
  for (char c : text) out += IsControl(c) && !(keepTabs && c == '\t') ? ' ' : c;
}

}  // namespace

std::string LogLine(const LocalTime& time, std::string_view event, std::string_view details) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  std::string line = stamp;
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
