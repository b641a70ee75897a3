#include "ui/main_form.h"

#include <windowsx.h>

#include <cstdlib>
#include <utility>

#include "core/rotation_list.h"
#include "desktop/user32_window_system.h"
#include "platform/desktop_shortcut.h"
#include "res/resource.h"
#include "settings/seconds.h"
#include "settings/settings_text.h"
#include "toolkit/error_report.h"
#include "toolkit/own_windows.h"
#include "ui/about_form.h"
#include "ui/excluded_class_editor.h"
#include "ui/idle_form.h"
#include "ui/main_window_identity.h"
#include "ui/main_window_settings.h"
#include "ui/option_dialogs.h"
#include "settings/options_in_force.h"
#include "ui/rotation_link.h"
#include "ui/tray.h"
#include "ui/window_list_menu.h"

namespace gyrandel {

namespace {

constexpr int kClientWidth = 688;
constexpr int kClientHeight = 455;
// The window list keeps this much at least when the window gives up room on a small screen.
constexpr int kListMinimumWidth = 300;
constexpr int kListMinimumHeight = 60;
constexpr int kClassListMinimumHeight = 34;
// The system menu's "More Options...": below 0xF000, where the system's own commands start, and
// a multiple of 16, as the system uses the low four bits of WM_SYSCOMMAND.
constexpr UINT kMoreOptionsCommand = 0x0100;
// Posted to ourselves: begin the rotation of a start with /rotate (WM_APP + 1 is the entry's).
constexpr UINT WM_BEGIN_ROTATION = WM_APP + 2;

}  // namespace

TMainForm::TMainForm(toolkit::Application& application, WindowSystem& system,
                     std::function<void(std::uint32_t)> publishHandle, ProcessQueries* processes,
                     StartOptions startOptions)
    : application_(application) {
  toolkit::SetErrorSink(&log_);
  icon_ = toolkit::LoadIconResource(IDI_GYRANDEL, SM_CXICON);
  smallIcon_ = toolkit::LoadIconResource(IDI_GYRANDEL, SM_CXSMICON);
  CreateForm({.className = kMainWindowClass,
              .caption = "",
              .clientWidth = kClientWidth,
              .clientHeight = kClientHeight,
              .icon = icon_.get(),
              .smallIcon = smallIcon_.get()});
  CreateControls();
  CreateParts(system, processes, startOptions.settingsPath);
  FormCreate(publishHandle, startOptions.rotate);
}

TMainForm::~TMainForm() {
  toolkit::SetOwnWindowsListener(nullptr);
  rotation_->StopSessionWatch();
  settings_->Stop();
  DestroyWindowHandle();
  toolkit::SetErrorSink(nullptr);
}

RotationSession& TMainForm::Session() const { return rotation_->Session(); }

void TMainForm::AttachIdleForm(TIdleForm& idleForm) { rotation_->AttachIdleForm(idleForm); }

void TMainForm::Started() {
  if (Visible()) UpdateWindow(Handle());
  tray_->Add();
  // A locked session waits; so does one that is locked already.
  rotation_->StartSessionWatch();
  // Only a pointer that rests shows one, long after this.
  SetHints();
}

void TMainForm::SetHints() {
  SetHint(SecondsEdit.Handle(), "Enter the number of seconds to display each window ");
  SetHint(SecondsSelector.Handle(), "Click to set the number of seconds to display each window");
  SetHint(ExcludeMinimizedOption.Handle(), "Set to exclude any minimized windows");
  SetHint(IncludeNewWindowsOption.Handle(),
          "Check to automatically include newly created windows to the rotation when Gyrandel is "
          "running.");
  // The list and the group around it point to the same places.
  constexpr char kListHint[] =
      "Right-click a window for its display time; More Options... (Ctrl+O) for window rules, "
      "pause while in use, the log and Start With Windows";
  SetHint(WindowList.Handle(), kListHint);
  SetHint(WindowsGroup.Handle(), kListHint);
  SetHint(AboutButton.Handle(), "Click to view information about Gyrandel");
  SetHint(SaveSettingsButton.Handle(), "Click to save current settings for use next time");
  SetHint(RefreshWindowListButton.Handle(), "Click to refresh window list");
  SetHint(BeginRotationButton.Handle(), "Click to begin rotation sequence");
  SetHint(ExitButton.Handle(), "Click to exit Gyrandel");
}

void TMainForm::CreateControls() {
  // Each control is created in its place.
  PlanLayout({
      {&WindowsGroup, nullptr, 7, 4, 673, 281},
      {&WindowList, &WindowsGroup, 6, 16, 660, 243},
      {&ExcludeWindowsLabel, &WindowsGroup, 11, 263, 0, 0},
      {&WindowsProcessedLabel, &WindowsGroup, 563, 263, 102, 0},
      {&ExcludeGroup, nullptr, 7, 288, 257, 161},
      {&ExcludedClassEdit, &ExcludeGroup, 6, 18, 243, 21},
      {&ExcludedClassList, &ExcludeGroup, 6, 41, 243, 97},
      {&ExcludedClassLabel, &ExcludeGroup, 5, 143, 0, 0},
      {&OptionsGroup, nullptr, 269, 288, 411, 101},
      {&ExcludeMinimizedOption, &OptionsGroup, 7, 14, 158, 17},
      {&IncludeNewWindowsOption, &OptionsGroup, 208, 12, 196, 17},
      {&SecondsLabel, &OptionsGroup, 7, 40, 151, 0},
      {&SecondsEdit, &OptionsGroup, 161, 36, 23, 21},
      {&SecondsSelector, &OptionsGroup, 184, 36, 39, 21},
      {&CreateDesktopShortcutButton, &OptionsGroup, 262, 41, 139, 19},
      {&SaveSettingsButton, &OptionsGroup, 7, 68, 170, 27},
      {&AboutButton, &OptionsGroup, 274, 68, 126, 27},
      {&ControlGroup, nullptr, 269, 392, 411, 57},
      {&RefreshWindowListButton, &ControlGroup, 8, 14, 145, 36},
      {&BeginRotationButton, &ControlGroup, 160, 14, 130, 36},
      {&ExitButton, &ControlGroup, 297, 13, 104, 36},
  });
  // Creation order is the tab order.
  WindowsGroup.Create(*this, " Windows To Rotate ");
  WindowList.Create(
      *this,
      {.columns = {{"*", 20}, {"Handle", 70, true}, {"Window Class", 120}, {"Window Caption", 400}},
       .fullRowSelect = true});
  ExcludeWindowsLabel.Create(
      *this, "* Clear the checkmark to exclude a window from the rotation sequence");
  WindowsProcessedLabel.Create(*this, "0 windows processed", toolkit::Label::Align::Right);

  ExcludeGroup.Create(*this, " Exclude Window Classes ");
  ExcludedClassEdit.Create(*this, "");
  ExcludedClassEdit.SetCueText("Type a window class and press Enter");
  ExcludedClassList.Create(*this,
                           {.columns = {{"", 0}}, .fullRowSelect = true, .columnHeaders = false});
  ExcludedClassLabel.Create(*this, "Clear checkmark to include class in Windows ... list");

  OptionsGroup.Create(*this, " Options ");
  ExcludeMinimizedOption.Create(*this, "Exclude Minimized Windows", true);
  IncludeNewWindowsOption.Create(*this, "Include New Windows Automatically", true);
  SecondsLabel.Create(*this, "Seconds to show each window:", toolkit::Label::Align::Right);
  SecondsEdit.Create(*this, "4", 2);
  SecondsSelector.Create(*this, SecondsEdit, 1, 99, kDefaultSeconds);
  CreateDesktopShortcutButton.Create(*this, "Create Desktop Shortcut", 0, true);
  SaveSettingsButton.Create(*this, "Save Settings For Next Time", IDI_GLYPH_SAVE);
  AboutButton.Create(*this, "View Help File", IDI_GLYPH_HELP);

  ControlGroup.Create(*this, " Controls ");
  RefreshWindowListButton.Create(*this, "&Refresh Window List", IDI_GLYPH_REFRESH);
  BeginRotationButton.Create(*this, "&Begin Rotation", IDI_GLYPH_BEGIN);
  ExitButton.Create(*this, "E&xit Gyrandel", IDI_GLYPH_EXIT);
  // On a screen too small for the layout the window list gives up room: the groups below follow
  // its right edge, the class list narrowing, its label wrapping into the list's height.
  FollowRightEdge(WindowsProcessedLabel, RightEdge::Moves);
  FollowRightEdge(ExcludeGroup, RightEdge::Stretches);
  FollowRightEdge(ExcludedClassEdit, RightEdge::Stretches);
  FollowRightEdge(ExcludedClassList, RightEdge::Stretches);
  FollowRightEdge(OptionsGroup, RightEdge::Moves);
  FollowRightEdge(ControlGroup, RightEdge::Moves);
  WrapWithRightEdge(ExcludedClassLabel, ExcludedClassList, kClassListMinimumHeight);
  SetShrinkingRow(WindowList, kListMinimumWidth, kListMinimumHeight);

  SaveSettingsButton.SetEnabled(false);
  windowRows_.Bind(WindowList);
  excludedClasses_ = std::make_unique<ui::ExcludedClassEditor>(
      Handle(), ExcludedClassEdit, ExcludedClassList,
      ui::ExcludedClassEditor::Callbacks{
          .changed = [this] { SaveSettingsButton.SetEnabled(true); },
          .refresh = [this] { RefreshWindowList(); }});
  Timer.Attach(*this, static_cast<unsigned>(kDefaultSeconds) * 1000u, false);

  WindowsProcessedLabel.onClick = [this] { WindowsProcessedLabelClick(); };
  ExcludeMinimizedOption.onClick = [this] { ExcludeMinimizedOptionClick(); };
  IncludeNewWindowsOption.onClick = [this] { IncludeNewWindowsOptionClick(); };
  SecondsEdit.onKeyPress = [this](char& key) { SecondsEditKeyPress(key); };
  SecondsSelector.onChanging = [this](bool& allow, int newValue,
                                      toolkit::UpDown::Direction direction) {
    SecondsSelectorChangingEx(allow, newValue, direction);
  };
  CreateDesktopShortcutButton.onClick = [this] { CreateDesktopShortcutButtonClick(); };
  SaveSettingsButton.onClick = [this] { SaveSettingsButtonClick(); };
  AboutButton.onClick = [this] { AboutButtonClick(); };
  RefreshWindowListButton.onClick = [this] { RefreshWindowListButtonClick(); };
  BeginRotationButton.onClick = [this] { BeginRotationButtonClick(); };
  ExitButton.onClick = [this] { ExitButtonClick(); };
  BackgroundPopupMenu.Add(ui::kMoreOptionsItem, [this] { MoreOptionsMenuClick(); });
  SetShortcuts({{FCONTROL, 'O', [this] { MoreOptionsMenuClick(); }}});
}

void TMainForm::CreateParts(WindowSystem& system, ProcessQueries* processes,
                            const std::string& settingsPath) {
  ui::Tray::Window& trayHost = *this;
  tray_ = std::make_unique<ui::Tray>(Handle(), trayHost);
  RotationSessionHost& host = *this;
  rotation_ = std::make_unique<ui::RotationLink>(
      ui::RotationLink::Parts{.form = *this,
                              .system = system,
                              .processes = processes,
                              .windowList = windowRows_,
                              .main = Timer,
                              .host = host,
                              .log = [this] { return log_.Log(); }});
  options_ = std::make_unique<OptionsInForce>(
      OptionsInForce::Parts{.session = Session(),
                            .keepLog = [this](bool kept) { log_.SetKept(kept); },
                            .changed = [this] { SaveSettingsButton.SetEnabled(true); },
                            .rotating = [this] { return !Visible(); }});
  settings_ = std::make_unique<ui::MainWindowSettings>(
      Handle(), settingsPath, log_,
      ui::MainWindowSettings::Fields{.optionsGroup = OptionsGroup,
                                     .excludeMinimized = ExcludeMinimizedOption,
                                     .includeNewWindows = IncludeNewWindowsOption,
                                     .seconds = SecondsEdit,
                                     .secondsSelector = SecondsSelector,
                                     .classes = *excludedClasses_,
                                     .save = SaveSettingsButton,
                                     .beginRotation = BeginRotationButton,
                                     .options = *options_},
      ui::MainWindowSettings::Host{
          .dialogOpen = [this] { return OpenDialog() != nullptr; },
          .reloaded = [this] { SettingsReloaded(); },
          .close = [this] { Close(); },
          .beginRotation = [this] { BeginRotation(false); }});
  optionDialogs_ =
      std::make_unique<ui::OptionDialogs>(Handle(), settingsPath, *options_, *settings_);
  windowListMenu_ = std::make_unique<ui::WindowListMenu>(
      Handle(), WindowList, windowRows_,
      ui::WindowListMenu::Host{
          .programOf = [this](WindowHandle window) { return Session().ProgramNameOf(window); },
          .rememberMarks = [this] { return options_->Values().rememberMarks; },
          .rules = [this]() -> const std::vector<WindowRule>& { return options_->Values().rules; },
          .remembered =
              [this](std::vector<WindowRule> rules) {
                options_->ApplyRules(std::move(rules));
                settings_->SaveQuietly();
              },
          .displayTime =
              [this](const ui::ListedWindow& window) { optionDialogs_->DisplayTime(window); },
          .moreOptions = [this] { MoreOptionsMenuClick(); }});
}

void TMainForm::FormCreate(const std::function<void(std::uint32_t)>& publishHandle, bool rotate) {
  // 1. Publish the handle for a second copy to find, with the caption it looks for: before any
  // file is touched, as reading the settings from a share may take long.
  SetCaption(kMainWindowTitle);
  if (publishHandle) publishHandle(ToWindowHandle(Handle()));

  // 2. The tray record, in its first version.
  tray_->Create(smallIcon_.get(), kMainWindowTitle);

  // 3. Arms the timer; the application shows the window when it runs, and the tray icon comes
  // right after (Started). A start in the tray adds it as it goes there.
  Session().Start(kDefaultSeconds);
  // While a window or menu of ours is open the rotation leaves the window in front alone.
  toolkit::SetOwnWindowsListener(
      [this](bool open) { Session().SetHeld(HoldReason::OwnWindow, open); });

  // 4. Keeps the program off the task bar.
  SetWindowLongW(application_.Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);

  // 5. Move and Close only.
  HMENU systemMenu = GetSystemMenu(Handle(), FALSE);
  for (UINT command : {SC_RESTORE, SC_MAXIMIZE, SC_MINIMIZE, SC_SIZE})
    DeleteMenu(systemMenu, command, MF_BYCOMMAND);
  InsertMenuW(systemMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, kMoreOptionsCommand,
              L"More Options...");

  // 6.
  inventory_ = std::make_unique<WindowInventory>();

  // 7.
  settings_->Load();

  // 8.
  application_.onMinimize = [this] { return StartRotating(); };
  application_.onRestore = [this] { RestoreFromTray(); };
  application_.SetHintHidePause(8000);

  // 9. Loaded rows may already have given the list a vertical bar, and with it a horizontal one.
  excludedClasses_->KeepHorizontalBarHidden();

  // 10. The caption came first (step 1).

  // 11. The first pass fills the rotation list.
  RefreshWindowList();

  // 12. The session's notifications follow in Started, before the loop runs any step.

  // A start with /rotate goes to the tray before the message loop would show the window, and
  // begins once the loop runs, when the idle notice exists.
  if (rotate) {
    application_.Minimize();
    PostMessageW(Handle(), WM_BEGIN_ROTATION, 0, 0);
  }
}

bool TMainForm::FormCloseQuery() {
  // Unattended screens must close: /close and a close while rotating in the tray never ask.
  const bool asks = !closeRequested_ && Visible() && !IsIconic(Handle()) &&
                    SaveSettingsButton.Enabled();
  if (asks && !settings_->AskBeforeClose()) return false;
  settings_->Stop();
  toolkit::SetOwnWindowsListener(nullptr);
  Session().Shutdown();
  if (!Visible() && !closeRequested_) RestoreFromTray();
  SetDisplayRequired(false);
  rotation_->StopSessionWatch();
  log_.End({});
  tray_->Remove();
  inventory_.reset();
  return true;
}

std::optional<int> TMainForm::TraySeconds() {
  const std::string text = SecondsEdit.Text();
  const std::optional<int> seconds = StrictSeconds(text);
  if (seconds) {
    // 0 would stop the ticks for good; the field shows what Enter would have made of it.
    const std::optional<int> typed = ParseDecimalInteger(text);
    if (typed && *typed != *seconds) SecondsEdit.SetText(std::to_string(*seconds));
    return seconds;
  }
  const std::string message = "'" + text + "' is not a valid integer value";
  if (Visible()) {
    // Nothing has changed yet: the window stays up, with the report in front of it. A minimize
    // by the system has already made it an icon.
    if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
    toolkit::ShowErrorReport(Handle(), message);
  } else {
    // In the tray no one is there to read a box, and the next switch would cover it.
    log_.Record(message);
  }
  return std::nullopt;
}

bool TMainForm::MinimizeToTray() {
  const std::optional<int> seconds = TraySeconds();
  // Already in the tray, a refused field keeps the rotation going at the old interval.
  if (!seconds) return !Visible();
  // At creation the window is hidden already and is shown next: no rotation begins here.
  const bool wasVisible = Visible();
  tray_->Add();
  Hide();
  Session().GoToTray(*seconds, wasVisible);
  return true;
}

bool TMainForm::StartRotating() {
  if (!MinimizeToTray()) return false;
  options_->FollowHoldOptions(true);
  return true;
}

void TMainForm::RestoreFromTray() {
  // The main window is about to take the foreground.
  Session().BackFromTray();
  application_.Restore();
  application_.BringToFront();
  Show();
  BringToFront();
  SetForegroundWindow(Handle());
}

void TMainForm::RefreshWindowList() {
  if (!inventory_) return;
  InventoryInputs inputs;
  inputs.mainWindow = ToWindowHandle(Handle());
  inputs.applicationWindow = ToWindowHandle(application_.Handle());
  inputs.idleWindow = rotation_->IdleWindow();
  inputs.ownProcessId = GetCurrentProcessId();
  inputs.excludeMinimized = ExcludeMinimizedOption.Checked();
  inputs.excludedClasses = &excludedClasses_->Index();
  inventory_->Take(Session().System(), inputs);
  WindowsProcessedLabel.SetText(ProcessedCaption(inventory_->Counters()));
  const std::vector<std::string>& lines = inventory_->WindowLines();
  Session().TakeWindowLines(lines);
  const bool includeNewWindows = IncludeNewWindowsOption.Checked();
  windowListMenu_->SetMarksQuietly([&] {
    MergeWindowLines(lines, windowRows_, [this, includeNewWindows](std::string_view handle) {
      return Session().JoinCheckMark(handle, includeNewWindows);
    });
  });
  Session().ListMerged();
}

void TMainForm::ShowTrayTip(const std::string& tip) { tray_->SetTip(tip); }

void TMainForm::TickFailed() {
  if (Visible()) throw;
  // Rotating in the tray: a box would stand in the way of the rotation and, with a lasting
  // fault, come back every interval.
  log_.Record(toolkit::CurrentExceptionMessage());
}

LRESULT TMainForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (messageHook_)
    if (const std::optional<LRESULT> answer = messageHook_(message, wParam, lParam)) return *answer;
  if (tray_ && tray_->OnMessage(message, wParam, lParam)) return 0;
  if (rotation_ && rotation_->OnMessage(message, wParam)) return 0;
  if (message == ui::MainWindowSettings::kWakeMessage) {
    // Only a wake-up, whoever posted it: the results come from the worker's queue.
    if (settings_) settings_->OnNews();
    return 0;
  }
  switch (message) {
    case WM_BEGIN_ROTATION:
      BeginRotation(false);
      return 0;
    case WM_SYSCOMMAND:
      // The system minimizing the program (a minimized start, a command from outside) means
      // going to the tray.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        application_.Minimize();
        return 0;
      }
      if ((wParam & 0xFFF0) == kMoreOptionsCommand) {
        MoreOptionsMenuClick();
        return 0;
      }
      break;
    case WM_CONTEXTMENU:
      // Only on the window's own background, its groups and labels, which the click passes
      // through; what a list or a field passes on is not for this menu.
      if (reinterpret_cast<HWND>(wParam) != Handle()) return 0;
      // A right-click on the caption or the frame is the system menu's.
      if (lParam != -1 && DefWindowProcW(Handle(), WM_NCHITTEST, 0, lParam) != HTCLIENT) break;
      OnBackgroundContextMenu(lParam);
      return 0;
    case WM_ENDSESSION:
      // The process may end right after this answer, without a close.
      if (wParam) log_.End("Windows is ending the session");
      break;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) {
        application_.Minimize();
        return 0;
      }
      break;
    default:
      break;
  }
  return Form::WndProc(message, wParam, lParam);
}

void TMainForm::ShowRequested() {
  if (!Visible()) RestoreFromTray();
}

void TMainForm::RotateRequested() {
  if (Visible()) BeginRotation(false);
}

void TMainForm::CloseRequested() {
  closeRequested_ = true;
  Close();
}

void TMainForm::PauseRequested() {
  if (!Session().Paused()) Session().TogglePause();
}

void TMainForm::ResumeRequested() {
  if (Session().Paused()) Session().TogglePause();
}

void TMainForm::RefreshWindowListButtonClick() { RefreshWindowList(); }

void TMainForm::BeginRotationButtonClick() { BeginRotation(true); }

void TMainForm::BeginRotation(bool ask) {
  // The file's settings first: it begins once they are read.
  if (!settings_->BeginRotationNow()) return;
  // The seconds first: a refused field leaves everything as it was.
  if (!TraySeconds()) return;
  if (ask && CountEligibleWindows(windowRows_) == 0 &&
      toolkit::ShowMessageBox(Handle(), "There are no elibible windows, start anyway?", "Confirm!",
                              MB_ICONQUESTION | MB_YESNO) != IDYES)
    return;
  if (!StartRotating()) return;
  Session().TimerExpire();
}

void TMainForm::ExitButtonClick() { Close(); }

void TMainForm::AboutButtonClick() {
  if (!aboutForm_) aboutForm_ = std::make_unique<ui::TAboutForm>(Handle());
  aboutForm_->ShowModal();
}

void TMainForm::CreateDesktopShortcutButtonClick() { CreateDesktopShortcut(); }

void TMainForm::SaveSettingsButtonClick() { settings_->Save(); }

void TMainForm::RestoreMenuClick() { RestoreFromTray(); }

void TMainForm::MinimizeMenuClick() { StartRotating(); }

void TMainForm::PauseMenuClick() { Session().TogglePause(); }

void TMainForm::NextMenuClick() { Session().Next(); }

void TMainForm::SetDisplayRequired(bool required) { rotation_->RequireDisplay(required); }

void TMainForm::CloseMenuClick() { Close(); }

void TMainForm::WindowsProcessedLabelClick() {
  if (!inventory_) return;
  toolkit::ShowMessageBox(Handle(),
                          DetailReport(inventory_->Counters(), inventory_->WindowLines().size()),
                          toolkit::ErrorReportTitle(), MB_OK);
}

void TMainForm::OnBackgroundContextMenu(LPARAM at) {
  POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (at == -1) {
    // From the keyboard: at the window's top left corner.
    screen = {0, 0};
    ClientToScreen(Handle(), &screen);
  }
  BackgroundPopupMenu.Popup(Handle(), screen.x, screen.y);
}

HWND TMainForm::OpenWindow() const {
  // While the help window is up it stays the window the user works with.
  if (aboutForm_ && aboutForm_->IsShowing()) return aboutForm_->Handle();
  return OpenDialog();
}

HWND TMainForm::OpenDialog() const { return optionDialogs_ ? optionDialogs_->Front() : nullptr; }

void TMainForm::MoreOptionsMenuClick() { optionDialogs_->MoreOptions(); }

void TMainForm::SecondsEditKeyPress(char& key) {
  if (key == '\r') {
    key = 0;
    const int seconds = SecondsOnEnter(SecondsEdit.Text());
    SecondsEdit.SetText(std::to_string(seconds));
    Session().SetMainSeconds(seconds);
    SaveSettingsButton.SetEnabled(true);
    return;
  }
  if (key == '\b' || (key >= '0' && key <= '9')) return;
  key = 0;
}

void TMainForm::SecondsSelectorChangingEx(bool& /*allow*/, int newValue,
                                          toolkit::UpDown::Direction /*direction*/) {
  if (!SelectorValueSetsInterval(newValue)) return;
  Session().SetMainSeconds(newValue);
  SaveSettingsButton.SetEnabled(true);
}

void TMainForm::ExcludeMinimizedOptionClick() {
  SaveSettingsButton.SetEnabled(true);
  RefreshWindowList();
}

void TMainForm::IncludeNewWindowsOptionClick() { SaveSettingsButton.SetEnabled(true); }

void TMainForm::SettingsReloaded() {
  // Rotating in the tray, the new seconds take over from the next interval on: the one running
  // ends as it began.
  if (!Visible()) {
    if (const std::optional<int> seconds = StrictSeconds(SecondsEdit.Text()))
      Session().SetMainSecondsFromNextInterval(*seconds);
    options_->FollowHoldOptions(true);
  }
  excludedClasses_->HideHorizontalBar();
  if (inventory_) RefreshWindowList();
}

}  // namespace gyrandel
