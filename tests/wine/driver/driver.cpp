#include "tests/wine/driver/driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

namespace {

// A hung target must not hang the driver: every cross-process send has a limit.
constexpr UINT kSendTimeoutMs = 3000;

// A send that fails or times out reads as 0, which callers cannot tell from a true 0: a hung list
// counts no items and a hung check box is unchecked.
LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
  return static_cast<LRESULT>(result);
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, Millis timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    // One more look after the deadline catches a condition that came true during the last sleep.
    // The condition runs at least once, even with a zero timeout.
    if (Clock::now() >= end) return done();
    Sleep(static_cast<DWORD>(kPoll.count()));
  }
}

void Pause(Millis duration) { Sleep(static_cast<DWORD>(duration.count())); }

std::string WindowText(HWND window) {
  char buffer[1024] = {};
  DWORD_PTR copied = 0;
  // WM_GETTEXT is sent because GetWindowText does not fetch the text of a control in another
  // process; the system carries the buffer across for this message.
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied)) {
    return {};
  }
  return std::string(buffer, std::min<size_t>(copied, sizeof buffer - 1));
}

std::string ClassName(HWND window) {
  char buffer[256] = {};
  const int n = GetClassNameA(window, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? n : 0);
}

DWORD WindowProcess(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

// A minimized window still counts as visible to IsWindowVisible, hence the second test.
bool IsShown(HWND window) { return IsWindowVisible(window) && !IsIconic(window); }

namespace {

// Filter and result of one enumeration, passed through LPARAM. A pid of 0 and a null cls switch
// their filters off.
struct WindowQuery {
  DWORD pid;
  const char* cls;
  bool visibleOnly;
  std::vector<HWND> found;
};

// Returns TRUE even for a window that fails a filter, because FALSE would end the whole
// enumeration. The class name must match in letter case too.
BOOL CALLBACK CollectWindow(HWND w, LPARAM p) {
  auto& q = *reinterpret_cast<WindowQuery*>(p);
  if (q.pid != 0 && WindowProcess(w) != q.pid) return TRUE;
  if (q.cls != nullptr && ClassName(w) != q.cls) return TRUE;
  if (q.visibleOnly && !IsWindowVisible(w)) return TRUE;
  q.found.push_back(w);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD pid, const char* cls, bool visibleOnly) {
  WindowQuery query{pid, cls, visibleOnly, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

// A null title takes the first window that passes the filters; otherwise the whole title must
// match. GetWindowTextA reads a foreign top-level title without sending a message, so a hung
// window does not hold up the search.
HWND FindTopLevel(DWORD pid, const char* cls, const char* title, bool visibleOnly) {
  for (HWND w : TopLevelWindows(pid, cls, visibleOnly)) {
    if (title == nullptr) return w;
    char buffer[512] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    if (std::string(buffer) == title) return w;
  }
  return nullptr;
}

HWND WaitTopLevel(DWORD pid, const char* cls, const char* title, bool visibleOnly, Millis timeout) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindTopLevel(pid, cls, title, visibleOnly)) != nullptr; }, timeout);
  return found;
}

// Covers nested and hidden children. The parent must not be null: EnumChildWindows would then walk
// the top-level windows.
std::vector<HWND> Descendants(HWND parent, const char* cls) {
  WindowQuery query{0, cls, false, {}};
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

HWND FindDescendant(HWND parent, const char* cls, const std::string& text) {
  for (HWND w : Descendants(parent, cls)) {
    if (WindowText(w) == text) return w;
  }
  return nullptr;
}

HWND FindLabelEndingWith(HWND parent, const std::string& suffix) {
  for (HWND w : Descendants(parent, "Static")) {
    const std::string text = WindowText(w);
    // The size test comes first, as the subtraction would wrap for a shorter text. "12 windows
    // processed" is compared with " windows processed" from position 2.
    if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return w;
    }
  }
  return nullptr;
}

// Posted, not sent: a click that opens a modal dialog would otherwise hold up the driver.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void ClickLabel(HWND label) {
  PostMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

void TypeChars(HWND edit, const std::string& chars) {
  // unsigned char keeps a byte above 127 from being sign-extended: 0xE9 arrives as 0xE9 and not as
  // a huge WPARAM.
  for (unsigned char c : chars) PostMessageA(edit, WM_CHAR, c, 1);
}

void SetText(HWND window, const std::string& text) {
  SendWithTimeout(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool IsEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }

bool IsChecked(HWND checkBox) { return SendWithTimeout(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void PressKey(HWND window, UINT vk) {
  const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  // lParam is laid out as for a real key: repeat count 1, scan code from bit 16, and bits 30 and
  // 31 set on release. Enter, scan code 0x1C, gives 0x001C0001 and then 0xC01C0001.
  PostMessageA(window, WM_KEYDOWN, vk, 1 | (scan << 16));
  PostMessageA(window, WM_KEYUP, vk, 1 | (scan << 16) | (1u << 30) | (1u << 31));
}

void ClickAt(HWND window, int x, int y) {
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::optional<MessageBoxInfo> FindMessageBox(DWORD pid) {
  // Message boxes share this class with other dialogs, so the first visible dialog of the process
  // is taken. Its text stays unset when it has no control 0xFFFF, the id of a message box's text.
  for (HWND box : TopLevelWindows(pid, "#32770", true)) {
    MessageBoxInfo info;
    info.box = box;
    char caption[512] = {};
    GetWindowTextA(box, caption, sizeof caption);
    info.caption = caption;
    HWND text = GetDlgItem(box, 0xFFFF);
    if (text != nullptr) info.text = WindowText(text);
    return info;
  }
  return std::nullopt;
}

std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, Millis timeout) {
  std::optional<MessageBoxInfo> found;
  WaitFor([&] { return (found = FindMessageBox(pid)).has_value(); }, timeout);
  return found;
}

bool Answer(const MessageBoxInfo& box, int buttonId) {
  HWND button = GetDlgItem(box.box, buttonId);
  if (button == nullptr) return false;
  Click(button);
  // The click is only posted, so success is judged by the box going away; one that stays up gives
  // false.
  return WaitFor([&] { return !IsWindow(box.box) || !IsWindowVisible(box.box); });
}

// --- RemoteList ----------------------------------------------------------------------------------

namespace {
// One block per list holds both parts of a request: the record at offset 0, which must stay within
// 512 bytes, and the text after it, with 4096 - 512 = 3584 bytes.
constexpr SIZE_T kRemoteSize = 4096;
constexpr SIZE_T kRemoteTextOffset = 512;
constexpr int kRemoteTextMax = static_cast<int>(kRemoteSize - kRemoteTextOffset);
}  // namespace

// List-view messages carry pointers that the system does not translate between processes, so
// records have to lie in memory of the list's own process. Methods that need the block test
// remote_ first; Count, Checked, Selected and Focused pass no pointer and work without it.
RemoteList::RemoteList(HWND list) : list_(list) {
  process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                                 PROCESS_QUERY_INFORMATION,
                             FALSE, WindowProcess(list)));
  if (process_) {
    remote_ = VirtualAllocEx(process_.get(), nullptr, kRemoteSize, MEM_COMMIT | MEM_RESERVE,
                             PAGE_READWRITE);
  }
}

RemoteList::~RemoteList() {
  // MEM_RELEASE demands a size of 0 and frees the whole block. The process handle is still open
  // here, since members are destroyed after this body.
  if (remote_ != nullptr) VirtualFreeEx(process_.get(), remote_, 0, MEM_RELEASE);
}

int RemoteList::Count() const { return static_cast<int>(SendWithTimeout(list_, LVM_GETITEMCOUNT, 0, 0)); }

// Sends a request whose record asks for a text: the record and its text buffer live in the list's
// process. Answers what the message returned, and the text.
template <typename Record>
std::pair<LRESULT, std::string> RemoteList::AskText(Record record, UINT message,
                                                    WPARAM wParam) const {
  // An address in the list's process, not to be dereferenced here. The record is copied byte for
  // byte, so both processes need the same pointer size.
  auto* remoteText = static_cast<char*>(remote_) + kRemoteTextOffset;
  record.pszText = remoteText;
  record.cchTextMax = kRemoteTextMax;
  const char empty = 0;
  // Clears the previous text, which would otherwise be read again if the list writes nothing.
  WriteProcessMemory(process_.get(), remoteText, &empty, 1, nullptr);
  WriteProcessMemory(process_.get(), remote_, &record, sizeof record, nullptr);
  const LRESULT answer = SendWithTimeout(list_, message, wParam, reinterpret_cast<LPARAM>(remote_));
  std::string text(kRemoteTextMax, '\0');
  ReadProcessMemory(process_.get(), remoteText, text.data(), text.size(), nullptr);
  text.resize(text.find('\0'));
  return {answer, text};
}

std::string RemoteList::Text(int item, int subItem) const {
  if (remote_ == nullptr) return {};
  LVITEMA record{};
  record.mask = LVIF_TEXT;
  record.iItem = item;
  record.iSubItem = subItem;
  return AskText(record, LVM_GETITEMTEXTA, static_cast<WPARAM>(item)).second;
}

bool RemoteList::Checked(int item) const {
  const auto state = SendWithTimeout(list_, LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK);
  // The state image index sits in bits 12 to 15; with check boxes 2 is checked and 1 unchecked, so
  // 0x2000 gives true and 0x1000 false.
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

bool RemoteList::Selected(int item) const {
  return (SendWithTimeout(list_, LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

bool RemoteList::Focused(int item) const {
  return (SendWithTimeout(list_, LVM_GETITEMSTATE, item, LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
}

void RemoteList::SetState(int item, UINT state, UINT mask) const {
  if (remote_ == nullptr) return;
  LVITEMA record{};
  // Bits outside the mask are left alone, which lets SetFocused change the focus without touching
  // selection or check state.
  record.stateMask = mask;
  record.state = state;
  WriteProcessMemory(process_.get(), remote_, &record, sizeof record, nullptr);
  SendWithTimeout(list_, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(remote_));
}

void RemoteList::SetChecked(int item, bool checked) const {
  SetState(item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void RemoteList::Select(int item) const {
  SetState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void RemoteList::SetFocused(int item, bool focused) const {
  SetState(item, focused ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

std::optional<RECT> RemoteList::ItemRect(int item) const {
  if (remote_ == nullptr) return std::nullopt;
  RECT rect{};
  // LVM_GETITEMRECT reads the wanted part from left before it fills the rectangle, so the
  // structure is written over first and read back after. The result is in the list's client
  // coordinates.
  rect.left = LVIR_BOUNDS;
  WriteProcessMemory(process_.get(), remote_, &rect, sizeof rect, nullptr);
  if (!SendWithTimeout(list_, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(remote_))) return std::nullopt;
  ReadProcessMemory(process_.get(), remote_, &rect, sizeof rect, nullptr);
  return rect;
}

std::vector<std::string> RemoteList::Columns() const {
  std::vector<std::string> columns;
  if (remote_ == nullptr) return columns;
  for (int i = 0;; ++i) {
    LVCOLUMNA record{};
    record.mask = LVCF_TEXT;
    auto [found, text] = AskText(record, LVM_GETCOLUMNA, static_cast<WPARAM>(i));
    // The first index the list does not know answers 0 and ends the loop; so does a send that
    // times out.
    if (!found) break;
    columns.push_back(std::move(text));
  }
  return columns;
}

std::vector<std::vector<std::string>> RemoteList::Rows(int columns) const {
  std::vector<std::vector<std::string>> rows;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c) row.push_back(Text(i, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// --- tray and menu -------------------------------------------------------------------------------

void PostTrayClick(HWND mainWindow, UINT mouseMessage) {
  PostMessageA(mainWindow, kTrayMessage, 0, mouseMessage);
}

bool MoveCursor(int x, int y) {
  // A window that has just opened under the pointer can report the pointer's old place late and
  // take it back there (seen with a menu opened by a click): set it again until it is there.
  return WaitFor([&] {
    POINT at{};
    if (GetCursorPos(&at) && at.x == x && at.y == y) return true;
    SetCursorPos(x, y);
    return false;
  });
}

HWND WaitPopupMenu(DWORD pid, Millis timeout) {
  return WaitTopLevel(pid, "#32768", nullptr, true, timeout);
}

void PickMenuItem(HWND menu, int downs) {
  for (int i = 0; i < downs; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
}

void CloseMenu(HWND menu) { PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0); }

Capture CaptureScreen(const RECT& r) {
  Capture shot;
  shot.width = r.right - r.left;
  shot.height = r.bottom - r.top;
  if (shot.width <= 0 || shot.height <= 0) return shot;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one compatible
  // with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, shot.width, shot.height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shot.width, shot.height, screen, r.left, r.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a DC.
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  // A negative height asks for rows from top to bottom, so pixel (x, y) is at y * width + x.
  info.bmiHeader.biHeight = -shot.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  GetDIBits(memory, bitmap, 0, shot.height, shot.pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // The top byte carries no colour; clearing it makes equal colours compare equal.
  for (auto& p : shot.pixels) p &= 0xFFFFFF;
  return shot;
}

Capture CaptureClient(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return CaptureScreen(r);
}

// Judges by pixels: cuts the captured menu into equal bands and compares, per band, the pixels
// near grey with those near the normal text colour. The menu must be uncovered and without
// separators, which would shift the bands.
std::vector<bool> MenuItemsGrey(HWND menu, int items) {
  RECT r{};
  GetWindowRect(menu, &r);
  const Capture shot = CaptureScreen(r);
  const int width = shot.width;
  const int height = shot.height;
  const auto& pixels = shot.pixels;
  std::vector<bool> grey(items, false);
  if (width <= 0 || height <= 0 || items <= 0) return grey;

  // Wine draws disabled menu text in a fixed mid-grey rather than COLOR_GRAYTEXT; accept both.
  const COLORREF greyText = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF fixedGrey = RGB(0x80, 0x80, 0x80);
  const COLORREF menuText = GetSysColor(COLOR_MENUTEXT);
  // A pixel is 0xRRGGBB but a COLORREF is 0xBBGGRR, so they are unpacked differently. Channels may
  // differ by up to 23: 0x80 matches 0x69 to 0x97.
  auto close = [](DWORD pixel, COLORREF c) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::abs(r - GetRValue(c)) < 24 && std::abs(g - GetGValue(c)) < 24 &&
           std::abs(b - GetBValue(c)) < 24;
  };
  // The frame takes a few pixels top and bottom; the items share the rest evenly.
  const int border = 3;
  // For a height of 66 and 3 items a band has (66 - 6) / 3 = 20 rows: 3 to 22, 23 to 42, 43 to 62.
  // A remainder is left out at the bottom.
  const int itemHeight = (height - 2 * border) / items;
  for (int i = 0; i < items; ++i) {
    int greyCount = 0, textCount = 0;
    for (int y = border + i * itemHeight; y < border + (i + 1) * itemHeight; ++y) {
      for (int x = border; x < width - border; ++x) {
        const DWORD p = pixels[static_cast<size_t>(y) * width + x];
        if (close(p, greyText) || close(p, fixedGrey)) ++greyCount;
        if (close(p, menuText)) ++textCount;
      }
    }
    // A tie, such as a band with neither colour, counts as not grey.
    grey[i] = greyCount > textCount;
  }
  return grey;
}

// --- KeyRecorder ---------------------------------------------------------------------------------

namespace {
// HookProc gets no context pointer and finds its recorder here. A second recorder alive at the
// same time would take over the first one's keys.
KeyRecorder* activeRecorder = nullptr;
}

KeyRecorder::KeyRecorder() {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  activeRecorder = this;
  thread_ = Thread([this] { Run(); });
  WaitForSingleObject(ready_, 5000);
}

KeyRecorder::~KeyRecorder() {
  PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
  // Joined before activeRecorder is cleared, since HookProc runs on that thread and uses the
  // pointer.
  thread_.Join();
  activeRecorder = nullptr;
  CloseHandle(ready_);
}

void KeyRecorder::Run() {
  threadId_ = GetCurrentThreadId();
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue
  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, HookProc, GetModuleHandleA(nullptr), 0);
  // Set once the id is stored, the queue exists and the hook has been requested, so the
  // constructor's caller can send keys right away.
  SetEvent(ready_);
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
}

LRESULT CALLBACK KeyRecorder::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && activeRecorder != nullptr) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // The hook thread appends while other threads call Events and Clear. The fields are copied
    // because lParam is valid only during the call.
    std::lock_guard lock(activeRecorder->mutex_);
    activeRecorder->events_.push_back(
        {key->vkCode, (key->flags & LLKHF_UP) != 0, (key->flags & LLKHF_INJECTED) != 0});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// GoogleTest finds this by argument-dependent lookup and prints keys in words instead of raw
// bytes.
void PrintTo(const KeyEvent& key, std::ostream* os) {
  *os << "{vk " << key.vk << (key.up ? " up" : " down") << (key.injected ? " injected}" : "}");
}

const std::vector<KeyEvent>& AltEscape() {
  static const std::vector<KeyEvent> keys = {
      {VK_MENU, false, true}, {VK_ESCAPE, false, true}, {VK_ESCAPE, true, true}, {VK_MENU, true, true}};
  return keys;
}

// Counts unbroken runs without overlap: after a match the search resumes four events on, so two
// full presses, eight events, give 2. A foreign key in the middle spoils a run.
int CountAltEscape(const std::vector<KeyEvent>& events) {
  const auto& run = AltEscape();
  int count = 0;
  for (auto at = events.begin(); (at = std::search(at, events.end(), run.begin(), run.end())) != events.end();
       at += run.size()) {
    ++count;
  }
  return count;
}

std::vector<KeyEvent> KeyRecorder::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void KeyRecorder::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

// --- desktop -------------------------------------------------------------------------------------

HWND TaskBar() { return FindWindowA("Shell_TrayWnd", nullptr); }

bool TrayIconPresent() {
  HWND bar = TaskBar();
  return bar != nullptr && IsWindowVisible(bar);
}

int TaskBarWindowButtons() {
  HWND bar = TaskBar();
  if (bar == nullptr || !IsWindowVisible(bar)) return 0;
  int count = 0;
  bool first = true;
  // Walks the direct children in Z order, leaves out the first and counts the visible ones among
  // the rest.
  for (HWND child = GetWindow(bar, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (first) {  // the Start button
      first = false;
      continue;
    }
    if (IsWindowVisible(child)) ++count;
  }
  return count;
}

std::vector<ForegroundChange> WatchForeground(
    Millis duration, const std::function<bool(const std::vector<ForegroundChange>&)>& enough) {
  std::vector<ForegroundChange> changes;
  WaitFor(
      [&] {
        // Sampled at the polling interval, so a shorter switch can be missed. The first sample is
        // recorded in any case, which makes the first entry the starting window; enough is asked
        // after a new entry, not on each poll.
        HWND now = GetForegroundWindow();
        if (changes.empty() || changes.back().window != now) {
          changes.push_back({now, Clock::now()});
          if (enough && enough(changes)) return true;
        }
        return false;
      },
      duration);
  return changes;
}

// --- files and processes -------------------------------------------------------------------------

std::string OwnExePath() {
  char buffer[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return buffer;
}

std::string PathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  std::string path = value;
  // Wine maps drive Z: to the Unix root by default, so "/opt/a/b.exe" becomes "Z:\opt\a\b.exe".
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string TempFolder(const std::string& prefix) {
  static int counter = 0;
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  for (;;) {
    std::string path = std::string(base) + prefix + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(GetTickCount()) + "_" + std::to_string(++counter);
    if (CreateDirectoryA(path.c_str(), nullptr)) return path;
    // A taken name is tried again with the next counter value; another error gives an empty
    // string, which RemoveFolder ignores.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
}

void RemoveFolder(const std::string& path) {
  // An empty path would turn the pattern into "\*", the root of the current drive.
  if (path.empty()) return;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string file = path + "\\" + name;
      // DeleteFileA refuses a read-only file. A subfolder goes only when empty; one with content
      // stays, and this folder with it.
      SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileA(file.c_str())) RemoveDirectoryA(file.c_str());  // an empty folder
    } while (FindNextFileA(search, &found));
    // An open search handle could keep the folder from being removed.
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file that cannot be opened reads as empty. Binary mode keeps the line ends as they are.
std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

FileStamp StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
  return {(static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
          (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
              data.ftLastWriteTime.dwLowDateTime};
}

bool WaitForFile(const std::string& path, const FileStamp& before,
                 const std::function<bool(const std::string&)>& done, Millis timeout) {
  FileStamp seen = before;
  bool found = false;
  WaitFor(
      [&] {
        const FileStamp now = StampOf(path);
        if (now == seen) return false;
        const std::string text = ReadFile(path);
        // A read that failed, or that a change overtook, is made again at the next poll.
        if (text.size() != now.size || !(StampOf(path) == now)) return false;
        seen = now;
        return found = done(text);
      },
      timeout);
  return found;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// CR, LF and CR LF each end a line, and one at the very end adds no empty line: "a\r\nb\n\nc\n"
// gives a, b, an empty line and c.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

Process Process::Start(const std::string& exe, const std::string& arguments,
                       const std::string& folder, WORD showCommand) {
  // When the process cannot be started, p comes back without a handle: Running is false, WaitExit
  // gives nothing and Kill does nothing.
  Process p;
  std::string commandLine = "\"" + exe + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = showCommand;
  PROCESS_INFORMATION info{};
  if (CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    CloseHandle(info.hThread);
    p.process_.reset(info.hProcess);
    p.pid_ = info.dwProcessId;
  }
  return p;
}

bool Process::Running() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(Millis timeout) const {
  if (!process_) return std::nullopt;
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void Process::Kill() {
  if (!process_) return;
  if (Running()) TerminateProcess(process_.get(), 1);
  // Termination is asynchronous; the wait lets the caller delete the program's files next, as
  // ~Gyrandel does.
  WaitForSingleObject(process_.get(), 5000);
  process_.reset();
}

// --- helper windows ------------------------------------------------------------------------------

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::vector<std::string> SplitBars(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = s.find('|', start);
    // Without a further bar, npos - start still exceeds the rest, so substr takes it all. "C|T|"
    // gives three parts, the last empty, and three is the least RunHelperMode accepts.
    parts.push_back(s.substr(start, bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// Raised in RunHelperMode and lowered on WM_DESTROY, both on one thread; closing the last window
// ends the message loop.
int liveHelperWindows = 0;

// The shared record of ActivationLog: a count, then the entries.
constexpr char kActivationsName[] = "GyrandelTestActivations";
constexpr LONG kMaxActivations = 4096;
struct ActivationRecord {
  volatile LONG count;
  struct {
    volatile std::uint32_t window;
    DWORD tick;
  } entries[kMaxActivations];
};

// Looked for again until a test has made the record: a helper may start before it.
void RecordActivation(HWND w) {
  static ActivationRecord* record = nullptr;
  if (record == nullptr) {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kActivationsName);
    if (mapping == nullptr) return;
    record = static_cast<ActivationRecord*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    CloseHandle(mapping);  // the view keeps the mapping
    if (record == nullptr) return;
  }
  const DWORD tick = GetTickCount();
  const LONG slot = InterlockedIncrement(&record->count) - 1;
  if (slot >= kMaxActivations) return;
  record->entries[slot].tick = tick;
  // The window last: a reader takes a slot without one as not written yet.
  InterlockedExchange(reinterpret_cast<volatile LONG*>(&record->entries[slot].window),
                      static_cast<LONG>(reinterpret_cast<std::uintptr_t>(w)));
}

// A tray-style menu like the program's: the first item greyed; the choice goes into the title.
void ShowHelperMenu(HWND w) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING | MF_GRAYED, 101, "Alpha");
  AppendMenuA(menu, MF_STRING, 102, "Beta");
  AppendMenuA(menu, MF_STRING, 103, "Gamma");
  POINT at{};
  GetCursorPos(&at);
  // The menu's owner must be in the foreground, or a click elsewhere would not close the menu; the
  // WM_NULL posted afterwards belongs to the same known practice for tray menus.
  SetForegroundWindow(w);
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, w, nullptr);
  PostMessageA(w, WM_NULL, 0, 0);
  DestroyMenu(menu);
  // Choosing Beta gives "picked=102", dismissing the menu "picked=0".
  SetWindowTextA(w, ("picked=" + std::to_string(chosen)).c_str());
}

LRESULT CALLBACK HelperProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY && --liveHelperWindows == 0) PostQuitMessage(0);
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) RecordActivation(w);
  if (message == kTrayMessage && LOWORD(lParam) == WM_RBUTTONUP) {
    ShowHelperMenu(w);
    return 0;
  }
  return DefWindowProcA(w, message, wParam, lParam);
}

void AddHelperList(HWND parent) {
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 5, 5, 250,
                              120, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  // The check boxes are state images that this style adds; ListView_SetCheckState below depends on
  // them.
  ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES);
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 80;
  column.pszText = const_cast<char*>("Name");
  ListView_InsertColumn(list, 0, &column);
  column.pszText = const_cast<char*>("Value");
  ListView_InsertColumn(list, 1, &column);
  for (int i = 0; i < 3; ++i) {
    std::string name = "row" + std::to_string(i);
    std::string value = "value " + std::to_string(i * 10);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = name.data();
    ListView_InsertItem(list, &item);
    ListView_SetItemText(list, i, 1, value.data());
  }
  ListView_SetCheckState(list, 1, TRUE);
}

}  // namespace

HelperWindows::HelperWindows(std::vector<HelperSpec> specs, const std::string& messageBox) {
  std::string arguments = "--helper-windows";
  for (const auto& s : specs) {
    std::string flags = std::string(s.minimized ? "min" : "") + (s.withList ? "list" : "");
    arguments += " " + Quote(s.cls + "|" + s.title + "|" + flags);
  }
  if (!messageBox.empty()) arguments += " " + Quote("--msgbox=" + messageBox);
  process_ = Process::Start(OwnExePath(), arguments, "", SW_SHOWNORMAL);
  for (const auto& s : specs) {
    windows_.push_back(WaitTopLevel(process_.Pid(), s.cls.c_str(), s.title.c_str(), true));
  }
  if (!specs.empty() && specs.back().minimized) {
    WaitFor([&] { return IsIconic(windows_.back()) != FALSE; });
  }
  // Visible is not yet settled: the helper may still be handling its start (activations, first
  // paints) while the test goes on to the program.
  WaitForInputIdle(process_.Handle(), 5000);
}

ActivationLog::ActivationLog() {
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                sizeof(ActivationRecord), kActivationsName);
  if (mapping_ != nullptr) view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0);
  // A record that a helper of an earlier test still holds starts again.
  if (view_ != nullptr) ZeroMemory(view_, sizeof(ActivationRecord));
}

ActivationLog::~ActivationLog() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

std::vector<Activation> ActivationLog::Entries() const {
  std::vector<Activation> entries;
  if (view_ == nullptr) return entries;
  const auto* record = static_cast<const ActivationRecord*>(view_);
  const LONG count = std::min(static_cast<LONG>(record->count), kMaxActivations);
  for (LONG i = 0; i < count; ++i) {
    // A slot taken but not yet written has no window.
    if (record->entries[i].window == 0) break;
    entries.push_back({reinterpret_cast<HWND>(static_cast<std::uintptr_t>(record->entries[i].window)),
                       record->entries[i].tick});
  }
  return entries;
}

// An empty answer means that this is no helper run and the caller goes on. Otherwise it is an exit
// code: 2 without a usable window argument, 0 after the message loop has ended.
std::optional<int> RunHelperMode(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "--helper-windows") return std::nullopt;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  std::vector<HWND> windows;
  std::string messageBox;
  int offset = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--msgbox=", 0) == 0) {
      messageBox = arg.substr(9);
      continue;
    }
    const auto parts = SplitBars(arg);
    if (parts.size() < 3) continue;
    WNDCLASSA wc{};
    wc.lpfnWndProc = HelperProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = parts[0].c_str();
    // Windows may share a class: the second registration then fails, and the first one serves.
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, parts[0].c_str(), parts[1].c_str(), WS_OVERLAPPEDWINDOW,
                             40 + offset, 40 + offset, 320, 200, nullptr, nullptr, instance, nullptr);
    offset += 30;
    ++liveHelperWindows;
    // Added while the window is hidden, so a driver that waits for a visible window finds the list
    // filled.
    if (parts[2].find("list") != std::string::npos) AddHelperList(w);
    ShowWindow(w, parts[2].find("min") != std::string::npos ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
    windows.push_back(w);
  }
  if (windows.empty()) return 2;
  if (!messageBox.empty()) {
    // Runs its own message loop until answered, so the windows stay responsive; Yes then gives the
    // title "answer=6".
    const int answer = MessageBoxA(windows[0], messageBox.c_str(), "Helper", MB_YESNO);
    SetWindowTextA(windows[0], ("answer=" + std::to_string(answer)).c_str());
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

// --- Gyrandel ------------------------------------------------------------------------------------

std::string HandleText(HWND window) {
  // Window handles have 32 significant bits, even in a 64-bit process. The text is decimal, to
  // compare with the program's list: 0x1005A gives "65626".
  return std::to_string(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
}

std::string Gyrandel::SourceExe() { return PathFromEnvironment("GYRANDEL_EXE"); }

Gyrandel::Gyrandel(const LaunchOptions& options) {
  folder_ = TempFolder("gyr");
  exe_ = folder_ + "\\gyrandel.exe";
  CopyFileA(SourceExe().c_str(), exe_.c_str(), FALSE);
  if (options.settings) WriteFile(folder_ + "\\Gyrandel.ini", *options.settings);
  if (options.help) WriteFile(folder_ + "\\Gyrandel.htm", *options.help);
  if (options.beforeStart) options.beforeStart(folder_);
  for (const auto& [source, name] : options.extraFiles)
    CopyFileA(source.c_str(), (folder_ + "\\" + name).c_str(), FALSE);
  process_ = Process::Start(exe_, options.arguments, folder_, options.showCommand);
  // The message loop shows the window once start-up is over: then every control exists.
  if (!options.waitForMainWindow) return;
  WaitFor([&] { return Main() != nullptr && IsWindowVisible(Main()); }, 10000ms);
  if (options.waitForSettings) {
    WaitFor([&] { return FindDescendant(Main(), "Button", " Reading settings... ") == nullptr; },
            10000ms);
  }
}

Gyrandel::~Gyrandel() {
  // A running executable cannot be deleted, so the process has to end first.
  process_.Kill();
  RemoveFolder(folder_);
}

HWND Gyrandel::Main() {
  // The cached handle is looked up again once its window is gone. Hidden windows are accepted, so
  // the main window is found while not shown; after 10 seconds without one the answer is null.
  if (main_ == nullptr || !IsWindow(main_)) {
    main_ = WaitTopLevel(Pid(), "TMainForm", nullptr, false, 10000ms);
  }
  return main_;
}

HWND Gyrandel::Button(const std::string& caption) {
  HWND button = nullptr;
  WaitFor([&] { return (button = FindDescendant(Main(), "Button", caption)) != nullptr; }, 2000ms);
  return button;
}

HWND Gyrandel::SecondsSelector() {
  const auto selectors = Descendants(Main(), UPDOWN_CLASSA);
  return selectors.empty() ? nullptr : selectors[0];
}

HWND Gyrandel::SecondsEdit() {
  HWND selector = SecondsSelector();
  if (selector == nullptr) return nullptr;
  return reinterpret_cast<HWND>(SendWithTimeout(selector, UDM_GETBUDDY, 0, 0));
}

HWND Gyrandel::ExcludedClassEdit() {
  HWND seconds = SecondsEdit();
  for (HWND edit : Descendants(Main(), "Edit")) {
    // Found by elimination: the first edit that is not the buddy of the seconds selector.
    if (edit != seconds) return edit;
  }
  return nullptr;
}

HWND Gyrandel::ProcessedLabel() { return FindLabelEndingWith(Main(), " windows processed"); }

std::unique_ptr<RemoteList> Gyrandel::WindowList() {
  const auto lists = Descendants(Main(), "SysListView32");
  return lists.empty() ? nullptr : std::make_unique<RemoteList>(lists[0]);
}

std::unique_ptr<RemoteList> Gyrandel::ExcludedClassList() {
  const auto lists = Descendants(Main(), "SysListView32");
  // The two list views are told apart by child order: the window list first, the excluded classes
  // second.
  return lists.size() < 2 ? nullptr : std::make_unique<RemoteList>(lists[1]);
}

std::vector<std::vector<std::string>> Gyrandel::Rows() {
  auto list = WindowList();
  if (!list) return {};
  auto rows = list->Rows(4);
  // With column 0 dropped, row[0] is the handle text from column 1, on which WaitListed relies.
  for (auto& row : rows) row.erase(row.begin());
  return rows;
}

void Gyrandel::CheckOnly(const std::vector<HWND>& windows) {
  auto list = WindowList();
  if (!list) return;
  const int n = list->Count();
  for (int i = 0; i < n; ++i) {
    const std::string handle = list->Text(i, 1);
    const bool wanted = std::any_of(windows.begin(), windows.end(),
                                    [&](HWND w) { return HandleText(w) == handle; });
    // Rows that are already right are left alone, so the program gets no change notices for them.
    if (list->Checked(i) != wanted) list->SetChecked(i, wanted);
  }
}

bool Gyrandel::WaitListed(const std::vector<HWND>& windows, Millis timeout) {
  return WaitFor(
      [&] {
        // Read afresh at each poll. Further rows do not matter, and an empty windows counts as
        // listed at once.
        const auto rows = Rows();
        return std::all_of(windows.begin(), windows.end(), [&](HWND w) {
          return std::any_of(rows.begin(), rows.end(),
                             [&](const auto& row) { return row[0] == HandleText(w); });
        });
      },
      timeout);
}

}  // namespace gyrandel::driver
