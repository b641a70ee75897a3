#pragma once
// When a settings file that changed on disk is read again. A file on a share may be half written,
// briefly away or held by another program: a change is read only once its last-write time and size
// have stayed the same for two checks in a row, never for the program's own save, and a file that
// cannot be read keeps the settings in force and is tried again at the next check. Nothing here
// touches the file system or a clock: the watcher thread reports each check.
#include <cstdint>
#include <optional>

namespace gyrandel {

// Every few seconds, and never more often than once a second: a check on an unreachable share can
// itself take long, and an editor's save takes a moment.
inline constexpr unsigned kSettingsCheckMs = 2000;

struct FileStamp {
  std::uint64_t writeTime = 0;  // as the file system keeps it
  std::uint64_t size = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What one check found.
struct FileCheck {
  enum class Kind {
    Found,       // the file is there; stamp holds its time and size
    Missing,     // no such file or folder: nothing to read, nothing to report
    Unreadable,  // anything else: a share away, no access
  };
  Kind kind = Kind::Missing;
  FileStamp stamp;
};

class SettingsWatch {
 public:
  // applied: the stamp of the file whose settings are in force; nullopt when none was read (the
  // program started with the defaults).
  explicit SettingsWatch(std::optional<FileStamp> applied) : applied_(applied) {}

  enum class Next {
    Wait,    // nothing to do until the next check
    Read,    // read the file now
    Report,  // the file cannot be reached: say so (once until it is read again)
  };
  Next Checked(const FileCheck& check);

  // The read asked for succeeded on a file of this stamp: true when its text is to be applied.
  // A file that changed since the checks is not: its new stamp must stay for two checks first.
  bool ReadSucceeded(const FileStamp& opened);
  // The read asked for failed: tried again at the next check; true when this is to be reported.
  bool ReadFailed();

  // The program itself wrote the file with this stamp: that is no change to read.
  void Saved(const FileStamp& written);

 private:
  bool ReportOnce();

  std::optional<FileStamp> applied_;
  // The stamp of the last check, while it differs from the applied one.
  std::optional<FileStamp> seen_;
  bool reported_ = false;
};

}  // namespace gyrandel
