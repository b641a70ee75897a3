#pragma once
// What start-up and Save decide about the settings file on disk, apart from the file system:
// whether a failed read is tried again, and when Save must ask before it replaces the file.

namespace gyrandel {

// How reading the settings file at start-up ended.
enum class SettingsReadOutcome {
  Missing,     // the file or its folder does not exist: the defaults, and Save just writes
  Read,        // the whole text was read
  Unreadable,  // the file is there but could not be read: the defaults, and Save asks first
};

// Why one attempt to read the file failed.
enum class SettingsReadFailure {
  NotFound,  // the file or its folder does not exist
  Busy,      // another program holds the file (a sharing or lock violation)
  Other,     // anything else: no access, a folder of that name, a read error
};

// A virus scanner or a backup holds a file for a moment: start-up tries again for about a second
// in all, then gives up rather than keep the window from appearing.
inline constexpr int kSettingsReadAttempts = 11;
inline constexpr unsigned kSettingsReadRetryMs = 100;

struct SettingsReadStep {
  bool tryAgain = false;
  unsigned waitMs = 0;  // before the next attempt, when tryAgain
  SettingsReadOutcome outcome = SettingsReadOutcome::Missing;  // when not tryAgain
};

// What to do after attempt number failedAttempts (counting from 1) failed for `failure`.
SettingsReadStep AfterFailedRead(SettingsReadFailure failure, int failedAttempts);

// Save must not silently replace a file that start-up could not read: it may hold the user's
// list. The question stands from such a start until one save has succeeded.
class ReplaceQuestion {
 public:
  void Started(SettingsReadOutcome outcome) {
    pending_ = outcome == SettingsReadOutcome::Unreadable;
  }
  bool MustAsk() const { return pending_; }
  void Saved() { pending_ = false; }

 private:
  bool pending_ = false;
};

}  // namespace gyrandel
