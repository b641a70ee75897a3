#pragma once
// The main window's side of the settings service: the start-up read, reloads, saves, the replace
// question and the close question's save. Every file operation runs on the settings worker's
// thread (platform/settings_worker.h); this side only hands it bytes and takes its results, and
// tells the window what to show through the Host.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desktop/system_code_page.h"
#include "platform/program_log.h"
#include "settings/settings_saves.h"
#include "settings/settings_service.h"
#include "settings/settings_text.h"
#include "toolkit/controls.h"
#include "ui/excluded_class_editor.h"
#include "settings/options_in_force.h"

namespace gyrandel {
class SettingsWorker;
}

namespace gyrandel::ui {

class MainWindowSettings {
 public:
  // The worker's wake-up: only a signal, its parameters are never read.
  static constexpr UINT kWakeMessage = WM_APP + 0x31;

  // What Save writes and a file read sets: the main window's own fields (it keeps the controls,
  // its layout names them) and the options of More Options.
  struct Fields {
    toolkit::GroupBox& optionsGroup;
    toolkit::CheckBox& excludeMinimized;
    toolkit::CheckBox& includeNewWindows;
    toolkit::Edit& seconds;
    toolkit::UpDown& secondsSelector;
    ExcludedClassEditor& classes;
    toolkit::Button& save;
    // Greyed with the fields while the start-up read has not come.
    toolkit::Button& beginRotation;
    OptionsInForce& options;
  };
  struct Host {
    // A More Options or Window Rule dialog is open: a reload waits until it closes.
    std::function<bool()> dialogOpen;
    // A file put in force after the window's creation: what the running window does with it.
    std::function<void()> reloaded;
    // The close question's Yes: its save is in the file.
    std::function<void()> close;
    // Begin Rotation that waited for the start-up read.
    std::function<void()> beginRotation;
  };
  // `owner` owns the boxes and gets kWakeMessage; `givenPath`: the command line's settings file,
  // or empty.
  MainWindowSettings(HWND owner, std::string givenPath, platform::ProgramLog& log, Fields fields,
                     Host host);
  ~MainWindowSettings();

  // Starts the worker and waits a moment for its start-up read, which is then put in force as
  // part of the window's creation; a read that takes longer comes later, while the window shows
  // the defaults greyed.
  void Load();
  // kWakeMessage came: the worker's results, the start-up read, a changed file, a save's outcome.
  void OnNews();
  // A reload that came while a dialog was open, once it has closed.
  void ApplyHeld();
  // No more reads, saves or checks: the saves asked before are still written.
  void Stop();

  // Until the start-up read has been put in force.
  bool Reading() const { return session_.Reading(); }
  // Begin Rotation: false when it waits for the start-up read and comes once that is in force.
  bool BeginRotationNow();
  // The settings file in use.
  const SettingsLocation& Location() const { return session_.Location(); }

  // Save: false when nothing was handed to the settings thread (the replace question's No).
  bool Save();
  // No question and no box: a failure keeps Save enabled and is recorded in the error log.
  void SaveQuietly();
  // The close question, with the main window shown and Save enabled: Yes saves and closes once
  // the save succeeded (false now), No closes without, Cancel (false) stays.
  bool AskBeforeClose();

  // The settings as Save writes them.
  SettingsValues Current() const;

 private:
  // A file read, put in force: the fields, the excluded classes, the options.
  void Apply(const LoadedSettings& loaded);
  // While the start-up read has not come: the fields greyed, Save and Begin Rotation waiting.
  void ShowReading(bool reading);
  void Take(const SettingsResult& result);
  // Hands the current settings to the worker; the outcome comes back as news.
  bool Write(bool quiet);

  HWND owner_;
  std::string givenPath_;
  platform::ProgramLog& log_;
  Fields fields_;
  Host host_;
  gyrandel::SystemCodePage codePage_;
  // Where the file lives, the replace question, whether the start-up read has come.
  SettingsSession session_;
  SettingsSaves saves_;
  // Begin Rotation (or a start with /rotate) waits for the start-up read.
  bool rotationWaits_ = false;
  // While the window is being created: the settings read then need no pass and no tray pace.
  bool loadingAtStart_ = false;
  // Runs from Load until Stop.
  std::unique_ptr<SettingsWorker> worker_;
};

}  // namespace gyrandel::ui
