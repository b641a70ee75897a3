#pragma once
// The program's log file as a user finds it: in the local application data folder of the prefix.
#include <string>
#include <vector>

namespace gyrandel::driver {

struct LogEntry {
  std::string stamp;  // "YYYY-MM-DD HH:MM:SS"
  std::string event;
  std::string details;  // what follows ": ", empty when there is none
};

std::wstring LogFilePathInPrefix();
// Removes the log and its roll-over file, so that a test reads only its own lines.
void RemoveLogFiles();
// The lines of the log, in order; empty when there is no file. A line without its CR LF (one being
// written) is left out.
std::vector<LogEntry> ReadLogEntries();
// The entries with `event` whose details contain `part`.
std::vector<LogEntry> EntriesOf(const std::vector<LogEntry>& log, const std::string& event,
                                const std::string& part = "");

}  // namespace gyrandel::driver
