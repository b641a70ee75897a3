#include "toolkit/form.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/work_area_fit.h"
#include "toolkit/application.h"
#include "toolkit/handles.h"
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

// A dialog's base units: the font's average width of the Latin letters and its height, as the
// system measures a dialog font.
SIZE DialogBaseUnits(HFONT font) {
  WindowDc dc(nullptr);
  SelectObjectGuard select(dc.Dc(), font);
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE letters{};
  TEXTMETRICW metrics{};
  if (!GetTextExtentPoint32W(dc.Dc(), kLetters, 52, &letters) ||
      !GetTextMetricsW(dc.Dc(), &metrics) || letters.cx <= 0 || metrics.tmHeight <= 0)
    return {6, 13};
  return {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Where a row lies in layout units from the form's client area: a row in a group box counts from
// the group's origin. Groups are placed before their contents.
POINT LayoutOrigin(const std::vector<LayoutRow>& layout, const LayoutRow& row) {
  POINT origin{row.x, row.y};
  if (!row.group) return origin;
  for (const LayoutRow& group : layout) {
    if (group.window == row.group) {
      origin.x += group.x;
      origin.y += group.y;
      break;
    }
  }
  return origin;
}

// The label's text wrapped at `width` pixels, as the static control draws it.
FitSize WrappedText(HWND label, int width) {
  WindowDc dc(label);
  SelectObjectGuard select(dc.Dc(), reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  const std::wstring text = WideFromUtf8(WindowText(label));
  RECT place{0, 0, width, 0};
  DrawTextW(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &place,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  return {static_cast<int>(place.right), static_cast<int>(place.bottom)};
}

}  // namespace

Form::~Form() {
  for (auto& [id, timer] : timers_) KillTimer(Handle(), id);
  if (Application::Instance()) Application::Instance()->RemoveForm(*this);
}

void Form::CreateForm(const FormArgs& args) {
  dpi_ = SystemDpi();
  units_ = args.units;
  clientWidth_ = args.clientWidth;
  clientHeight_ = args.clientHeight;
  style_ = args.style;
  // The dialog manager goes into a control parent for Tab and mnemonics.
  exStyle_ = args.exStyle | WS_EX_CONTROLPARENT;
  MakeFonts();
  UseDialogProcedure();
  RegisterWindowClass(
      {.name = args.className, .icon = args.icon, .smallIcon = args.smallIcon, .dialog = true});

  RECT frame{0, 0, PixelsX(clientWidth_), PixelsY(clientHeight_)};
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
    SizeToFit();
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
  baseUnits_ = DialogBaseUnits(font_.get());
}

int Form::PixelsX(int units) const {
  return units_ == Units::DialogUnits ? MulDiv(units, baseUnits_.cx, 4) : Scale(units);
}

int Form::PixelsY(int units) const {
  return units_ == Units::DialogUnits ? MulDiv(units, baseUnits_.cy, 8) : Scale(units);
}

RECT Form::WorkArea() const {
  RECT work{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    work = monitor.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  return work;
}

void Form::SizeToFit() {
  shrink_.x = 0;
  shrink_.y = 0;
  shrink_.wrapWidth = 0;
  shrink_.wrapExtra = 0;
  RECT frame{0, 0, PixelsX(clientWidth_), PixelsY(clientHeight_)};
  AdjustWindowRectEx(&frame, style_, FALSE, exStyle_);
  if (const LayoutRow* row = ShrinkingRow()) {
    const RECT work = WorkArea();
    const FitSize given = ShrinkToFit(
        {frame.right - frame.left, frame.bottom - frame.top},
        {work.right - work.left, work.bottom - work.top},
        {RoomAcross(*row), PixelsY(row->height) - PixelsY(shrink_.minimum.cy)});
    // The wrapping label's width in its narrower group, measured while the rows are as laid out.
    const LayoutRow* label = RowOf(shrink_.wrapLabel);
    const LayoutRow* group = label ? RowOf(label->group) : nullptr;
    if (group && given.across > 0) {
      const RECT box = MeasuredRect(*group);
      const RECT place = MeasuredRect(*label);
      const int width = box.right - given.across - (place.left - box.left) - place.left;
      if (width < place.right - place.left) {
        HWND window = label->window->Handle();
        shrink_.wrapWidth = width;
        shrink_.wrapExtra = std::max(
            WrappedText(window, width).down - WrappedText(window, 1 << 20).down, 0);
      }
    }
    shrink_.x = given.across;
    shrink_.y = given.down;
  }
  SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left - shrink_.x,
               frame.bottom - frame.top - shrink_.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

const LayoutRow* Form::RowOf(const Window* window) const {
  if (!window) return nullptr;
  for (const LayoutRow& row : layout_) {
    if (row.window == window) return &row;
  }
  return nullptr;
}

const LayoutRow* Form::ShrinkingRow() const { return RowOf(shrink_.row); }

void Form::WrapWithRightEdge(const Window& label, const Window& above, int aboveMinimumHeight) {
  shrink_.wrapLabel = &label;
  shrink_.wrapAbove = &above;
  shrink_.wrapAboveMinimum = aboveMinimumHeight;
}

std::optional<Form::RightEdge> Form::FollowedEdge(const LayoutRow& row) const {
  if (const auto own = shrink_.followers.find(row.window); own != shrink_.followers.end())
    return own->second;
  if (const auto group = shrink_.followers.find(row.group);
      row.group && group != shrink_.followers.end() && group->second != RightEdge::Stretches)
    return group->second;
  return std::nullopt;
}

RECT Form::MeasuredRect(const LayoutRow& row) const {
  HWND window = row.window->Handle();
  return RowRect(row, [window] { return TextExtent(window, WindowText(window)); });
}

int Form::RoomAcross(const LayoutRow& shrinking) const {
  int room = PixelsX(shrinking.width) - PixelsX(shrink_.minimum.cx);
  // A group box that narrows keeps the rows in it that stay where they are.
  auto limitByGroup = [&](const Window* group) {
    for (const LayoutRow& g : layout_) {
      if (g.window != group) continue;
      const RECT box = MeasuredRect(g);
      int staticRight = box.left;
      int margin = 0;
      std::vector<int> moverLefts;
      for (const LayoutRow& row : layout_) {
        if (row.group != group || row.window == shrinking.window) continue;
        if (row.window == shrink_.wrapLabel) continue;
        const RECT place = MeasuredRect(row);
        const std::optional<RightEdge> edge = FollowedEdge(row);
        if (edge == RightEdge::Moves || edge == RightEdge::Centres) {
          moverLefts.push_back(place.left);
        } else if (!edge && place.right > staticRight) {
          staticRight = place.right;
          margin = place.left - box.left;
        }
      }
      if (staticRight > box.left)
        room = std::min(room, GroupRoomAcross(box.right, staticRight, moverLefts, margin));
      const LayoutRow* label = RowOf(shrink_.wrapLabel);
      const LayoutRow* above = RowOf(shrink_.wrapAbove);
      if (label && above && label->group == group) {
        const RECT place = MeasuredRect(*label);
        HWND window = label->window->Handle();
        room = WrapRoom(room, box.right - (place.left - box.left) - place.left,
                        PixelsY(above->height) - PixelsY(shrink_.wrapAboveMinimum),
                        [window](int width) { return WrappedText(window, width); });
      }
      return;
    }
  };
  if (shrinking.group) limitByGroup(shrinking.group);
  for (const auto& [window, how] : shrink_.followers) {
    if (how == RightEdge::Stretches) limitByGroup(window);
  }
  return room;
}

void Form::SetShrinkingRow(const Window& window, int minimumWidth, int minimumHeight) {
  shrink_.row = &window;
  shrink_.minimum = {minimumWidth, minimumHeight};
  SizeToFit();
  for (const LayoutRow& row : layout_) PlaceRow(row);
  CenterOnScreen();
}

void Form::FollowRightEdge(const Window& window, RightEdge how) {
  shrink_.followers[&window] = how;
  if (shrink_.x == 0) return;
  for (const LayoutRow& row : layout_) {
    if (row.window == &window || row.group == &window) PlaceRow(row);
  }
}

void Form::CenterOnScreen() {
  RECT window{};
  GetWindowRect(Handle(), &window);
  const RECT work = WorkArea();
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // A form larger than the work area keeps its caption and its left edge on the screen.
  const int x = std::max<int>(work.left, work.left + (work.right - work.left - width) / 2);
  const int y = std::max<int>(work.top, work.top + (work.bottom - work.top - height) / 2);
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
  const POINT origin = LayoutOrigin(layout_, row);
  int width = PixelsX(row.width);
  int height = PixelsY(row.height);
  if (row.width == 0 || row.height == 0) {
    const SIZE text = textSize();
    if (row.width == 0) width = text.cx;
    if (row.height == 0) height = text.cy;
  }
  int left = PixelsX(origin.x);
  int top = PixelsY(origin.y);
  const LayoutRow* s = shrink_.x > 0 || shrink_.y > 0 ? ShrinkingRow() : nullptr;
  if (s && (row.window == s->window || (s->group && row.window == s->group))) {
    // The shrinking row gives up room, and the group box around it with it.
    width -= shrink_.x;
    height -= shrink_.y;
  } else if (s) {
    // What lies below it moves up as much, and what lies right of it (or follows its right
    // edge) moves left.
    const POINT shrinking = LayoutOrigin(layout_, *s);
    if (origin.y >= shrinking.y + s->height) top -= shrink_.y;
    const std::optional<RightEdge> edge = FollowedEdge(row);
    if (origin.x >= shrinking.x + s->width || edge == RightEdge::Moves) {
      left -= shrink_.x;
    } else if (edge == RightEdge::Centres) {
      left -= shrink_.x / 2;
    } else if (edge == RightEdge::Stretches) {
      width -= shrink_.x;
    }
  }
  if (s && shrink_.wrapWidth > 0) {
    // The wrapped label grows upward into the row above it.
    if (row.window == shrink_.wrapLabel) {
      width = shrink_.wrapWidth;
      height += shrink_.wrapExtra;
      top -= shrink_.wrapExtra;
    } else if (row.window == shrink_.wrapAbove) {
      height -= shrink_.wrapExtra;
    }
  }
  return {left, top, left + width, top + height};
}

void Form::PlaceRow(const LayoutRow& row) {
  HWND window = row.window->Handle();
  const RECT place = RowRect(row, [window] { return TextExtent(window, WindowText(window)); });
  SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (Control* control = row.window->AsControl()) {
    if (ListView* list = control->AsListView()) list->SizeColumns(*this);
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

UINT_PTR Form::RegisterControl(Control& control, UINT_PTR id) {
  if (id == 0) id = nextControlId_++;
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

void Form::SetDefaultButton(const Control& button) {
  SendMessageW(Handle(), DM_SETDEFID, button.Id(), 0);
}

void Form::SetShortcuts(std::vector<Shortcut> shortcuts) {
  std::vector<ACCEL> table;
  // Their commands sit above the controls' ids and the dialog's IDOK and IDCANCEL.
  WORD command = 0xE000;
  for (Shortcut& shortcut : shortcuts) {
    table.push_back({static_cast<BYTE>(FVIRTKEY | shortcut.modifiers), shortcut.key, command});
    commands_[command++] = std::move(shortcut.run);
  }
  shortcutTable_.reset(table.empty() ? nullptr
                                     : CreateAcceleratorTableW(table.data(),
                                                               static_cast<int>(table.size())));
}

void Form::OnCommandId(WORD id, std::function<void()> run) { commands_[id] = std::move(run); }

bool Form::TranslateKeys(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (shortcutTable_ && TranslateAcceleratorW(Handle(), shortcutTable_.get(), &message))
    return true;
  return IsDialogMessageW(Handle(), &message) != FALSE;
}

void Form::StartGroup(const Control& control) {
  const LONG_PTR style = GetWindowLongPtrW(control.Handle(), GWL_STYLE);
  SetWindowLongPtrW(control.Handle(), GWL_STYLE, style | WS_GROUP);
}

LRESULT Form::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam) {
        const auto found = controls_.find(LOWORD(wParam));
        if (found != controls_.end()) found->second->OnCommand(HIWORD(wParam));
      } else if (const auto found = commands_.find(LOWORD(wParam));
                 found != commands_.end() && found->second) {
        // A shortcut's or a dialog key's command: the map may change while it runs.
        const std::function<void()> run = found->second;
        run();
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
      // The size follows the layout at the new fonts (its texts measured in them), fitted to
      // the new monitor.
      if (units_ == Units::DialogUnits || shrink_.row) SizeToFit();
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
