#include "ui/main_window_settings.h"

#include <chrono>
#include <initializer_list>
#include <utility>

#include "platform/settings_file.h"
#include "platform/settings_worker.h"
#include "res/resource.h"
#include "settings/settings_encoding.h"
#include "toolkit/controls.h"
#include "toolkit/error_report.h"
#include "toolkit/system_error_text.h"
#include "ui/main_window_identity.h"

namespace gyrandel::ui {

namespace {

// A local file is read in milliseconds; a share that takes longer must not keep the window from
// appearing.
constexpr std::chrono::milliseconds kStartupReadWait{500};
constexpr char kReadingSettings[] = " Reading settings... ";
constexpr char kOptionsCaption[] = " Options ";

}  // namespace

MainWindowSettings::MainWindowSettings(HWND owner, std::string givenPath,
                                       platform::ProgramLog& log, Fields fields, Host host)
    : owner_(owner),
      givenPath_(std::move(givenPath)),
      log_(log),
      fields_(fields),
      host_(std::move(host)) {}

MainWindowSettings::~MainWindowSettings() = default;

void MainWindowSettings::Load() {
  worker_ = std::make_unique<SettingsWorker>(owner_, kWakeMessage, givenPath_);
  if (!worker_->Running()) {
    // No thread: nothing can be read or saved, and the defaults stay as with an unreachable file.
    SettingsResult none;
    none.outcome = SettingsReadOutcome::Unreadable;
    none.lastError = ERROR_NOT_ENOUGH_MEMORY;
    Take(none);
    return;
  }
  if (worker_->WaitForResult(kStartupReadWait)) {
    // Put in force as part of the window's creation, before its first pass and its show.
    loadingAtStart_ = true;
    OnNews();
    loadingAtStart_ = false;
    return;
  }
  // The window comes with the defaults, greyed, and takes the file's settings when they come.
  fields_.classes.ShowDefaults();
  ShowReading(true);
}

void MainWindowSettings::OnNews() {
  if (!worker_) return;
  // Taken whole first: a box shown for one result runs a message loop that may bring the next.
  for (const SettingsResult& result : worker_->Take()) Take(result);
}

void MainWindowSettings::Take(const SettingsResult& result) {
  const bool starting = session_.Reading();
  switch (session_.Took(result, host_.dialogOpen())) {
    case SettingsSession::Do::Nothing:
    case SettingsSession::Do::Hold:
      return;
    case SettingsSession::Do::KeepDefaults: {
      if (result.outcome == SettingsReadOutcome::Unreadable)
        log_.Event("settings unreadable",
                   result.path + ": " + toolkit::SystemErrorText(result.lastError));
      fields_.classes.ShowDefaults();
      break;
    }
    case SettingsSession::Do::ApplyFile: {
      // The file is the authority: it replaces unsaved edits, so there is nothing left to save.
      const LoadedSettings loaded = DecodeSettingsFile(result.text, codePage_);
      Apply(loaded);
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
      // The close question's Yes: the window closes once its save is in the file.
      if (saves_.Saved(result.save, session_.LastSaveAsked())) host_.close();
      // Changes made while the save ran, or asked after it, are still to be saved.
      if (result.save == session_.LastSaveAsked() && saves_.NothingLeft(Current()))
        fields_.save.SetEnabled(false);
      return;
    case SettingsSession::Do::SaveFailed: {
      saves_.Failed(result.save);
      const std::string reason = toolkit::SystemErrorText(result.lastError);
      log_.Event("save failed", result.path + ": " + reason);
      fields_.save.SetEnabled(true);
      if (result.quiet) {
        // Kept for the program; the log has its own line for it, not an "error" one.
        log_.Errors().Record("Error saving " + result.path + "\n" + reason);
      } else {
        toolkit::ShowErrorReport(owner_, "Error saving " + result.path + "\n" + reason,
                                 "Save Settngs Failed!");
      }
      return;
    }
  }
  // The start-up read or a reload has been put in force.
  fields_.save.SetEnabled(false);
  saves_.FileRead(Current());
  if (starting) ShowReading(false);
  if (loadingAtStart_) return;
  host_.reloaded();
  if (starting && std::exchange(rotationWaits_, false)) host_.beginRotation();
}

SettingsValues MainWindowSettings::Current() const {
  SettingsValues values;
  values.classes = fields_.classes.Classes();
  values.excludeMinimized = fields_.excludeMinimized.Checked();
  // Written only when off: the files of those who never cleared it stay byte for byte.
  values.includeNewWindows = fields_.includeNewWindows.Checked();
  values.secondsText = fields_.seconds.Text();
  PutOptions(fields_.options.Values(), values);
  return values;
}

void MainWindowSettings::Apply(const LoadedSettings& loaded) {
  fields_.options.Load(loaded);
  fields_.excludeMinimized.SetChecked(loaded.excludeMinimized);
  fields_.includeNewWindows.SetChecked(loaded.includeNewWindows);
  fields_.secondsSelector.SetPosition(loaded.seconds);
  fields_.classes.Load(loaded.classes);
}

void MainWindowSettings::ShowReading(bool reading) {
  fields_.optionsGroup.SetText(reading ? kReadingSettings : kOptionsCaption);
  fields_.classes.SetEnabled(!reading);
  for (toolkit::Control* control : std::initializer_list<toolkit::Control*>{
           &fields_.excludeMinimized, &fields_.seconds, &fields_.secondsSelector,
           &fields_.beginRotation})
    control->SetEnabled(!reading);
  if (reading) fields_.save.SetEnabled(false);
}

void MainWindowSettings::ApplyHeld() {
  if (std::optional<SettingsResult> held = session_.TakeHeld()) Take(*held);
}

void MainWindowSettings::Stop() { worker_.reset(); }

bool MainWindowSettings::BeginRotationNow() {
  // The file's settings first: it begins once they are read.
  if (!session_.Reading()) return true;
  rotationWaits_ = true;
  return false;
}

bool MainWindowSettings::Save() {
  // Nothing to save over the file before it has been read.
  if (session_.Reading()) return false;
  // No keeps the file as it is and Save enabled.
  if (session_.MustAsk() &&
      toolkit::ShowMessageBox(owner_,
                              "Gyrandel.ini could not be read when Gyrandel started. Replace it "
                              "with the current settings?",
                              kMainWindowTitle,
                              MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES) {
    return false;
  }
  return Write(false);
}

bool MainWindowSettings::Write(bool quiet) {
  if (!worker_) return false;
  const SettingsValues values = saves_.Hand(Current(), quiet);
  worker_->Save(session_.SaveAsked(), EncodeSettingsFile(values, SettingsTimestamp(), codePage_),
                quiet);
  return true;
}

void MainWindowSettings::SaveQuietly() {
  // A file that could not be read at the start is replaced only after the user's Yes, and one
  // not read yet not at all.
  if (session_.Reading() || session_.MustAsk()) return;
  Write(true);
}

bool MainWindowSettings::AskBeforeClose() {
  if (saves_.Closing()) return true;
  switch (toolkit::ShowMessageBox(owner_, "Save the changed settings before Gyrandel closes?",
                                  kMainWindowTitle, MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDYES:
      // The save runs on the settings thread: the window closes when it has succeeded, and a
      // failed one shows its box and leaves the window open with the changes.
      if (Save()) saves_.CloseAfter(session_.LastSaveAsked());
      return false;
    case IDNO:
      return true;
    default:
      return false;
  }
}

}  // namespace gyrandel::ui
