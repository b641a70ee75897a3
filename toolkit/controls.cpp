#include "toolkit/controls.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "toolkit/wide_text.h"
#include "toolkit/fonts.h"
#include "toolkit/own_windows.h"
#include "toolkit/form.h"
#include "toolkit/system_failure.h"

namespace gyrandel::toolkit {

namespace {
// WM_DPICHANGED_AFTERPARENT, declared only for Windows 10 headers.
constexpr UINT kDpiChangedAfterParent = 0x02E3;
}  // namespace

// The extra character is room for the terminator. The length asked for first may be larger than
// the text, so the count really copied decides the final size; a failed copy gives an empty
// string.
std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return Utf8FromWide(text);
}

void SetWindowTextUtf8(HWND window, const std::string& text) {
  SetWindowTextW(window, WideFromUtf8(text).c_str());
}

namespace {

// The height comes from the font and not from the text, so an empty string still measures one line
// high. A null font stands for the system font, which is what WM_GETFONT means by null.
SIZE TextExtentInDc(HDC dc, HFONT font, const std::string& text) {
  SelectObjectGuard select(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  const std::wstring wide = WideFromUtf8(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  size.cy = metrics.tmHeight;
  return size;
}

}  // namespace

SIZE TextExtent(HWND window, const std::string& text) {
  WindowDc dc(window);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  return TextExtentInDc(dc.Dc(), font, text);
}

SIZE TextExtent(HFONT font, const std::string& text) {
  WindowDc dc(nullptr);
  return TextExtentInDc(dc.Dc(), font, text);
}

void Control::CreateControl(Form& form, const ControlArgs& args) {
  id_ = form.RegisterControl(*this, args.id);
  const std::wstring className = WideFromUtf8(args.className);
  const std::wstring text = WideFromUtf8(args.text);
  HFONT font = args.boldFont ? form.BoldFont() : form.Font();
  // Where the form's plan puts it; otherwise the form's layout moves it there later.
  const RECT place = form.PlannedPlace(*this, args.text, font);
  DWORD style = WS_CHILD | WS_VISIBLE | args.style;
  if (!(args.buttonRun && form.InButtonRun())) style |= WS_GROUP;
  form.SetInButtonRun(args.buttonRun);
  HWND control = CreateWindowExW(args.exStyle, className.c_str(), text.c_str(),
                                 style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, form.Handle(),
                                 reinterpret_cast<HMENU>(id_), GetModuleHandleW(nullptr), nullptr);
  if (!control) {
    throw SystemFailure(GetLastError(), args.className);
  }
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (args.subclass) {
    Subclass(control);
  } else {
    // Not routed through the thunk: keep the handle for the wrapper's calls only.
    BorrowHandle(control);
  }
}

void GroupBox::Create(Form& form, const char* caption) {
  CreateControl(form,
                {.className = WC_BUTTONA, .text = caption, .style = BS_GROUPBOX, .boldFont = true});
  // The controls inside the frame are its siblings, not its children. At the bottom of the z-order
  // it lies behind them and does not cover them.
  SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Label::Create(Form& form, const char* text, Align align, bool mnemonic) {
  align_ = align;
  // Without SS_NOTIFY a static control sends no STN_CLICKED, and onClick would never run.
  DWORD style = SS_NOTIFY;
  if (!mnemonic) style |= SS_NOPREFIX;
  style |= align == Align::Right ? SS_RIGHT : align == Align::Center ? SS_CENTER : SS_LEFT;
  CreateControl(form, {.className = WC_STATICA, .text = text, .style = style});
}

// Widens the label when the new text does not fit, and never narrows it. The aligned edge or the
// centre stays put: for a label from 50 to 150 and a text of 140, the left edge becomes 10 when
// right-aligned, 30 when centred and stays 50 when left-aligned.
void Label::SetText(const std::string& text) {
  Control::SetText(text);
  const int needed = TextExtent(Handle(), text).cx;
  RECT place{};
  GetWindowRect(Handle(), &place);
  // Moving a child takes parent coordinates, while GetWindowRect gives screen ones. Both corners
  // are mapped in one call.
  MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&place), 2);
  const int width = place.right - place.left;
  if (needed <= width) return;
  const int left = align_ == Align::Right    ? place.right - needed
                   : align_ == Align::Center ? place.left - (needed - width) / 2
                                             : place.left;
  SetWindowPos(Handle(), nullptr, left, place.top, needed, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // This is still the old place, which the parent must paint again.
  InvalidateRect(GetParent(Handle()), &place, TRUE);
}

void Label::OnCommand(WORD code) {
  if (code == STN_CLICKED && onClick) onClick();
}

void Button::Create(Form& form, const char* caption, int iconId, bool flat) {
  DWORD style = WS_TABSTOP | BS_PUSHBUTTON;
  if (flat) style |= BS_FLAT;
  CreateControl(form,
                {.className = WC_BUTTONA, .text = caption, .style = style, .buttonRun = true});
  iconId_ = iconId;
  LoadGlyph(form);
}

void Button::CreateWithId(Form& form, const char* caption, int id) {
  CreateControl(form, {.className = WC_BUTTONA,
                       .text = caption,
                       .style = WS_TABSTOP | BS_PUSHBUTTON,
                       .buttonRun = true,
                       .id = static_cast<UINT_PTR>(id)});
}

// Loads the icon at the size for the form's current scale, so it can be called again when that
// changes. An icon id of 0 means a button without a glyph.
void Button::LoadGlyph(Form& form) {
  if (!iconId_) return;
  const int size = form.Scale(16);
  unique_hicon glyph(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId_),
                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
  // When loading fails the button keeps the glyph it has.
  if (!glyph) return;
  // The button draws with the old icon until it has the new one.
  SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph.get()));
  glyph_ = std::move(glyph);
}

void Button::OnCommand(WORD code) {
  if (code == BN_CLICKED && onClick) onClick();
}

void CheckBox::Create(Form& form, const char* caption, bool checked) {
  CreateControl(form, {.className = WC_BUTTONA,
                       .text = caption,
                       .style = WS_TABSTOP | BS_AUTOCHECKBOX,
                       .buttonRun = true});
  SetChecked(checked);
}

void CheckBox::OnCommand(WORD code) {
  if (code == BN_CLICKED && onClick) onClick();
}

void Edit::Create(Form& form, const char* text, int maxLength) {
  CreateControl(form, {.className = WC_EDITA,
                       .text = text,
                       .style = WS_TABSTOP | ES_AUTOHSCROLL,
                       .exStyle = WS_EX_CLIENTEDGE,
                       .subclass = true});
  // Zero or less leaves the edit's own default limit.
  if (maxLength > 0) SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
}

void Edit::OnCommand(WORD code) {
  if (code == EN_CHANGE && onChange) onChange();
}

bool Edit::SetCueText(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  // Shown while the edit is empty even when it has the focus: it goes with the first character.
  return SendMessageW(Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(wide.c_str())) !=
         FALSE;
}

LRESULT Edit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter belongs to the edit when it has a key handler, not to the form's navigation.
      LRESULT code = DefaultProc(message, wParam, lParam);
      // A general query comes with a null lParam, so the pointer is tested before it is read.
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (onKeyPress && msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
          msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_CHAR:
      if (onKeyPress) {
        // The filters know ASCII keys; any other character reaches them as one non-ASCII byte,
        // and goes in as typed unless they swallow it.
        const bool ascii = wParam < 0x80;
        char key = ascii ? static_cast<char>(wParam) : static_cast<char>(0x80);
        // The handler can change the key: 0 swallows it, and another value replaces an ASCII key,
        // as '.' for ','. For a non-ASCII character only the 0 counts.
        onKeyPress(key);
        if (key == 0) return 0;
        // Through unsigned char, so a value above 0x7F is not sign-extended into a huge wParam.
        if (ascii) wParam = static_cast<unsigned char>(key);
      }
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

void DropDown::Create(Form& form, const std::vector<std::string>& items) {
  CreateControl(form, {.className = WC_COMBOBOXA,
                       .style = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST});
  // The combo box copies each string, so the wide text may end with its turn of the loop. No item
  // is selected afterwards.
  for (const std::string& item : items) {
    const std::wstring wide = WideFromUtf8(item);
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
}

bool DropDown::Select(int index) {
  const LRESULT answer = SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // -1 is CB_ERR, and also the answer to a request for no selection.
  return index < 0 || answer != CB_ERR;
}

void DropDown::OnCommand(WORD code) {
  if (code == CBN_SELCHANGE && onSelect) onSelect();
}

// The buddy must have its window already, since its handle is passed on. The range is set before
// the position, because the control forces a position into the range it has at that moment;
// UDS_SETBUDDYINT then writes the number into the edit.
void UpDown::Create(Form& form, Edit& buddy, int minimum, int maximum, int position) {
  minimum_ = minimum;
  maximum_ = maximum;
  CreateControl(form, {.className = UPDOWN_CLASSA,
                       .style = UDS_SETBUDDYINT | UDS_HORZ | UDS_ARROWKEYS | UDS_NOTHOUSANDS});
  SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.Handle()), 0);
  SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
  SendMessageW(Handle(), UDM_SETPOS32, 0, position);
}

int UpDown::Position() const {
  return static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}

// The handler is asked about the clamped value, not the one passed in: with a range of 1 to 60, 90
// is offered as 60 with direction Up if the position is lower. It is also asked when nothing would
// change, with direction None. A refusal leaves the position alone.
void UpDown::SetPosition(int position) {
  position = std::clamp(position, minimum_, maximum_);
  const int current = Position();
  bool allow = true;
  if (onChanging) {
    const Direction direction = position > current   ? Direction::Up
                                : position < current ? Direction::Down
                                                     : Direction::None;
    onChanging(allow, position, direction);
  }
  if (allow) SendMessageW(Handle(), UDM_SETPOS32, 0, position);
}

// Asks the handler before the arrows change the position; without a handler the control goes on by
// itself. At 59 with a step of 5 and a maximum of 60 the handler sees 60. The direction follows
// the step, so at the maximum a further step up offers 60 again, still as Up.
std::optional<LRESULT> UpDown::OnNotify(NMHDR& header) {
  if (header.code != UDN_DELTAPOS || !onChanging) return std::nullopt;
  auto& change = reinterpret_cast<NMUPDOWN&>(header);
  const int newValue = std::clamp(change.iPos + change.iDelta, minimum_, maximum_);
  const Direction direction = change.iDelta > 0   ? Direction::Up
                              : change.iDelta < 0 ? Direction::Down
                                                  : Direction::None;
  bool allow = true;
  onChanging(allow, newValue, direction);
  // For UDN_DELTAPOS a nonzero answer stops the change.
  return allow ? 0 : 1;
}

void ListView::Create(Form& form, const ListArgs& args) {
  columns_ = args.columns;
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER;
  if (!args.columnHeaders) style |= LVS_NOCOLUMNHEADER;
  CreateControl(
      form,
      {.className = WC_LISTVIEWA, .style = style, .exStyle = WS_EX_CLIENTEDGE, .subclass = true});
  listProc_ = reinterpret_cast<WNDPROC>(GetClassLongPtrW(Handle(), GCLP_WNDPROC));
  listThread_ = GetCurrentThreadId();
  DWORD extended = 0;
  if (args.checkBoxes) extended |= LVS_EX_CHECKBOXES;
  if (args.fullRowSelect) extended |= LVS_EX_FULLROWSELECT;
  ListView_SetExtendedListViewStyle(Handle(), extended);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    std::wstring caption = WideFromUtf8(columns_[i].caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
    column.fmt = columns_[i].rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.pszText = caption.data();
    column.cx = form.PixelsX(columns_[i].width);
    column.iSubItem = static_cast<int>(i);
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  // Created in its place, it has its width already.
  SizeColumns(form);
}

void ListView::SizeColumns(const Form& form) {
  RECT client{};
  GetClientRect(Handle(), &client);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const int width =
        columns_[i].width ? form.PixelsX(columns_[i].width) : client.right - client.left;
    ListView_SetColumnWidth(Handle(), static_cast<int>(i), width);
  }
}

namespace {

// Titles and class names hold at most 255 characters; a longer text only costs another round.
constexpr int kFirstTextBuffer = 260;

}  // namespace

LRESULT ListView::Ask(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (!Handle()) return 0;
  if (listProc_ && listThread_ == GetCurrentThreadId())
    return CallWindowProcW(listProc_, Handle(), message, wParam, lParam);
  return SendMessageW(Handle(), message, wParam, lParam);
}

// LVM_SETITEMSTATE takes item -1 for every item: a row index never asks for that.
bool ListView::SetRowState(int index, UINT state, UINT mask) {
  if (index < 0) return false;
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  return Ask(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) !=
         FALSE;
}

int ListView::ColumnCount() const {
  HWND header = reinterpret_cast<HWND>(Ask(LVM_GETHEADER));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
}

bool ListView::Select(int index) {
  return SetRowState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool ListView::Deselect(int index) {
  return SetRowState(index, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

int ListView::InsertRow(int index, const std::string& caption, LPARAM data) {
  std::wstring text = WideFromUtf8(caption);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = text.data();
  item.lParam = data;
  return static_cast<int>(Ask(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool ListView::DeleteRow(int index) {
  return index >= 0 && Ask(LVM_DELETEITEM, static_cast<WPARAM>(index), 0) != FALSE;
}

std::string ListView::CellText(int index, int column) const {
  if (index < 0) return {};
  std::wstring buffer;
  for (int size = kFirstTextBuffer;; size *= 4) {
    buffer.assign(static_cast<std::size_t>(size), L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = size;
    const int length = static_cast<int>(
        Ask(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    if (length < size - 1 || size >= (1 << 20)) {
      buffer.resize(static_cast<std::size_t>(std::clamp(length, 0, size)));
      return Utf8FromWide(buffer);
    }
  }
}

bool ListView::SetCellText(int index, int column, const std::string& text) {
  if (index < 0) return false;
  std::wstring wide = WideFromUtf8(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  return Ask(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) !=
         FALSE;
}

bool ListView::Checked(int index) const {
  if (index < 0) return false;
  const auto state =
      static_cast<UINT>(Ask(LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
  // State image 1 is the empty box, 2 the checked one.
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

bool ListView::SetChecked(int index, bool checked) {
  return SetRowState(index, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool ListView::SetAllChecked(bool checked) {
  // Item -1 stands for every item.
  LVITEMW item{};
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  item.stateMask = LVIS_STATEIMAGEMASK;
  return Ask(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item)) !=
         FALSE;
}

std::optional<LPARAM> ListView::RowData(int index) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (index < 0 || !Ask(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
    return std::nullopt;
  return item.lParam;
}

bool ListView::SetRowData(int index, LPARAM data) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = data;
  return index >= 0 && Ask(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != FALSE;
}

void ListView::OnSetFocus() {
  // Without a focused row the list draws no focus rectangle, and a keyboard user cannot see
  // where the arrow keys and the space bar will act.
  if (Count() == 0 || Focused() >= 0) return;
  const int selected = Selected();
  // Only the focus is set. The selection stays as it was, so tabbing into the list selects
  // nothing.
  ListView_SetItemState(Handle(), selected >= 0 ? selected : 0, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Turns the message's position into a screen point for the handler, which the caller has already
// tested. A mouse click opens the menu only on a row. An lParam of -1 means the keyboard, and the
// menu then goes to the lower left corner of the row's label; in an empty list there is no such
// row and no menu opens.
void ListView::OnContextMenu(LPARAM lParam) {
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (lParam == -1) {
    // From the keyboard: under the row the keyboard is on.
    int row = Focused();
    if (row < 0) row = Selected();
    if (row < 0) row = 0;
    RECT place{};
    if (!ListView_GetItemRect(Handle(), row, &place, LVIR_LABEL)) return;
    at = {place.left, place.bottom};
    ClientToScreen(Handle(), &at);
  } else {
    LVHITTESTINFO hit{};
    hit.pt = at;
    ScreenToClient(Handle(), &hit.pt);
    if (ListView_HitTest(Handle(), &hit) < 0) return;
  }
  onContextMenu(at);
}

std::optional<LRESULT> ListView::OnNotify(NMHDR& header) {
  if (header.code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
    if (onKeyDown) onKeyDown(key);
    if (key == VK_RETURN && onActivate && Selected() >= 0) onActivate(Selected());
    return std::nullopt;
  }
  if (header.code == NM_DBLCLK) {
    const int item = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
    if (item >= 0 && onActivate) onActivate(item);
    return std::nullopt;
  }
  if (header.code != LVN_ITEMCHANGED) return std::nullopt;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) &&
      onSelectionChange)
    onSelectionChange();
  if (change.iItem < 0 || !onChange) return std::nullopt;
  if (change.uChanged & LVIF_TEXT) onChange(change.iItem, Change::Text);
  if (change.uChanged & LVIF_IMAGE) onChange(change.iItem, Change::Image);
  // Selection and focus changes come as state changes too; only the check box's image counts.
  if ((change.uChanged & LVIF_STATE) &&
      ((change.uOldState ^ change.uNewState) & LVIS_STATEIMAGEMASK))
    onChange(change.iItem, Change::State);
  return std::nullopt;
}

LRESULT ListView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // With a row selected, Enter activates it rather than the form's default button.
      LRESULT code = DefaultProc(message, wParam, lParam);
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (onActivate && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
          Selected() >= 0)
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_CHAR:
      // The character of that Enter: the row was activated on the key itself.
      if (onActivate && wParam == '\r') return 0;
      break;
    case WM_WINDOWPOSCHANGING:
      if (onWindowPosChanging) onWindowPosChanging();
      break;
    case WM_SETFOCUS: {
      const LRESULT result = DefaultProc(message, wParam, lParam);
      OnSetFocus();
      return result;
    }
    case WM_CONTEXTMENU:
      if (!onContextMenu) break;
      OnContextMenu(lParam);
      return 0;
    case WM_KEYDOWN:
      // Measured under Wine: the menu key posted to the list opens no menu, a typed one does.
      // Asked here on the key's release, and kept from the system, it opens exactly one menu
      // either way.
      if (onContextMenu && wParam == VK_APPS) return 0;
      break;
    case WM_KEYUP:
      if (onContextMenu && wParam == VK_APPS) {
        SendMessageW(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), -1);
        return 0;
      }
      if (onKeyUp) {
        const LRESULT result = DefaultProc(message, wParam, lParam);
        onKeyUp(static_cast<WORD>(wParam));
        return result;
      }
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

void Panel::Create(Form& form, const char* caption) {
  form_ = &form;
  // A change of size repaints the whole panel, because the centred caption moves with it.
  RegisterWindowClass({.name = "TPanel", .style = CS_HREDRAW | CS_VREDRAW});
  CreateWindowHandle({.className = "TPanel",
                      .text = caption,
                      .style = WS_CHILD | WS_VISIBLE,
                      .x = 0,
                      .y = 0,
                      .width = 0,
                      .height = 0,
                      .parent = form.Handle()});
}

// Only the wish is stored here. The next paint makes the font, at the scale the form has then.
void Panel::SetFont(const char* face, int designPixelHeight, bool bold) {
  face_ = face;
  designHeight_ = designPixelHeight;
  bold_ = bold;
  font_.reset();
  InvalidateRect(Handle(), nullptr, TRUE);
}

void Panel::OnPaint() {
  PaintDc paint(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  RECT bevel = client;
  DrawEdge(paint.Dc(), &bevel, BDR_RAISEDINNER, BF_RECT);
  // Made once and kept until SetFont or a DPI change drops it. Without a face name the form's font
  // is used.
  if (!font_ && !face_.empty()) {
    font_ = CreateUiFont(face_.c_str(), form_->Scale(designHeight_), bold_ ? FW_BOLD : FW_NORMAL);
  }
  // Declared after the paint object, so it is destroyed first, while the device context is still
  // valid.
  SelectObjectGuard select(paint.Dc(), font_ ? font_.get() : form_->Font());
  SetBkMode(paint.Dc(), TRANSPARENT);
  SetTextColor(paint.Dc(), GetSysColor(COLOR_BTNTEXT));
  const std::wstring caption = WideFromUtf8(WindowText(Handle()));
  DrawTextW(paint.Dc(), caption.c_str(), static_cast<int>(caption.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT Panel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_LBUTTONUP:
      if (onClick) onClick();
      return 0;
    case kDpiChangedAfterParent:
      font_.reset();
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

// A timer that was never attached has no form to tell.
Timer::~Timer() {
  if (form_) form_->UnregisterTimer(id_);
}

void Timer::Attach(Form& form, unsigned intervalMs, bool enabled) {
  form_ = &form;
  id_ = form.RegisterTimer(*this);
  interval_ = intervalMs;
  enabled_ = enabled;
  Rearm();
}

// The same interval again returns early, so it does not restart the running period.
void Timer::SetInterval(unsigned intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  Rearm();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Rearm();
}

// Stops the timer and starts it anew if it is enabled and has an interval; each call begins a full
// period. Before the form has a window this does nothing and the settings are only kept.
void Timer::Rearm() {
  if (!form_ || !form_->Handle()) return;
  KillTimer(form_->Handle(), id_);
  if (enabled_ && interval_ > 0) SetTimer(form_->Handle(), id_, interval_, nullptr);
}

// KillTimer does not remove a WM_TIMER already in the queue, so the state is tested again here.
void Timer::Fire() {
  if (enabled_ && interval_ > 0 && onTimer) onTimer();
}

int PopupMenu::Add(const char* caption, std::function<void()> onClick) {
  items_.push_back(std::move(onClick));
  // Ids start at 1, as 0 is what a menu closed without a choice gives: the first item has id 1 and
  // its handler is at index 0.
  const int item = static_cast<int>(items_.size());
  AppendMenuW(menu_.get(), MF_STRING, static_cast<UINT_PTR>(item), WideFromUtf8(caption).c_str());
  return item;
}

void PopupMenu::SetItemEnabled(int item, bool enabled) {
  EnableMenuItem(menu_.get(), static_cast<UINT>(item),
                 MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool PopupMenu::ItemEnabled(int item) const {
  const UINT state = GetMenuState(menu_.get(), static_cast<UINT>(item), MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

void PopupMenu::SetItemChecked(int item, bool checked) {
  CheckMenuItem(menu_.get(), static_cast<UINT>(item),
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool PopupMenu::ItemChecked(int item) const {
  const UINT state = GetMenuState(menu_.get(), static_cast<UINT>(item), MF_BYCOMMAND);
  // For an unknown item the state is -1, which has every bit set and would otherwise pass for
  // checked.
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

void PopupMenu::Popup(HWND owner, int x, int y) {
  // The chosen item runs while the menu still counts as open: what it does comes first.
  const OwnWindowScope open;
  const int chosen = static_cast<int>(TrackPopupMenu(
      menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, owner, nullptr));
  if (chosen > 0 && chosen <= static_cast<int>(items_.size()) && items_[chosen - 1])
    items_[chosen - 1]();
}

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  const OwnWindowScope open;
  return MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), flags);
}

}  // namespace gyrandel::toolkit
