#include "tests/wine/driver/event_log.h"

#include <windows.h>
#include <shlobj.h>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

std::wstring LogFilePathInPrefix() {
  PWSTR known = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)) && known)
    path = std::wstring(known) + L"\\Gyrandel\\Gyrandel.log";
  CoTaskMemFree(known);
  return path;
}

void RemoveLogFiles() {
  const std::wstring path = LogFilePathInPrefix();
  DeleteFileW(path.c_str());
  DeleteFileW((path + L".old").c_str());
  // A test may have put a folder in the roll-over file's place.
  RemoveDirectoryW((path + L".old").c_str());
}

std::vector<LogEntry> ReadLogEntries() {
  const std::wstring path = LogFilePathInPrefix();
  unique_handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
    text.append(buffer, read);
  std::vector<LogEntry> entries;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    LogEntry entry;
    entry.stamp = line.substr(0, 19);
    const std::string rest = line.size() > 20 ? line.substr(20) : std::string();
    const size_t colon = rest.find(": ");
    entry.event = rest.substr(0, colon);
    if (colon != std::string::npos) entry.details = rest.substr(colon + 2);
    entries.push_back(entry);
  }
  return entries;
}

std::vector<LogEntry> EntriesOf(const std::vector<LogEntry>& log, const std::string& event,
                                const std::string& part) {
  std::vector<LogEntry> found;
  for (const LogEntry& entry : log)
    if (entry.event == event && entry.details.find(part) != std::string::npos)
      found.push_back(entry);
  return found;
}

}  // namespace gyrandel::driver
