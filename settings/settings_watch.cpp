#include "settings/settings_watch.h"

namespace gyrandel {

SettingsWatch::Next SettingsWatch::Checked(const FileCheck& check) {
  switch (check.kind) {
    case FileCheck::Kind::Missing:
      seen_.reset();
      return Next::Wait;
    case FileCheck::Kind::Unreadable:
      seen_.reset();
      return ReportOnce() ? Next::Report : Next::Wait;
    case FileCheck::Kind::Found:
      break;
  }
  if (applied_ && *applied_ == check.stamp) {
    seen_.reset();
    reported_ = false;
    return Next::Wait;
  }
  if (seen_ && *seen_ == check.stamp) return Next::Read;
  seen_ = check.stamp;
  return Next::Wait;
}

bool SettingsWatch::ReadSucceeded(const FileStamp& opened) {
  if (!seen_ || *seen_ != opened) {
    seen_ = opened;
    return false;
  }
  applied_ = opened;
  seen_.reset();
  reported_ = false;
  return true;
}

bool SettingsWatch::ReadFailed() { return ReportOnce(); }

void SettingsWatch::Saved(const FileStamp& written) {
  applied_ = written;
  seen_.reset();
}

bool SettingsWatch::ReportOnce() {
  if (reported_) return false;
  reported_ = true;
  return true;
}

}  // namespace gyrandel
