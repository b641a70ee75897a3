#pragma once
// The log file on this machine: "%LOCALAPPDATA%\Gyrandel\Gyrandel.log", never beside a settings
// file that other machines may share. Written one line at a time, opened for each line so that a
// viewer may hold it open, a roll-over or a deleted file is simply followed by a new one.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/event_log.h"
#include "core/file_log.h"

namespace gyrandel::platform {

// The log file's full path; empty when the local application data folder is unknown.
std::wstring LogFilePath();

// The log file and "<path>.old" on disk; the folder is created when the first line needs it.
class LogFileStore final : public LogStore {
 public:
  explicit LogFileStore(std::wstring path) : path_(std::move(path)) {}
  std::optional<std::uint64_t> Size() override;
  bool Append(std::string_view bytes) override;
  bool RollOver(std::string& reason) override;
  bool Empty() override;

 private:
  std::wstring path_;
};

// The local time, as the log writes it.
LocalTime LocalTimeNow();

// The log of "Keep A Log" at LogFilePath(); writes nothing when that path is unknown.
std::unique_ptr<EventLog> OpenLocalEventLog();

// Opens the log file in the system's viewer for it, from a thread of its own: the viewer's
// program may take its time to start. False when there is no log file yet.
bool OpenLogFileInViewer();

}  // namespace gyrandel::platform
