#pragma once
// The log file's rules, without the file system: the line format, the roll-over at a size limit,
// and writing that never fails loudly. The Win32 side supplies the file and the local time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/event_log.h"

namespace gyrandel {

// The file is renamed to "<name>.old" before a line that would take it past this size; the file
// and its old copy together hold about twice this.
inline constexpr std::uint64_t kLogRollOverBytes = 1'048'576;

// Details longer than this are cut (at the start of a character) and end in "...".
inline constexpr std::size_t kLogDetailsBytes = 1024;

// A line that is the same as the last one written, within this many seconds of it, is counted
// instead of written: "<event> repeated: <n> times" follows once the run ends.
inline constexpr int kLogRepeatSeconds = 60;

// Local time as the clock gives it.
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "YYYY-MM-DD HH:MM:SS <event>" or "YYYY-MM-DD HH:MM:SS <event>: <details>", ended by CR LF.
// Control characters become blanks, so a caption with line breaks still makes one line; tabs in
// the details stay: they separate fields. Details past kLogDetailsBytes are cut.
std::string LogLine(const LocalTime& time, std::string_view event, std::string_view details);

// One field of tab-separated details: every control character, tabs included, becomes a blank.
std::string LogField(std::string_view text);

// The log file and its roll-over file.
class LogStore {
 public:
  virtual ~LogStore() = default;
  // The file's size; nullopt when there is no file (or it cannot be asked).
  virtual std::optional<std::uint64_t> Size() = 0;
  // Appends bytes at the end, creating the file (and its folder) when needed.
  virtual bool Append(std::string_view bytes) = 0;
  // Renames the file to the roll-over name, replacing an older one there; on failure `reason`
  // gets the system's words for it.
  virtual bool RollOver(std::string& reason) = 0;
  // Cuts the file to nothing where it is.
  virtual bool Empty() = 0;
};

// The event log over a store. A line that cannot be written is dropped without a word: the log
// must never stop the rotation or show a box. The next line tries again, on a line of its own.
// The file stays bounded: when it cannot be rolled over it is emptied (one `error` line says
// why), and while it can be neither it takes no lines.
class FileLog final : public EventLog {
 public:
  FileLog(LogStore& store, std::function<LocalTime()> clock,
          std::uint64_t rollOverBytes = kLogRollOverBytes)
      : store_(store), clock_(std::move(clock)), rollOverBytes_(rollOverBytes) {}
  FileLog(const FileLog&) = delete;
  FileLog& operator=(const FileLog&) = delete;
  // Writes the count of a run of repeats that is still open.
  ~FileLog() override;

  void Record(std::string_view event, std::string_view details) override;

 private:
  bool Write(const LocalTime& time, std::string_view event, std::string_view details);
  void EndRepeats();

  LogStore& store_;
  std::function<LocalTime()> clock_;
  std::uint64_t rollOverBytes_;
  // The last line written, without its time, and when it was written; empty when the last line
  // was not written.
  std::string last_;
  std::string lastEvent_;
  std::int64_t lastAt_ = 0;
  int repeats_ = 0;
  LocalTime lastRepeat_;
  // A write failed and may have left part of its line; the file's size before it.
  bool mayBeCut_ = false;
  std::uint64_t sizeBeforeFailure_ = 0;
};

}  // namespace gyrandel
