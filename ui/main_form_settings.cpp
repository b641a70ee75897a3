// The main window's side of the settings: the start-up read, reloads, saves, and what More
// Options and Display Time... change. Every file operation runs on the settings worker's thread
// (platform/settings_worker.h); this side only hands it bytes and takes its results.
#include "ui/main_form.h"

#include <chrono>
#include <initializer_list>
#include <utility>

#include "core/rotation_list.h"
#include "core/rule_texts.h"
#include "platform/settings_file.h"
#include "platform/settings_worker.h"
#include "res/resource.h"
#include "settings/seconds.h"
#include "settings/settings_encoding.h"
#include "settings/settings_merge.h"
#include "toolkit/error_report.h"
#include "toolkit/system_error_text.h"
#include "ui/excluded_class_editor.h"
#include "ui/main_window_identity.h"
#include "ui/more_options_form.h"
#include "platform/start_with_windows.h"
#include "ui/window_list_menu.h"
#include "ui/window_rule_dialog.h"

namespace gyrandel {

namespace {

// A local file is read in milliseconds; a share that takes longer must not keep the window from
// appearing.
constexpr std::chrono::milliseconds kStartupReadWait{500};
constexpr char kReadingSettings[] = " Reading settings... ";
constexpr char kOptionsCaption[] = " Options ";

}  // namespace

void TMainForm::LoadSettings() {
  settingsWorker_ = std::make_unique<SettingsWorker>(Handle(), kSettingsWakeMessage,
                                                     startOptions_.settingsPath);
  if (!settingsWorker_->Running()) {
    // No thread: nothing can be read or saved, and the defaults stay as with an unreachable file.
    SettingsResult none;
    none.outcome = SettingsReadOutcome::Unreadable;
    none.lastError = ERROR_NOT_ENOUGH_MEMORY;
    TakeSettingsResult(none);
    return;
  }
  if (settingsWorker_->WaitForResult(kStartupReadWait)) {
    // Put in force as part of the window's creation, before its first pass and its show.
    loadingAtStart_ = true;
    OnSettingsNews();
    loadingAtStart_ = false;
    return;
  }
  // The window comes with the defaults, greyed, and takes the file's settings when they come.
  excludedClasses_->ShowDefaults();
  ShowReadingSettings(true);
}

void TMainForm::ShowReadingSettings(bool reading) {
  OptionsGroup.SetText(reading ? kReadingSettings : kOptionsCaption);
  for (toolkit::Control* control :
       std::initializer_list<toolkit::Control*>{&ExcludedClassEdit, &ExcludedClassList,
                                                &ExcludeMinimizedOption, &SecondsEdit,
                                                &SecondsSelector, &BeginRotationButton})
    control->SetEnabled(!reading);
  if (reading) SaveSettingsButton.SetEnabled(false);
}

void TMainForm::ApplyLoadedSettings(const LoadedSettings& loaded) {
  rules_ = loaded.rules;
  rememberMarks_ = loaded.rememberMarks;
  RulesChanged();
  pauseOnUse_ = loaded.pauseOnUseSeconds > 0;
  if (pauseOnUse_) resumeSeconds_ = loaded.pauseOnUseSeconds;
  session_->SetResumeSeconds(loaded.pauseOnUseSeconds);
  keepDisplayOn_ = loaded.keepDisplayOn;
  perMonitor_ = loaded.perMonitor;
  session_->SetPerMonitor(perMonitor_);
  hours_ = loaded.hours;
  session_->SetHours(ReadOpeningHours(hours_).hours);
  ExcludeMinimizedOption.SetChecked(loaded.excludeMinimized);
  IncludeNewWindowsOption.SetChecked(loaded.includeNewWindows);
  SecondsSelector.SetPosition(loaded.seconds);
  excludedClasses_->Load(loaded.classes);
  log_.SetKept(loaded.keepLog);
}

void TMainForm::OnSettingsNews() {
  if (!settingsWorker_) return;
  // Taken whole first: a box shown for one result runs a message loop that may bring the next.
  for (const SettingsResult& result : settingsWorker_->Take()) TakeSettingsResult(result);
}

void TMainForm::TakeSettingsResult(const SettingsResult& result) {
  const bool starting = settingsSession_.Reading();
  switch (settingsSession_.Took(result, OpenDialog() != nullptr)) {
    case SettingsSession::Do::Nothing:
    case SettingsSession::Do::Hold:
      return;
    case SettingsSession::Do::KeepDefaults: {
      if (result.outcome == SettingsReadOutcome::Unreadable)
        log_.Event("settings unreadable",
                 result.path + ": " + toolkit::SystemErrorText(result.lastError));
      excludedClasses_->ShowDefaults();
      break;
    }
    case SettingsSession::Do::ApplyFile: {
      // The file is the authority: it replaces unsaved edits, so there is nothing left to save.
      const LoadedSettings loaded = DecodeSettingsFile(result.text, codePage_);
      ApplyLoadedSettings(loaded);
      if (starting) {
        // The option comes from the file: the log begins once it is read.
        log_.Event("start", std::string(GYRANDEL_VERSION_TEXT) + '\t' + result.path);
      }
      log_.Event("settings read", result.path);
      // The rotation then goes on at all hours; More Options shows why in red.
      if (!loaded.hoursIgnored.empty())
        log_.Event("settings read", "hours ignored: " + loaded.hoursIgnored);
      break;
    }
    case SettingsSession::Do::LogUnreadable:
      // The settings in force stay; the worker tries again at its next check.
      log_.Event("settings unreadable",
               result.path + ": " + toolkit::SystemErrorText(result.lastError));
      return;
    case SettingsSession::Do::Saved:
      log_.Event("settings saved", result.path);
      if (result.save == settingsSession_.LastSaveAsked()) fileValues_ = savingValues_;
      if (closeAfterSave_ == result.save) {
        // The close question's Yes: the window closes once its save is in the file.
        closeAfterSave_.reset();
        saveBeforeCloseDone_ = true;
        Close();
      }
      // Changes made while the save ran are still to be saved.
      if (result.save == settingsSession_.LastSaveAsked() &&
          BuildSettingsText(CurrentSettingsValues(), {}) == savingText_)
        SaveSettingsButton.SetEnabled(false);
      return;
    case SettingsSession::Do::SaveFailed: {
      // A close that waited for this save does not happen: the changes would be lost.
      if (closeAfterSave_ == result.save) closeAfterSave_.reset();
      const std::string reason = toolkit::SystemErrorText(result.lastError);
      log_.Event("save failed", result.path + ": " + reason);
      SaveSettingsButton.SetEnabled(true);
      if (result.quiet) {
        // Kept for the program; the log has its own line for it, not an "error" one.
        log_.Errors().Record("Error saving " + result.path + "\n" + reason);
      } else {
        toolkit::ShowErrorReport(Handle(), "Error saving " + result.path + "\n" + reason,
                                 "Save Settngs Failed!");
      }
      return;
    }
  }
  // The start-up read or a reload has been put in force.
  SaveSettingsButton.SetEnabled(false);
  fileValues_ = CurrentSettingsValues();
  if (starting) ShowReadingSettings(false);
  if (loadingAtStart_) return;
  // Rotating in the tray, the new seconds take over from the next interval on: the one running
  // ends as it began.
  if (!Visible()) {
    if (const std::optional<int> seconds = StrictSeconds(SecondsEdit.Text()))
      session_->SetMainSecondsFromNextInterval(*seconds);
    FollowHoldOptions(true);
  }
  excludedClasses_->HideHorizontalBar();
  if (inventory_) RefreshWindowList();
  if (starting && std::exchange(rotationWaitsForSettings_, false)) BeginRotation(false);
}

void TMainForm::ApplyHeldSettings() {
  if (std::optional<SettingsResult> held = settingsSession_.TakeHeld()) TakeSettingsResult(*held);
}

void TMainForm::StopSettingsWatcher() { settingsWorker_.reset(); }

SettingsValues TMainForm::CurrentSettingsValues() {
  SettingsValues values;
  values.classes = excludedClasses_->Classes();
  values.excludeMinimized = ExcludeMinimizedOption.Checked();
  // Written only when off: the files of those who never cleared it stay byte for byte.
  values.includeNewWindows = IncludeNewWindowsOption.Checked();
  values.secondsText = SecondsEdit.Text();
  values.rules = rules_;
  values.rememberMarks = rememberMarks_;
  values.keepLog = log_.Kept();
  values.pauseOnUseSeconds = pauseOnUse_ ? resumeSeconds_ : 0;
  values.keepDisplayOn = keepDisplayOn_;
  values.perMonitor = perMonitor_;
  values.hours = hours_;
  return values;
}

bool TMainForm::SaveSettings() {
  // Nothing to save over the file before it has been read.
  if (settingsSession_.Reading()) return false;
  // No keeps the file as it is and Save enabled.
  if (settingsSession_.MustAsk() &&
      toolkit::ShowMessageBox(Handle(),
                              "Gyrandel.ini could not be read when Gyrandel started. Replace it "
                              "with the current settings?",
                              kMainWindowTitle,
                              MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES) {
    return false;
  }
  return WriteSettings(false);
}

bool TMainForm::WriteSettings(bool quiet) {
  if (!settingsWorker_) return false;
  SettingsValues values = CurrentSettingsValues();
  if (quiet && fileValues_) {
    // "Remember My Check Marks" saves the rules and their option alone: every other key stays
    // as the file holds it, and the window's other edits stay pending, with Save enabled.
    std::vector<WindowRule> rules = std::move(values.rules);
    const bool rememberMarks = values.rememberMarks;
    values = *fileValues_;
    values.rules = std::move(rules);
    values.rememberMarks = rememberMarks;
  }
  savingText_ = BuildSettingsText(values, {});
  savingValues_ = values;
  settingsWorker_->Save(settingsSession_.SaveAsked(),
                        EncodeSettingsFile(values, SettingsTimestamp(), codePage_), quiet);
  return true;
}

void TMainForm::SaveSettingsQuietly() {
  // A file that could not be read at the start is replaced only after the user's Yes, and one
  // not read yet not at all.
  if (settingsSession_.Reading() || settingsSession_.MustAsk()) return;
  WriteSettings(true);
}

void TMainForm::DisplayTime(const ui::ListedWindow& window) {
  if (OpenDialog()) return;
  const int matched = FirstMatchingRule(rules_, window.Subject());
  // The rule that applies now is the one to change; without one, a rule for exactly this window.
  std::optional<WindowRule> matchedRule;
  WindowRule shown;
  if (matched >= 0) {
    shown = rules_[static_cast<std::size_t>(matched)];
    matchedRule = shown;
  } else {
    shown.program = window.program;
    shown.windowClass = window.windowClass;
    shown.captionPattern = window.caption;
  }
  ui::TWindowRuleDialog dialog(Handle());
  windowRuleDialog_ = dialog.Handle();
  const std::optional<WindowRule> edited = dialog.Edit(shown, RuleField::Seconds);
  windowRuleDialog_ = nullptr;
  // A reload meanwhile first; the edit goes on top of it.
  ApplyHeldSettings();
  if (!edited) return;
  // A new rule that would change nothing would only stand in the way of rules below it.
  if (!matchedRule && !edited->seconds && edited->mark == RuleMark::None &&
      !PlacementRule{edited->show, edited->monitor}.Places())
    return;
  std::vector<WindowRule> rules = rules_;
  PutEditedRule(rules, matchedRule, *edited);
  ApplyRules(std::move(rules), rememberMarks_);
}

void TMainForm::MoreOptionsMenuClick() {
  if (HWND dialog = OpenDialog()) {
    SetForegroundWindow(dialog);
    return;
  }
  ui::TMoreOptionsForm form(Handle());
  ui::MoreOptionsValues shown;
  shown.rules = rules_;
  shown.rememberMarks = rememberMarks_;
  shown.pauseOnUse = pauseOnUse_;
  shown.resumeSeconds = resumeSeconds_;
  shown.keepDisplayOn = keepDisplayOn_;
  shown.perMonitor = perMonitor_;
  shown.hours = hours_;
  shown.keepLog = log_.Kept();
  shown.startWithWindows = StartsWithWindows();
  shown.startsForEveryUser = StartsWithWindowsForEveryUser();
  shown.settingsPath = ShownSettingsPath(settingsSession_.Location());
  ui::MoreOptionsValues values = shown;
  moreOptionsForm_ = &form;
  const bool applied = form.Edit(values);
  moreOptionsForm_ = nullptr;
  // A reload meanwhile first; only what the user changed goes on top of it.
  ApplyHeldSettings();
  if (!applied) return;
  ApplyRules(MergeRuleEdits(shown.rules, values.rules, rules_),
             MergedEdit(shown.rememberMarks, values.rememberMarks, rememberMarks_));
  if (values.keepLog != shown.keepLog && values.keepLog != log_.Kept()) {
    log_.SetKept(values.keepLog);
    SaveSettingsButton.SetEnabled(true);
  }
  // Only a change by the user rewrites the Run value: it may name another settings file than
  // this start's, and that stays.
  if (values.startWithWindows != shown.startWithWindows) {
    const unsigned long error =
        SetStartWithWindows(values.startWithWindows, startOptions_.settingsPath);
    if (error != 0)
      toolkit::ShowErrorReport(Handle(), "Error changing the start with Windows\n" +
                                             toolkit::SystemErrorText(error));
  }
  ApplyHoldOptions(MergedEdit(shown.pauseOnUse, values.pauseOnUse, pauseOnUse_),
                   MergedEdit(shown.resumeSeconds, values.resumeSeconds, resumeSeconds_),
                   MergedEdit(shown.keepDisplayOn, values.keepDisplayOn, keepDisplayOn_));
  if (const bool perMonitor = MergedEdit(shown.perMonitor, values.perMonitor, perMonitor_);
      perMonitor != perMonitor_) {
    perMonitor_ = perMonitor;
    session_->SetPerMonitor(perMonitor_);
    SaveSettingsButton.SetEnabled(true);
  }
  ApplyHours(MergedEdit(shown.hours, values.hours, hours_));
}

}  // namespace gyrandel
