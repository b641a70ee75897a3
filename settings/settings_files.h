#pragma once
// The file-system operations the settings service runs, behind an interface: the Win32 one lives
// in platform/, tests put in fakes (a slow share, a held file, a file cut in the middle).
#include <cstdint>
#include <string>

#include "settings/settings_file_rules.h"
#include "settings/settings_location.h"
#include "settings/settings_watch.h"

namespace gyrandel {

// A real file is a few kilobytes. A larger one is not a settings file as a whole (cut at the
// bound, its keys past it would be lost): it is unreadable.
inline constexpr std::uint64_t kMaxSettingsFileBytes = 4ull << 20;

struct SettingsFileRead {
  SettingsReadOutcome outcome = SettingsReadOutcome::Missing;
  std::string text;             // Read: the whole file
  FileStamp stamp;              // Read: the time and size of the file as opened
  unsigned long lastError = 0;  // otherwise: the system's code of the failing call
  // Why the attempt failed, for the start-up's retries.
  SettingsReadFailure failure = SettingsReadFailure::NotFound;
};

class SettingsFiles {
 public:
  virtual ~SettingsFiles() = default;
  // Where the settings file lives (asks the file system which folders can be written).
  virtual SettingsLocation Locate(const std::string& givenPath) = 0;
  // One attempt, never waiting. A file that another program has open for writing is Busy (it
  // may be half written); one over kMaxSettingsFileBytes is Unreadable.
  virtual SettingsFileRead ReadOnce(const std::string& path) = 0;
  // The time and size of the file, or why they cannot be had.
  virtual FileCheck Check(const std::string& path, unsigned long& lastError) = 0;
  // Replaces the file (the final target of a link) so that a failure leaves it as it was;
  // createFolder: the folder is made first when it is not there.
  virtual bool Write(const std::string& path, const std::string& bytes, bool createFolder,
                     unsigned long& lastError) = 0;
  // Whether a failed Write's code may mean that another program holds the file for a moment (a
  // virus scanner, a backup): the save is then tried again as a held read is.
  virtual bool HeldByAnother(unsigned long lastError) const = 0;
  // Waits before a retry; false when the service is being stopped meanwhile.
  virtual bool Pause(unsigned ms) = 0;
};

// Reads the file at start-up: a file that another program holds is tried again for about a
// second (see AfterFailedRead).
SettingsFileRead ReadSettingsWithRetries(SettingsFiles& files, const std::string& path);

}  // namespace gyrandel
