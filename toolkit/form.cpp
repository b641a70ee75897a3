#include "toolkit/form.h"

#include <commctrl.h>

#include <utility>

#include "toolkit/application.h"
#include "toolkit/wide_text.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/own_windows.h"

namespace gyrandel::toolkit {

namespace {

// Classic form font: 8 pt at the given DPI.
unique_hfont MakeFormFont(int dpi, int weight) {
  return CreateUiFont("MS Sans Serif", MulDiv(8, dpi, 72), weight);
}

}  // namespace

Form::~Form() {
  for (auto& [id, timer] : timers_) KillTimer(Handle(), id);
  if (Application::Instance()) Application::Instance()->RemoveForm(*this);
}

void Form::CreateForm(const FormArgs& args) {
  dpi_ = SystemDpi();
  clientWidth_ = args.clientWidth;
  clientHeight_ = args.clientHeight;
  style_ = args.style;
  exStyle_ = args.exStyle;
  MakeFonts();
  RegisterWindowClass({.name = args.className, .icon = args.icon, .smallIcon = args.smallIcon});

  RECT frame{0, 0, Scale(clientWidth_), Scale(clientHeight_)};
  AdjustWindowRectEx(&frame, style_, FALSE, exStyle_);
  HWND owner = args.owner;
  if (!owner && Application::Instance()) owner = Application::Instance()->Handle();
  CreateWindowHandle({.className = args.className,
                      .text = args.caption,
                      .style = style_,
                      .exStyle = exStyle_,
                      .x = 0,
                      .y = 0,
                      .width = frame.right - frame.left,
                      .height = frame.bottom - frame.top,
                      .parent = owner});
  if (args.icon) SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(args.icon));
  if (HICON small = args.smallIcon ? args.smallIcon : args.icon)
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

  // The window may sit on a monitor whose DPI differs from the primary screen's.
  const int windowDpi = DpiForWindow(Handle());
  if (windowDpi != dpi_) {
    dpi_ = windowDpi;
    MakeFonts();
    RECT rescaled{0, 0, Scale(clientWidth_), Scale(clientHeight_)};
    AdjustWindowRectEx(&rescaled, style_, FALSE, exStyle_);
    SetWindowPos(Handle(), nullptr, 0, 0, rescaled.right - rescaled.left,
                 rescaled.bottom - rescaled.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  if (Application::Instance()) {
    Application::Instance()->AddForm(*this);
    SetHintHidePause(Application::Instance()->HintHidePause());
  }
  CenterOnScreen();
}

void Form::SetCaption(const std::string& caption) { SetWindowTextUtf8(Handle(), caption); }

void Form::MakeFonts() {
  font_ = MakeFormFont(dpi_, FW_NORMAL);
  boldFont_ = MakeFormFont(dpi_, FW_BOLD);
}

void Form::CenterOnScreen() {
  RECT window{};
  GetWindowRect(Handle(), &window);
  RECT work{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    work = monitor.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  const int x = work.left + (work.right - work.left - width) / 2;
  const int y = work.top + (work.bottom - work.top - height) / 2;
  SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Show() {
  visible_ = true;
  ShowWindow(Handle(), SW_SHOW);
}

void Form::Hide() {
  visible_ = false;
  ShowWindow(Handle(), SW_HIDE);
}

void Form::BringToFront() {
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

int Form::ShowModal() {
  HWND owner = GetWindow(Handle(), GW_OWNER);
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  modalResult_ = 0;
  const OwnWindowScope open;
  inModalLoop_ = true;
  // Showing activates the form; a SetForegroundWindow here would take the foreground back from a
  // window the user went to in the meantime.
  Show();
  MSG message{};
  bool quit = false;
  while (modalResult_ == 0 && IsWindow(Handle()) && visible_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      quit = true;
      break;
    }
    if (Application::Instance() && Application::Instance()->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  inModalLoop_ = false;
  // Enable the owner before hiding, or the system activates some other application's window.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(Handle())) Hide();
  // An owner hidden in the tray stays there, and the foreground with the window the rotation
  // showed last.
  if (owner && IsWindowVisible(owner)) SetForegroundWindow(owner);
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
  return modalResult_ ? modalResult_ : IDCANCEL;
}

void Form::ApplyLayout(const std::vector<LayoutRow>& rows) {
  for (const LayoutRow& row : rows) {
    layout_.push_back(row);
    PlaceRow(row);
  }
}

void Form::PlanLayout(const std::vector<LayoutRow>& rows) {
  layout_.insert(layout_.end(), rows.begin(), rows.end());
}

RECT Form::PlannedPlace(const Window& window, const std::string& text, HFONT font) const {
  for (const LayoutRow& row : layout_) {
    if (row.window == &window) return RowRect(row, [&] { return TextExtent(font, text); });
  }
  return {};
}

RECT Form::RowRect(const LayoutRow& row, const std::function<SIZE()>& textSize) const {
  int x = row.x;
  int y = row.y;
  if (row.group) {
    // Groups are placed before their contents; read back the group's 96-DPI origin.
    for (const LayoutRow& g : layout_) {
      if (g.window == row.group) {
        x += g.x;
        y += g.y;
        break;
      }
    }
  }
  int width = Scale(row.width);
  int height = Scale(row.height);
  if (row.width == 0 || row.height == 0) {
    const SIZE text = textSize();
    if (row.width == 0) width = text.cx;
    if (row.height == 0) height = text.cy;
  }
  return {Scale(x), Scale(y), Scale(x) + width, Scale(y) + height};
}

void Form::PlaceRow(const LayoutRow& row) {
  HWND window = row.window->Handle();
  const RECT place = RowRect(row, [window] { return TextExtent(window, WindowText(window)); });
  SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (Control* control = row.window->AsControl()) {
    if (ListView* list = control->AsListView()) list->SizeColumns(dpi_);
  }
}

void Form::SetHint(HWND control, const std::string& text) {
  // The hint window is made with the first hint: a form without hints never needs one.
  if (!tooltip_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return;
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    if (hintHidePause_ >= 0) SetHintHidePause(hintHidePause_);
  }
  std::wstring wide = WideFromUtf8(text);
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = wide.data();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::SetHintHidePause(int milliseconds) {
  hintHidePause_ = milliseconds;
  if (tooltip_) SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(milliseconds, 0));
}

UINT_PTR Form::RegisterControl(Control& control) {
  const UINT_PTR id = nextControlId_++;
  controls_[id] = &control;
  return id;
}

UINT_PTR Form::RegisterTimer(Timer& timer) {
  const UINT_PTR id = nextTimerId_++;
  timers_[id] = &timer;
  return id;
}

void Form::UnregisterTimer(UINT_PTR id) {
  if (Handle()) KillTimer(Handle(), id);
  timers_.erase(id);
}

void Form::OnNextDialogControl(WPARAM wParam, LPARAM lParam) {
  HWND focus = GetFocus();
  if (focus == Handle() || !IsChild(Handle(), focus)) focus = nullptr;
  HWND next =
      lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(Handle(), focus, wParam != 0);
  if (!next) return;
  SetFocus(next);
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(next, EM_SETSEL, 0, -1);
}

void Form::RestoreFocus() {
  HWND target = lastFocus_;
  if (!target || !IsWindow(target) || !IsChild(Handle(), target) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target))
    target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
  if (target) SetFocus(target);
}

LRESULT Form::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam) {
        const auto found = controls_.find(LOWORD(wParam));
        if (found != controls_.end()) found->second->OnCommand(HIWORD(wParam));
      }
      return 0;
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lParam);
      const auto found = controls_.find(header.idFrom);
      if (found != controls_.end()) {
        if (auto answer = found->second->OnNotify(header)) return *answer;
      }
      break;
    }
    case WM_TIMER: {
      const auto found = timers_.find(wParam);
      if (found != timers_.end()) found->second->Fire();
      return 0;
    }
    case WM_ACTIVATE:
      // As a dialog does: the control that had the focus gets it back, else the first one.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else if (!HIWORD(wParam)) {
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_NEXTDLGCTL:
      OnNextDialogControl(wParam, lParam);
      return 0;
    case WM_CLOSE:
      if (!OnCloseQuery()) return 0;
      if (inModalLoop_) {
        EndModal(IDCANCEL);
      } else if (Application::Instance() && Application::Instance()->MainForm() == this) {
        DestroyWindow(Handle());
      } else {
        Hide();
      }
      return 0;
    case WM_DESTROY:
      if (Application::Instance() && Application::Instance()->MainForm() == this)
        PostQuitMessage(0);
      break;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      // The controls keep drawing with the old fonts until they are given the new ones.
      unique_hfont oldFont = std::move(font_);
      unique_hfont oldBoldFont = std::move(boldFont_);
      MakeFonts();
      const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      for (const LayoutRow& row : layout_) {
        if (Control* control = row.window->AsControl()) {
          const bool bold = control->IsGroupBox();
          SendMessageW(control->Handle(), WM_SETFONT,
                       reinterpret_cast<WPARAM>(bold ? BoldFont() : Font()), TRUE);
        }
      }
      for (const LayoutRow& row : layout_) PlaceRow(row);
      for (auto& [id, control] : controls_) control->OnDpiChanged(*this);
      OnDpiChanged();
      return 0;
    }
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace gyrandel::toolkit
