#pragma once
// The main window: the rotation list, the excluded class list, the options, the command
// buttons, the timer that drives the rotation step and the tray icon.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "core/event_log.h"
#include "core/inventory.h"
#include "core/process_queries.h"
#include "core/program_names.h"
#include "core/rotation_session.h"
#include "core/rotation_step.h"
#include "core/use_hold.h"
#include "core/window_rules.h"
#include "core/window_system.h"
#include "desktop/list_view_rows.h"
#include "platform/program_log.h"
#include "settings/settings_file_rules.h"
#include "settings/settings_location.h"
#include "settings/settings_service.h"
#include "settings/settings_text.h"
#include "toolkit/application.h"
#include "desktop/system_code_page.h"
#include "toolkit/controls.h"
#include "toolkit/error_report.h"
#include "toolkit/form.h"
#include "toolkit/handles.h"
#include "toolkit/session_notifications.h"
#include "ui/session_watch.h"
#include "ui/start_options.h"
#include "ui/tray_icon.h"

namespace gyrandel {

class TIdleForm;
class SettingsWorker;
namespace ui {
class TAboutForm;
class ExcludedClassEditor;
class WindowListMenu;
struct ListedWindow;
class TMoreOptionsForm;
}

class TMainForm final : public toolkit::Form, private RotationSessionHost {
 public:
  // publishHandle puts the main window's handle into the shared block (the entry owns it).
  // Without processes, windows have no program names and nobody's rights are compared.
  TMainForm(toolkit::Application& application, WindowSystem& system,
            std::function<void(std::uint32_t)> publishHandle, ProcessQueries* processes = nullptr,
            StartOptions startOptions = {});
  ~TMainForm() override;

  // The idle notice is created right after the main window; until then the rotation step has
  // nothing to show.
  void AttachIdleForm(TIdleForm& idleForm);
  // Once the window has first shown (or gone to the tray), before the message loop: paints it,
  // then adds the tray icon, which waits on the shell, the session's notifications and the hints.
  void Started();

  // Answers false when the seconds field was refused and the window stays shown.
  // The window rules and "Remember My Check Marks", as loaded, edited and saved.
  const std::vector<WindowRule>& Rules() const { return rules_; }
  bool RememberMarks() const { return rememberMarks_; }
  // Takes edited rules: the rotation follows them from the next refresh, Save wakes up.
  void ApplyRules(std::vector<WindowRule> rules, bool rememberMarks);
  // The pause while the computer is in use and "Keep The Display On While Rotating", as edited.
  void ApplyHoldOptions(bool pauseOnUse, int resumeSeconds, bool keepDisplayOn);
  // "Rotate Only During These Hours", as edited: the text as typed; blank is always.
  void ApplyHours(std::string hours);
  // The executable's file name of a window's process, UTF-8; empty when it cannot be read.
  std::string ProgramNameOf(WindowHandle window);

  bool MinimizeToTray();
  void RestoreFromTray();
  // To the tray, where the rotation runs: Begin Rotation, Minimize.
  bool StartRotating();

  // A later copy's messages go to the entry's start requests, set before the message loop runs.
  struct LaterCopyPort {
    // A WM_COPYDATA's marker and bytes; false for anything that is not a request of ours.
    std::function<bool(std::uintptr_t marker, std::string_view bytes)> received;
    // PostStartRequests came back through the message loop.
    std::function<void()> run;
    // A modal box of ours closed.
    std::function<void()> enabled;
  };
  void SetLaterCopyPort(LaterCopyPort port) { laterCopies_ = std::move(port); }
  // What later copies' requests do. Every box of ours disables the main window while it is open
  // (the tray's are task-modal).
  bool TakesRequests() const { return IsWindowEnabled(Handle()) != FALSE; }
  void PostStartRequests();
  // Back from the tray as a click on the tray icon brings it; nothing when shown already.
  void ShowRequested();
  // Begin Rotation without its question; hidden in the tray, it rotates already.
  void RotateRequested();
  // The program ends from the tray without showing its window.
  void CloseRequested();
  // What /pause, /resume, /next and /status act on: the rotation in the tray, held or not.
  bool RotatingInTray() const { return !Visible(); }
  // "Pause Rotation", only to pause: a pause stays as it is.
  void PauseRequested();
  // "Pause Rotation", only to resume: nothing without a pause.
  void ResumeRequested();
  void NextRequested() { NextMenuClick(); }
  // Whether the rotation is held for `reason`.
  bool HeldFor(HoldReason reason) const { return session_->HeldFor(reason); }
  // The caption of the window in front, read without a message to it; UTF-8.
  std::string FrontCaption() const;
  // Writes a line to the log when "Keep A Log" is on; never fails, never shows a box.
  void LogEvent(std::string_view event, std::string_view details = {}) {
    log_.Event(event, details);
  }

  // Errors nobody was shown: those of ticks in the tray and those that came while a box was open.
  const toolkit::LastErrorRecord& ErrorLog() const { return log_.Errors(); }
  // Windows that did not come to the front or run with higher rights, the last ones.
  const RecentReports& ShowReports() const { return session_->ShowReports(); }

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCloseQuery() override { return FormCloseQuery(); }

 private:
  class IdleNoticeLink;
  class TimerLinks;

  void CreateControls();
  void SetHints();
  void FormCreate();
  bool FormCloseQuery();
  // With the main window shown and Save enabled: Yes saves and closes once the save succeeded
  // (false now), No closes without, Cancel (false) stays.
  bool AskToSaveBeforeClose();

  // RotationSessionHost
  void RefreshWindowList() override;
  bool MainWindowVisible() const override { return Visible(); }
  void ShowTrayTip(const std::string& tip) override;
  void SetDisplayRequired(bool required) override;
  void TickFailed() override;
  // The seconds field's interval; while a rule's display time runs it applies from the next one.
  void SetMainSeconds(int seconds) { session_->SetMainSeconds(seconds); }

  void OnTrayIcon(UINT mouseMessage);
  void OnTaskbarCreated();
  // A later copy's request; false for anything that is not one.
  bool OnCopyData(const COPYDATASTRUCT& data);

  // The use check and the display request as the options say, while rotating; both off otherwise.
  void FollowHoldOptions(bool rotating) { session_->FollowHoldOptions(rotating, keepDisplayOn_); }
  // The seconds the tray would use; nothing, once a refused field has been reported.
  std::optional<int> TraySeconds();
  void RefreshWindowListButtonClick();
  void BeginRotationButtonClick();
  // `ask`: the question when no window is eligible; a start with /rotate goes without it.
  void BeginRotation(bool ask);
  void ExitButtonClick();
  void AboutButtonClick();
  void CreateDesktopShortcutButtonClick();
  void SaveSettingsButtonClick();
  void RestoreMenuClick();
  void MinimizeMenuClick();
  void PauseMenuClick();
  void NextMenuClick();
  void CloseMenuClick();
  void WindowsProcessedLabelClick();
  // WM_CONTEXTMENU's point; -1 from the keyboard.
  void OnBackgroundContextMenu(LPARAM at);
  // Display Time... on the window of the list's row: the Window Rule dialog for the rule that
  // applies to it.
  void DisplayTime(const ui::ListedWindow& window);
  void MoreOptionsMenuClick();

  void SecondsEditKeyPress(char& key);
  void SecondsSelectorChangingEx(bool& allow, int newValue, toolkit::UpDown::Direction direction);
  void ExcludeMinimizedOptionClick();
  void IncludeNewWindowsOptionClick();

  // The front window of an open More Options or Window Rule window; null when none is open.
  HWND OpenDialog() const;


  // The settings service's wake-up: only a signal, its parameters are never read.
  static constexpr UINT kSettingsWakeMessage = WM_APP + 0x31;
  // Starts the settings worker and waits a moment for its start-up read; a read that takes
  // longer comes later, while the window shows the defaults greyed.
  void LoadSettings();
  // Puts loaded settings in force, at start-up and when the file changed on disk: the fields,
  // the excluded classes and the rules. Not a change by the user: Save stays as it is.
  void ApplyLoadedSettings(const LoadedSettings& loaded);
  // The worker's results: the start-up read, a changed file, a save's outcome.
  void OnSettingsNews();
  void TakeSettingsResult(const SettingsResult& result);
  // While the start-up read has not come: the settings' controls greyed, Save and Begin Rotation
  // waiting.
  void ShowReadingSettings(bool reading);
  // A reload that came while a dialog was open, once it has closed.
  void ApplyHeldSettings();
  void StopSettingsWatcher();
  // The rules changed (loaded or edited): whatever caches them starts afresh.
  void RulesChanged();
  // The settings as Save writes them.
  SettingsValues CurrentSettingsValues();
  // False when nothing was handed to the settings thread (the replace question's No).
  bool SaveSettings();
  // Hands the current settings to the worker; the outcome comes back as news.
  bool WriteSettings(bool quiet);
  // No question and no box: a failure keeps Save enabled and is recorded in the error log.
  void SaveSettingsQuietly();

  // The error sink and "Keep A Log".
  platform::ProgramLog log_;
  StartOptions startOptions_;
  toolkit::Application& application_;
  WindowSystem& system_;
  ProcessQueries* processes_;
  std::function<void(std::uint32_t)> publishHandle_;
  UINT taskbarCreatedMessage_ = 0;
  toolkit::unique_hicon icon_;
  toolkit::unique_hicon smallIcon_;
  ui::TrayIcon trayIcon_;
  std::unique_ptr<WindowInventory> inventory_;
  gyrandel::SystemCodePage codePage_;
  std::vector<WindowRule> rules_;
  bool rememberMarks_ = false;
  bool pauseOnUse_ = false;
  int resumeSeconds_ = kDefaultResumeSeconds;
  bool keepDisplayOn_ = false;
  // "Rotate Each Monitor On Its Own".
  bool perMonitor_ = false;
  bool displayRequired_ = false;
  // "hours=" as typed, also when it cannot be read (then the rotation always goes on).
  std::string hours_;
  ListViewRows windowRows_;
  // The exclude group's edit and list, once they are created.
  std::unique_ptr<ui::ExcludedClassEditor> excludedClasses_;
  std::unique_ptr<IdleNoticeLink> idleNotice_;
  std::unique_ptr<TimerLinks> timerLinks_;
  std::unique_ptr<ui::SessionWatch> sessionWatch_;
  std::unique_ptr<RotationSession> session_;
  TIdleForm* idleForm_ = nullptr;
  // The help window, created on first use and kept; null until then.
  std::unique_ptr<ui::TAboutForm> aboutForm_;
  // Where the file lives, the replace question, whether the start-up read has come.
  SettingsSession settingsSession_;
  // The text of the last save handed to the worker, without its time: Save stays enabled after
  // it when the settings have changed since.
  std::string savingText_;
  SettingsValues savingValues_;
  // The settings as the file holds them, once read or saved: what a quiet save keeps.
  std::optional<SettingsValues> fileValues_;
  // The close question's Yes: the save the window closes after, and whether it has.
  std::optional<std::uint32_t> closeAfterSave_;
  bool saveBeforeCloseDone_ = false;
  // Begin Rotation (or a start with /rotate) waits for the start-up read.
  bool rotationWaitsForSettings_ = false;
  // While the window is being created: the settings read then need no pass and no tray pace.
  bool loadingAtStart_ = false;
  LaterCopyPort laterCopies_;
  // A later copy's /close: the program ends from the tray without showing its window.
  bool closeRequested_ = false;
  // Runs from start-up until the window closes.
  std::unique_ptr<SettingsWorker> settingsWorker_;

  toolkit::GroupBox WindowsGroup;
  toolkit::ListView WindowList;
  toolkit::Label ExcludeWindowsLabel;
  toolkit::Label WindowsProcessedLabel;
  toolkit::GroupBox ExcludeGroup;
  toolkit::Edit ExcludedClassEdit;
  toolkit::ListView ExcludedClassList;
  toolkit::Label ExcludedClassLabel;
  toolkit::GroupBox OptionsGroup;
  toolkit::CheckBox ExcludeMinimizedOption;
  toolkit::CheckBox IncludeNewWindowsOption;
  toolkit::Label SecondsLabel;
  toolkit::Edit SecondsEdit;
  toolkit::UpDown SecondsSelector;
  toolkit::Button CreateDesktopShortcutButton;
  toolkit::Button SaveSettingsButton;
  toolkit::Button AboutButton;
  toolkit::GroupBox ControlGroup;
  toolkit::Button RefreshWindowListButton;
  toolkit::Button BeginRotationButton;
  toolkit::Button ExitButton;
  toolkit::Timer Timer;
  toolkit::Timer ShowCheckTimer;
  // About once a second while rotating with the pause while in use on.
  toolkit::Timer UseCheckTimer;
  // At most a second apart while the rotation's hours are set.
  toolkit::Timer HoursTimer;
  toolkit::PopupMenu TrayPopupMenu;
  int restoreItem_ = 0;
  int minimizeItem_ = 0;
  int pauseItem_ = 0;
  int nextItem_ = 0;
  toolkit::PopupMenu BackgroundPopupMenu;
  // The list's context menu and "Remember My Check Marks", once the list is created.
  std::unique_ptr<ui::WindowListMenu> windowListMenu_;
  // While one of them is open; its window (or the Window Rule dialog it opened) is the one the
  // user works with.
  ui::TMoreOptionsForm* moreOptionsForm_ = nullptr;
  HWND windowRuleDialog_ = nullptr;
};

}  // namespace gyrandel
