#include "settings/settings_service.h"

#include <utility>

#include "settings/settings_encoding.h"

namespace gyrandel {

SettingsFileRead ReadSettingsWithRetries(SettingsFiles& files, const std::string& path) {
  for (int failed = 1;; ++failed) {
    SettingsFileRead read = files.ReadOnce(path);
    if (read.outcome == SettingsReadOutcome::Read) return read;
    const SettingsReadStep step = AfterFailedRead(read.failure, failed);
    if (!step.tryAgain || !files.Pause(step.waitMs)) {
      read.outcome = step.tryAgain ? SettingsReadOutcome::Unreadable : step.outcome;
      return read;
    }
  }
}

SettingsResult SettingsJobs::Start(const std::string& givenPath) {
  location_ = files_.Locate(givenPath);
  SettingsFileRead read = ReadSettingsWithRetries(files_, location_.readPath);
  SettingsResult result;
  result.kind = SettingsResult::Kind::Started;
  result.location = location_;
  result.outcome = read.outcome;
  result.path = location_.readPath;
  result.lastError = read.lastError;
  std::optional<FileStamp> applied;
  if (read.outcome == SettingsReadOutcome::Read) {
    applied = read.stamp;
    result.text = std::move(read.text);
  }
  watch_.emplace(applied);
  return result;
}

SettingsResult SettingsJobs::Save(std::uint32_t save, const std::string& bytes, bool quiet) {
  saves_ = save;
  SettingsResult result;
  result.save = save;
  result.quiet = quiet;
  result.path = location_.savePath;
  // A file held by another program is tried again for about a second, as at start-up.
  for (int failed = 1;
       !files_.Write(location_.savePath, bytes, location_.createSaveFolder, result.lastError);
       ++failed) {
    if (!files_.HeldByAnother(result.lastError) || failed >= kSettingsReadAttempts ||
        !files_.Pause(kSettingsReadRetryMs)) {
      result.kind = SettingsResult::Kind::SaveFailed;
      result.location = location_;
      return result;
    }
  }
  result.kind = SettingsResult::Kind::Saved;
  const bool moved = location_.readPath != location_.savePath;
  SettingsSaved(location_);
  result.location = location_;
  // The watcher must not take the program's own save for a change made elsewhere.
  unsigned long checkError = 0;
  const FileCheck written = files_.Check(location_.readPath, checkError);
  const std::optional<FileStamp> stamp =
      written.kind == FileCheck::Kind::Found ? std::optional<FileStamp>(written.stamp)
                                             : std::nullopt;
  if (!watch_ || moved) {
    watch_.emplace(stamp);
  } else if (stamp) {
    watch_->Saved(*stamp);
  }
  return result;
}

std::optional<SettingsResult> SettingsJobs::Check() {
  if (!watch_) return std::nullopt;
  const std::string& path = location_.readPath;
  SettingsResult result;
  result.path = path;
  result.save = saves_;
  result.location = location_;
  const FileCheck check = files_.Check(path, result.lastError);
  switch (watch_->Checked(check)) {
    case SettingsWatch::Next::Wait:
      return std::nullopt;
    case SettingsWatch::Next::Report:
      result.kind = SettingsResult::Kind::Unreadable;
      return result;
    case SettingsWatch::Next::Read:
      break;
  }
  SettingsFileRead read = files_.ReadOnce(path);
  if (read.outcome != SettingsReadOutcome::Read) {
    if (!watch_->ReadFailed()) return std::nullopt;
    result.kind = SettingsResult::Kind::Unreadable;
    result.lastError = read.lastError;
    return result;
  }
  if (!watch_->ReadSucceeded(read.stamp)) return std::nullopt;
  // A writer that closed the file half way and comes back later: what it has written so far is
  // no settings file. Its next write changes the stamp, and the watcher reads again.
  if (!SettingsTextComplete(read.text)) return std::nullopt;
  result.kind = SettingsResult::Kind::Changed;
  result.text = std::move(read.text);
  return result;
}

SettingsSession::Do SettingsSession::Took(const SettingsResult& result, bool dialogOpen) {
  switch (result.kind) {
    case SettingsResult::Kind::Started:
      if (dialogOpen) {
        held_ = result;
        return Do::Hold;
      }
      reading_ = false;
      location_ = result.location;
      question_.Started(result.outcome);
      return result.outcome == SettingsReadOutcome::Read ? Do::ApplyFile : Do::KeepDefaults;
    case SettingsResult::Kind::Changed:
      if (result.save != asked_) return Do::Nothing;
      if (dialogOpen || reading_) {
        // Only the newest counts. A start-up read still held stays the one to apply first, with
        // the newer text.
        if (held_ && held_->kind == SettingsResult::Kind::Started) {
          held_->outcome = SettingsReadOutcome::Read;
          held_->text = result.text;
        } else {
          held_ = result;
        }
        return Do::Hold;
      }
      // A file that could not be read at start-up has been read now.
      question_.Started(SettingsReadOutcome::Read);
      return Do::ApplyFile;
    case SettingsResult::Kind::Unreadable:
      return result.save == asked_ ? Do::LogUnreadable : Do::Nothing;
    case SettingsResult::Kind::Saved:
      location_ = result.location;
      question_.Saved();
      return Do::Saved;
    case SettingsResult::Kind::SaveFailed:
      return Do::SaveFailed;
  }
  return Do::Nothing;
}

std::optional<SettingsResult> SettingsSession::TakeHeld() { return std::exchange(held_, std::nullopt); }

}  // namespace gyrandel
