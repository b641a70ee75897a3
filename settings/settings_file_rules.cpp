#include "settings/settings_file_rules.h"

namespace gyrandel {

SettingsReadStep AfterFailedRead(SettingsReadFailure failure, int failedAttempts) {
  switch (failure) {
    case SettingsReadFailure::NotFound:
      return {false, 0, SettingsReadOutcome::Missing};
    case SettingsReadFailure::Busy:
      if (failedAttempts < kSettingsReadAttempts) {
        return {true, kSettingsReadRetryMs, SettingsReadOutcome::Unreadable};
      }
      break;
    case SettingsReadFailure::Other:
      break;
  }
  return {false, 0, SettingsReadOutcome::Unreadable};
}

}  // namespace gyrandel
