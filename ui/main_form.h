#pragma once
// The main window: the rotation list, the excluded class list, the options, the command
// buttons and the timers, their events and what the window shows. The parts that work for it
// have their own classes: the rotation over its timers (ui/rotation_link.h), the options of More
// Options in force (settings/options_in_force.h), the settings glue (ui/main_window_settings.h),
// the tray (ui/tray.h), the dialogs (ui/option_dialogs.h), the list's menu and the exclude group.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/inventory.h"
#include "core/process_queries.h"
#include "core/rotation_session.h"
#include "core/use_hold.h"
#include "core/window_system.h"
#include "desktop/list_view_rows.h"
#include "platform/program_log.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/error_report.h"
#include "toolkit/form.h"
#include "toolkit/handles.h"
#include "ui/start_options.h"
#include "ui/tray.h"

namespace gyrandel {

class TIdleForm;
class OptionsInForce;
namespace ui {
class TAboutForm;
class ExcludedClassEditor;
class WindowListMenu;
class OptionDialogs;
class MainWindowSettings;
class RotationLink;
}

class TMainForm final : public toolkit::Form,
                        private RotationSessionHost,
                        private ui::Tray::Window {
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
  bool MinimizeToTray();
  void RestoreFromTray();
  // To the tray, where the rotation runs: Begin Rotation, Minimize.
  bool StartRotating();

  // The entry's own messages, later copies' requests among them: each message the window gets
  // is offered there first, and an answer is the window's. Set before the message loop runs.
  using MessageHook =
      std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;
  void SetMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
  // What later copies' requests do. Every box of ours disables the main window while it is open
  // (the tray's are task-modal).
  bool TakesRequests() const { return IsWindowEnabled(Handle()) != FALSE; }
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
  bool HeldFor(HoldReason reason) const { return Session().HeldFor(reason); }
  // Writes a line to the log when "Keep A Log" is on; never fails, never shows a box.
  void LogEvent(std::string_view event, std::string_view details = {}) {
    log_.Event(event, details);
  }

  // Errors nobody was shown: those of ticks in the tray and those that came while a box was open.
  const toolkit::LastErrorRecord& ErrorLog() const { return log_.Errors(); }
  // Windows that did not come to the front or run with higher rights, the last ones.
  const RecentReports& ShowReports() const { return Session().ShowReports(); }

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCloseQuery() override { return FormCloseQuery(); }

 private:
  void CreateControls();
  // The parts that work for the window: the rotation, the options, the settings, the dialogs.
  void CreateParts(WindowSystem& system, ProcessQueries* processes,
                   const std::string& settingsPath);
  void SetHints();
  void FormCreate(const std::function<void(std::uint32_t)>& publishHandle, bool rotate);
  bool FormCloseQuery();

  RotationSession& Session() const;

  // RotationSessionHost
  void RefreshWindowList() override;
  bool MainWindowVisible() const override { return Visible(); }
  void ShowTrayTip(const std::string& tip) override;
  void SetDisplayRequired(bool required) override;
  void TickFailed() override;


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
  void RestoreMenuClick() override;
  void MinimizeMenuClick() override;
  void PauseMenuClick() override;
  void NextMenuClick() override;
  void CloseMenuClick() override;
  void WindowsProcessedLabelClick();
  // WM_CONTEXTMENU's point; -1 from the keyboard.
  void OnBackgroundContextMenu(LPARAM at);
  void MoreOptionsMenuClick() override;

  void SecondsEditKeyPress(char& key);
  void SecondsSelectorChangingEx(bool& allow, int newValue, toolkit::UpDown::Direction direction);
  void ExcludeMinimizedOptionClick();
  void IncludeNewWindowsOptionClick();

  // The front window of an open More Options or Window Rule window; null when none is open.
  HWND OpenDialog() const;
  // ui::Tray::Window
  HWND OpenWindow() const override;
  bool Shown() const override { return Visible(); }
  bool Paused() const override { return Session().Paused(); }

  // What the running window does with a settings file read again.
  void SettingsReloaded();

  // The error sink and "Keep A Log".
  platform::ProgramLog log_;
  toolkit::Application& application_;
  toolkit::unique_hicon icon_;
  toolkit::unique_hicon smallIcon_;
  // The icon in the notification area and its menu.
  std::unique_ptr<ui::Tray> tray_;
  std::unique_ptr<WindowInventory> inventory_;
  ListViewRows windowRows_;
  // The exclude group's edit and list, once they are created.
  std::unique_ptr<ui::ExcludedClassEditor> excludedClasses_;
  // The rotation over the window's timers, the idle notice and the session's notifications.
  std::unique_ptr<ui::RotationLink> rotation_;
  // What More Options edits, in force.
  std::unique_ptr<OptionsInForce> options_;
  // The start-up read, reloads, saves and their questions.
  std::unique_ptr<ui::MainWindowSettings> settings_;
  // The help window, created on first use and kept; null until then.
  std::unique_ptr<ui::TAboutForm> aboutForm_;
  MessageHook messageHook_;
  // A later copy's /close: the program ends from the tray without showing its window.
  bool closeRequested_ = false;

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
  toolkit::PopupMenu BackgroundPopupMenu;
  // The list's context menu and "Remember My Check Marks", once the list is created.
  std::unique_ptr<ui::WindowListMenu> windowListMenu_;
  // More Options and the Window Rule dialog: the one open is the window the user works with.
  std::unique_ptr<ui::OptionDialogs> optionDialogs_;
};

}  // namespace gyrandel
