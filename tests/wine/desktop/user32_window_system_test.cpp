// User32WindowSystem against real windows of another process: this program started again with
// --helper-windows creates them and waits until the test ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/program_names.h"
#include "core/window_placement.h"
#include "core/window_system.h"
#include "desktop/user32_window_system.h"
#include "desktop/win32_process_queries.h"
#include "tests/wine/driver/threads.h"

namespace gyrandel {
namespace {

const char kHelperFlag[] = "--helper-windows";
const char kClassA[] = "GyrandelHelperA";
const char kClassB[] = "GyrandelHelperB";
// 312 characters in all. EnumerationAnswersForHelperWindows expects 255 of them back: the 12 of
// "Helper Long " and 243 x's.
const std::string kLongTitle = "Helper Long " + std::string(300, 'x');
// Beyond every ANSI code page: only the W calls carry it unchanged.
const wchar_t kWideClass[] = L"GyrandelHelper\u76e3\u8996";
const wchar_t kWideTitle[] = L"\u00dcberwachung \u2014 \u76e3\u8996 \u2713 Caf\u00e9";
const char kWideClassUtf8[] = "GyrandelHelper\xE7\x9B\xA3\xE8\xA6\x96";
// Split after \x9C because a hex escape takes in all hex digits that follow, and the b and e of
// "berwachung" are hex digits.
const char kWideTitleUtf8[] =
    "\xC3\x9C" "berwachung \xE2\x80\x94 \xE7\x9B\xA3\xE8\xA6\x96 \xE2\x9C\x93 Caf\xC3\xA9";

// unique_ptr skips the deleter for null, which is what the calls that fill unique_handle here
// return on failure.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using unique_handle = std::unique_ptr<void, HandleCloser>;

// ---- the helper process ----

HWND CreateHelperWindow(const char* className, const std::string& title, DWORD style, HWND owner,
                        int x) {
  return CreateWindowExA(0, className, title.c_str(), style, x, 40, 240, 160, owner, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// A window on a thread of its own that stops answering messages once it receives WM_APP: for
// good, or for wParam milliseconds when that is not 0.
void RunHangingWindow(const char* title, int x) {
  // Created on this thread because a window's messages go to the queue of the thread that made it;
  // stopping this thread then stalls this window alone.
  HWND window = CreateHelperWindow(kClassA, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, x);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == window && message.message == WM_APP) {
      // Sleeping inside the loop leaves the queue unread, which is what makes the window
      // unresponsive. A wParam of 8000 gives eight seconds.
      Sleep(message.wParam != 0 ? static_cast<DWORD>(message.wParam) : INFINITE);
    }
    DispatchMessageA(&message);
  }
}

// Returns 2 when the parent or the event cannot be opened and 3 when a class cannot be registered;
// the event then stays unset and HelperProcess sees the process end instead. After a successful
// start it leaves through ExitProcess.
int RunHelperWindows(const char* readyEventName, DWORD parentId) {
  unique_handle parent(OpenProcess(SYNCHRONIZE, FALSE, parentId));
  unique_handle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, readyEventName));
  if (!parent || !ready) return 2;
  for (const char* name : {kClassA, kClassB}) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name;
    if (RegisterClassA(&windowClass) == 0) return 3;
  }
  // Registered and created through the W calls, so class name and title are UTF-16 throughout and
  // the adapter has real wide text to convert.
  WNDCLASSW wideClass{};
  wideClass.lpfnWndProc = DefWindowProcW;
  wideClass.hInstance = GetModuleHandleW(nullptr);
  wideClass.lpszClassName = kWideClass;
  if (RegisterClassW(&wideClass) == 0) return 3;
  const DWORD overlapped = WS_OVERLAPPEDWINDOW;
  CreateWindowExW(0, kWideClass, kWideTitle, overlapped | WS_VISIBLE, 300, 40, 240, 160, nullptr,
                  nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND alpha = CreateHelperWindow(kClassA, "Helper Alpha", overlapped | WS_VISIBLE, nullptr, 10);
  HWND beta = CreateHelperWindow(kClassB, "Helper Beta", overlapped, nullptr, 60);
  // Minimized without taking activation. The window then counts as visible and iconic at once, the
  // pair the enumeration test expects for Beta.
  ShowWindow(beta, SW_SHOWMINNOACTIVE);
  CreateHelperWindow(kClassA, "Helper Hidden", overlapped, nullptr, 110);
  CreateHelperWindow(kClassB, "Helper Popup", WS_POPUP | WS_CAPTION | WS_VISIBLE, alpha, 160);
  CreateHelperWindow(kClassA, "Helper Gamma", overlapped | WS_VISIBLE, nullptr, 210);
  CreateHelperWindow(kClassB, kLongTitle, overlapped, nullptr, 260);
  driver::Thread(RunHangingWindow, "Helper Hung", 500).Detach();
  driver::Thread(RunHangingWindow, "Helper Stalling", 550).Detach();
  // Set after this thread's windows exist, since HelperProcess lets the tests start as soon as it
  // sees the event.
  SetEvent(ready.get());

  // Ends with the test process, so a crashed test leaves no windows behind.
  HANDLE waitOn = parent.get();
  for (;;) {
    // WAIT_OBJECT_0 means the parent has ended, WAIT_OBJECT_0 + 1 that messages are queued. A
    // plain wait on the parent would leave these windows unanswering and soon reported hung.
    const DWORD woken = MsgWaitForMultipleObjects(1, &waitOn, FALSE, INFINITE, QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1) ExitProcess(0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

// ---- the test process ----

class HelperProcess {
 public:
  HelperProcess() {
    const std::string eventName = "GyrandelHelperReady" + std::to_string(GetCurrentProcessId());
    // Must exist before the helper starts, which opens it by name and gives up if it is missing.
    // Manual-reset, so the signal stays set; the process id in the name keeps parallel runs apart.
    ready_.reset(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string commandLine = "\"" + std::string(exe) + "\" " + kHelperFlag + " " + eventName +
                              " " + std::to_string(GetCurrentProcessId());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      throw std::runtime_error("CreateProcess failed: " + std::to_string(GetLastError()));
    }
    process_.reset(info.hProcess);
    CloseHandle(info.hThread);
    processId_ = info.dwProcessId;
    // The process handle is waited on too, so a helper that exits early ends the wait at once
    // rather than after 20 seconds.
    HANDLE waits[] = {ready_.get(), process_.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, 20000) != WAIT_OBJECT_0) {
      throw std::runtime_error("helper windows did not come up");
    }
  }
  ~HelperProcess() {
    // This call only starts the termination; the wait lets the process and its windows go before
    // the caller continues.
    TerminateProcess(process_.get(), 0);
    WaitForSingleObject(process_.get(), 5000);
  }
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  DWORD Id() const { return processId_; }

 private:
  unique_handle ready_;
  unique_handle process_;
  DWORD processId_ = 0;
};

// Polls for up to two seconds: the helper's thread applies asynchronous changes in its own time.
bool Eventually(const std::function<bool()>& condition, DWORD milliseconds = 2000) {
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
  // to 0x10 is 0x20, 32 ms.
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
  return true;
}

// One helper process serves the whole suite, so window state carries over: a test that minimizes,
// restores or stops a window leaves it that way for the tests after it.
class User32WindowSystemTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { helper_ = std::make_unique<HelperProcess>(); }
  static void TearDownTestSuite() { helper_.reset(); }
  // HelperProcess throws when the helper does not come up, which leaves helper_ null; the test
  // then fails here instead of dereferencing it.
  void SetUp() override { ASSERT_NE(helper_, nullptr) << "no helper process"; }

  // The helper's windows seen through the adapter's enumeration, by title.
  std::multimap<std::string, WindowHandle> HelperWindows() {
    // A multimap keeps windows that share a title, which lets HelperWindow tell a duplicate from a
    // single match.
    std::multimap<std::string, WindowHandle> windows;
    system_.EnumWindows([&](WindowHandle w) {
      DWORD process = 0;
      GetWindowThreadProcessId(ToHwnd(w), &process);
      if (process == helper_->Id()) windows.emplace(system_.GetWindowTextUtf8(w), w);
    });
    return windows;
  }

  // Answers 0 for no match and for several. ADD_FAILURE does not stop the test, so a caller that
  // cannot go on has to check for 0.
  WindowHandle HelperWindow(const std::string& title) {
    const auto windows = HelperWindows();
    if (windows.count(title) != 1) {
      ADD_FAILURE() << "expected one helper window titled " << title.substr(0, 40);
      return 0;
    }
    return windows.find(title)->second;
  }

  User32WindowSystem system_;
  static std::unique_ptr<HelperProcess> helper_;
};

std::unique_ptr<HelperProcess> User32WindowSystemTest::helper_;

// The answers expected for one window. A null ownerTitle stands for no owner, which GetParent
// reports as 0.
struct Expected {
  std::string title;
  const char* className;
  bool visible;
  bool iconic;
  const char* ownerTitle;
};

TEST_F(User32WindowSystemTest, EnumerationAnswersForHelperWindows) {
  const std::vector<Expected> expected = {
      {"Helper Alpha", kClassA, true, false, nullptr},
      {"Helper Beta", kClassB, true, true, nullptr},
      {"Helper Hidden", kClassA, false, false, nullptr},
      {"Helper Popup", kClassB, true, false, "Helper Alpha"},
      {"Helper Gamma", kClassA, true, false, nullptr},
      {kLongTitle.substr(0, 255), kClassB, false, false, nullptr},
      {kWideTitleUtf8, kWideClassUtf8, true, false, nullptr},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.title.substr(0, 40));
    const WindowHandle w = HelperWindow(e.title);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(system_.GetClassNameUtf8(w), e.className);
    EXPECT_EQ(system_.IsWindowVisible(w), e.visible);
    // Wine's dwmapi answers E_NOTIMPL, which must count as not cloaked.
    EXPECT_FALSE(system_.IsWindowCloaked(w));
    EXPECT_EQ(system_.IsIconic(w), e.iconic);
    // GetParent answers the owner here because the popup is a WS_POPUP window and not a child.
    EXPECT_EQ(system_.GetParent(w), e.ownerTitle ? HelperWindow(e.ownerTitle) : 0u);
  }
}

TEST_F(User32WindowSystemTest, RestoreBringsBackMinimizedWindow) {
  const WindowHandle beta = HelperWindow("Helper Beta");
  ASSERT_TRUE(system_.IsIconic(beta));
  system_.ShowWindow(beta, ShowCommand::Restore);
  EXPECT_TRUE(Eventually([&] { return !system_.IsIconic(beta); }));
  EXPECT_TRUE(system_.IsWindowVisible(beta));
  // Puts Beta back to minimized, the state from which the enumeration test and this one start.
  ShowWindowAsync(ToHwnd(beta), SW_SHOWMINNOACTIVE);
  EXPECT_TRUE(Eventually([&] { return system_.IsIconic(beta); }));
}

TEST_F(User32WindowSystemTest, SetForegroundWindowMovesForegroundToEachWindow) {
  // Neighbours in the list differ, so from the second step on the foreground really has to move.
  for (const char* title : {"Helper Alpha", "Helper Gamma", "Helper Popup", "Helper Alpha"}) {
    const WindowHandle w = HelperWindow(title);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(system_.SetForegroundWindow(w)) << title;
    EXPECT_TRUE(Eventually([&] { return system_.GetForegroundWindow() == w; })) << title;
  }
}

TEST_F(User32WindowSystemTest, ProcessIdAndRespondingOfHelperWindows) {
  for (const char* title : {"Helper Alpha", "Helper Hidden", "Helper Popup"}) {
    const WindowHandle w = HelperWindow(title);
    EXPECT_EQ(system_.GetWindowProcessId(w), helper_->Id()) << title;
    EXPECT_FALSE(system_.IsHungAppWindow(w)) << title;
  }
}

TEST_F(User32WindowSystemTest, EnumerationStopsAndRethrowsWhenVisitThrows) {
  int visits = 0;
  EXPECT_THROW(system_.EnumWindows([&](WindowHandle) {
    ++visits;
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  // One visit shows that the exception ended the enumeration at the window that threw.
  EXPECT_EQ(visits, 1);
}

// Guards keysSeen between the hook thread, which appends, and the test thread, which reads. Both
// are globals because a hook procedure gets no context pointer.
driver::Mutex keysMutex;
std::vector<KBDLLHOOKSTRUCT> keysSeen;

LRESULT CALLBACK RecordKey(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    std::lock_guard<driver::Mutex> lock(keysMutex);
    // Copied, as the structure is valid only while the callback runs.
    keysSeen.push_back(*reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Records the keys that reach the input stream, on a hook thread of its own.
class KeyRecorder {
 public:
  KeyRecorder() {
    {
      std::lock_guard<driver::Mutex> lock(keysMutex);
      keysSeen.clear();
    }
    thread_ = driver::Thread([this] {
      // The system calls a low-level hook on the thread that installed it, by way of that thread's
      // message loop; without the loop below no key would be recorded.
      HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, RecordKey, GetModuleHandleA(nullptr), 0);
      MSG message;
      // Brings the thread's message queue into being. PostThreadMessageA in Stop fails for a
      // thread without one, and the join would then not end.
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
      hooked_ = hook != nullptr;
      // Stored last: the constructor waits for a nonzero id, so by then hooked_ holds its final
      // value.
      threadId_ = GetCurrentThreadId();
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      if (hook) UnhookWindowsHookEx(hook);
    });
    Eventually([this] { return threadId_ != 0; });
  }
  ~KeyRecorder() { Stop(); }

  bool Hooked() const { return hooked_; }
  std::size_t Count() const {
    std::lock_guard<driver::Mutex> lock(keysMutex);
    return keysSeen.size();
  }
  // WM_QUIT ends the loop, the thread removes its own hook and is joined. The keys stay in
  // keysSeen. A second call, such as the destructor's after an explicit Stop, finds nothing
  // joinable.
  void Stop() {
    if (!thread_.Joinable()) return;
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.Join();
  }

 private:
  driver::Thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> hooked_{false};
};

TEST_F(User32WindowSystemTest, AltEscapeReachesInputStream) {
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.Hooked());
  SendAltEscape(system_);
  const bool allSeen = Eventually([&] { return recorder.Count() >= 4; });
  recorder.Stop();
  ASSERT_TRUE(allSeen);

  struct Key {
    DWORD vk;
    bool up;
  };
  const Key sequence[] = {{VK_MENU, false}, {VK_ESCAPE, false}, {VK_ESCAPE, true}, {VK_MENU, true}};
  std::lock_guard<driver::Mutex> lock(keysMutex);
  // Waiting for four or more and then asking for exactly four catches surplus keys as well as
  // missing ones.
  ASSERT_EQ(keysSeen.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keysSeen[i].vkCode, sequence[i].vk);
    EXPECT_EQ(keysSeen[i].scanCode, 1u);
    EXPECT_EQ((keysSeen[i].flags & LLKHF_UP) != 0, sequence[i].up);
    EXPECT_NE(keysSeen[i].flags & LLKHF_INJECTED, 0u);
  }
}

// The foreground-lock remedy taps Alt only after a refusal: a stray Alt would open the menu bar
// of whatever window is in front.
TEST_F(User32WindowSystemTest, ForegroundSwitchThatTakesSendsNoKeys) {
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.Hooked());
  for (const char* title : {"Helper Gamma", "Helper Alpha", "Helper Popup", "Helper Alpha"}) {
    const WindowHandle w = HelperWindow(title);
    system_.SetForegroundWindow(w);
    EXPECT_TRUE(Eventually([&] { return system_.GetForegroundWindow() == w; })) << title;
  }
  Sleep(200);  // a late key event would arrive within this
  recorder.Stop();
  EXPECT_EQ(recorder.Count(), 0u);
}

// A closed window does not come forward, and nothing is sent on its behalf.
TEST_F(User32WindowSystemTest, HandleThatNamesNoWindowDoesNotComeForward) {
  HWND own = CreateWindowExA(0, "STATIC", "Closed soon", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(own, nullptr);
  const WindowHandle closed = ToWindowHandle(own);
  // Shows that the handle worked while the window lived, so the 0 expected after DestroyWindow
  // comes from the closing.
  EXPECT_EQ(system_.GetWindowProcessId(closed), GetCurrentProcessId());
  DestroyWindow(own);
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.Hooked());
  const WindowHandle before = system_.GetForegroundWindow();
  EXPECT_FALSE(system_.SetForegroundWindow(closed));
  EXPECT_EQ(system_.GetWindowProcessId(closed), 0u);
  Sleep(200);
  recorder.Stop();
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(system_.GetForegroundWindow(), before);
}

ScreenRect RectOf(WindowHandle window) {
  RECT rect{};
  GetWindowRect(ToHwnd(window), &rect);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// One monitor under Wine: numbered from its device name, with the taskbar out of its work area.
TEST_F(User32WindowSystemTest, MonitorsAsTheSystemNumbersThem) {
  const std::vector<MonitorArea> monitors = system_.EnumMonitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].number, 1);
  EXPECT_EQ(monitors[0].monitor,
            (ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(monitors[0].work, (ScreenRect{work.left, work.top, work.right, work.bottom}));
  EXPECT_EQ(system_.MonitorOfWindow(HelperWindow("Helper Gamma")), 1);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(system_.GetCursorPos(), (ScreenPoint{cursor.x, cursor.y}));
}

// "Maximized" gives the window the work area (its frame beyond it, as every maximized window
// has), "Fill The Monitor" the whole monitor, and a monitor that does not exist changes nothing.
TEST_F(User32WindowSystemTest, RulePlacementsGiveTheWorkAreaAndTheWholeMonitor) {
  const WindowHandle gamma = HelperWindow("Helper Gamma");
  ASSERT_NE(gamma, 0u);
  const ScreenRect before = RectOf(gamma);
  const MonitorArea area = system_.EnumMonitors().at(0);
  WindowPlacer placer(system_);

  EXPECT_TRUE(placer.Place(gamma, {ShowAs::Maximized, {}}).maximize);
  ASSERT_TRUE(Eventually([&] { return IsZoomed(ToHwnd(gamma)) != FALSE; }));
  // The client area fills the work area's width; the frame lies beyond its edges.
  RECT client{};
  GetClientRect(ToHwnd(gamma), &client);
  POINT origin{0, 0};
  ClientToScreen(ToHwnd(gamma), &origin);
  EXPECT_EQ(origin.x, area.work.left);
  EXPECT_EQ(client.right, area.work.Width());
  const ScreenRect maximized = RectOf(gamma);
  const int frame = area.work.left - maximized.left;
  EXPECT_GE(frame, 0);
  EXPECT_EQ(maximized, (ScreenRect{area.work.left - frame, area.work.top - frame,
                                   area.work.right + frame, area.work.bottom + frame}));
  // Wine answers another process's restored rectangle with the maximized one.
  const std::optional<WindowPlacement> placement = system_.GetWindowPlacement(gamma);
  ASSERT_TRUE(placement.has_value());
  EXPECT_TRUE(placement->maximized);
  EXPECT_FALSE(placement->minimized);

  const PlacementPlan fill = placer.Place(gamma, {ShowAs::FillMonitor, {}});
  EXPECT_TRUE(fill.restore);
  ASSERT_TRUE(Eventually([&] { return RectOf(gamma) == area.monitor; }))
      << RectOf(gamma).left << "," << RectOf(gamma).top << " " << RectOf(gamma).right << ","
      << RectOf(gamma).bottom;
  EXPECT_FALSE(IsZoomed(ToHwnd(gamma)));

  EXPECT_TRUE(placer.Place(gamma, {ShowAs::AsItIs, 7}).missingMonitor);
  Sleep(300);
  EXPECT_EQ(RectOf(gamma), area.monitor);

  ASSERT_TRUE(system_.MoveWindowAsync(gamma, before));
  EXPECT_TRUE(Eventually([&] { return RectOf(gamma) == before; }));
}

TEST_F(User32WindowSystemTest, PlacementOfAMaximizedWindowKeepsItsRestoredRectangle) {
  HWND own = CreateWindowExA(0, "STATIC", "Own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 90, 300,
                             200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(own, nullptr);
  const WindowHandle window = ToWindowHandle(own);
  const ScreenRect before = RectOf(window);
  ::ShowWindow(own, SW_SHOWMAXIMIZED);
  const std::optional<WindowPlacement> placement = system_.GetWindowPlacement(window);
  DestroyWindow(own);
  ASSERT_TRUE(placement.has_value());
  EXPECT_TRUE(placement->maximized);
  EXPECT_EQ(placement->normal, before);
  EXPECT_FALSE(system_.GetWindowPlacement(window).has_value());
}

// A window whose thread has just stopped is not reported hung yet (that takes about 5 s), so it
// is shown and brought forward; neither may wait for that thread.
TEST_F(User32WindowSystemTest, StalledWindowNeverBlocksTheCaller) {
  const WindowHandle stalling = HelperWindow("Helper Stalling");
  ASSERT_NE(stalling, 0u);
  PostMessageA(ToHwnd(stalling), WM_APP, 8000, 0);
  Sleep(300);
  ASSERT_FALSE(system_.IsHungAppWindow(stalling));
  const DWORD start = GetTickCount();
  system_.ShowWindow(stalling, ShowCommand::Show);
  system_.ShowWindow(stalling, ShowCommand::Restore);
  system_.SetForegroundWindow(stalling);
  EXPECT_TRUE(system_.MoveWindowAsync(stalling, {550, 40, 850, 240}));
  // A call that waited would return only when the thread wakes, 8 s after it stopped.
  EXPECT_LT(GetTickCount() - start, 3000u);
}

// Last: the hung thread never answers again.
TEST_F(User32WindowSystemTest, HungWindowNeverBlocksTheCaller) {
  const WindowHandle hung = HelperWindow("Helper Hung");
  const WindowHandle alpha = HelperWindow("Helper Alpha");
  ASSERT_NE(hung, 0u);
  system_.SetForegroundWindow(alpha);
  ASSERT_TRUE(Eventually([&] { return system_.GetForegroundWindow() == alpha; }));
  PostMessageA(ToHwnd(hung), WM_APP, 0, 0);
  ASSERT_TRUE(Eventually([&] { return IsHungAppWindow(ToHwnd(hung)) != FALSE; }, 15000));

  EXPECT_TRUE(system_.IsHungAppWindow(hung));
  EXPECT_FALSE(system_.IsHungAppWindow(alpha));

  const ScreenRect before = RectOf(hung);
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto moved = std::make_shared<std::atomic<bool>>(true);
  driver::Thread caller([hung, done, moved] {
    User32WindowSystem system;
    // A hung window is never moved.
    *moved = system.MoveWindowAsync(hung, {0, 0, 400, 300});
    system.ShowWindow(hung, ShowCommand::Restore);
    system.ShowWindow(hung, ShowCommand::Show);
    system.ShowWindow(hung, ShowCommand::Maximize);
    system.SetForegroundWindow(hung);
    *done = true;
  });
  const bool returned = Eventually([&] { return done->load(); }, 5000);
  if (returned) {
    caller.Join();
  } else {
    caller.Detach();  // stuck in user32; the process ends with the test run
  }
  EXPECT_TRUE(returned);
  EXPECT_FALSE(moved->load());
  EXPECT_EQ(RectOf(hung), before);
}

// The second try goes straight to the remedy; it too brings a window forward, and a closed one
// not.
TEST_F(User32WindowSystemTest, ForcedForegroundMovesTheForegroundAndNotToAClosedWindow) {
  for (const char* title : {"Helper Gamma", "Helper Alpha"}) {
    const WindowHandle w = HelperWindow(title);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(system_.ForceForegroundWindow(w)) << title;
    EXPECT_TRUE(Eventually([&] { return system_.GetForegroundWindow() == w; })) << title;
  }
  HWND own = CreateWindowExA(0, "STATIC", "Closed soon", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(own, nullptr);
  const WindowHandle closed = ToWindowHandle(own);
  DestroyWindow(own);
  EXPECT_FALSE(system_.ForceForegroundWindow(closed));
}

std::string OwnFileName() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return std::string(FileNameOf(exe));
}

// The helper runs this same program: its program name is this file's name.
TEST_F(User32WindowSystemTest, ProcessQueriesReadAnotherProcess) {
  Win32ProcessQueries processes;
  const std::optional<std::uint64_t> started = processes.CreationTime(helper_->Id());
  ASSERT_TRUE(started.has_value());
  EXPECT_NE(*started, 0u);
  // Creation time is fixed for the life of a process, so a second read must agree.
  EXPECT_EQ(processes.CreationTime(helper_->Id()), started);
  const std::optional<std::string> path = processes.ImagePath(helper_->Id());
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(FileNameOf(*path), OwnFileName()) << *path;
  ProgramNames names(processes);
  const WindowHandle alpha = HelperWindow("Helper Alpha");
  EXPECT_EQ(names.Of(system_.GetWindowProcessId(alpha)), OwnFileName());
  // Wine gives every token the same level; the two are read the same way.
  const std::optional<IntegrityLevel> theirs = processes.Integrity(helper_->Id());
  const std::optional<IntegrityLevel> ours = processes.OwnIntegrity();
  ASSERT_TRUE(theirs.has_value());
  ASSERT_TRUE(ours.has_value());
  EXPECT_EQ(*theirs, *ours);
  EXPECT_GE(*ours, static_cast<IntegrityLevel>(SECURITY_MANDATORY_LOW_RID));
}

TEST_F(User32WindowSystemTest, ProcessQueriesOfAnEndedProcessAnswerNothing) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  char commandLine[] = "cmd.exe /c exit";
  ASSERT_TRUE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &info));
  CloseHandle(info.hThread);
  ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  // Only once no handle keeps it does the process object go.
  CloseHandle(info.hProcess);
  Win32ProcessQueries processes;
  // Another holder may keep the process object a little longer, so its disappearance is polled.
  EXPECT_TRUE(Eventually([&] { return !processes.CreationTime(info.dwProcessId).has_value(); }));
  EXPECT_FALSE(processes.ImagePath(info.dwProcessId).has_value());
  EXPECT_FALSE(processes.Integrity(info.dwProcessId).has_value());
  EXPECT_EQ(ProgramNames(processes).Of(info.dwProcessId), "");
}

}  // namespace
}  // namespace gyrandel

int main(int argc, char** argv) {
  // Tested before GoogleTest starts, so the helper run executes no tests. Four arguments are what
  // HelperProcess passes: program, flag, event name and parent id.
  if (argc == 4 && std::strcmp(argv[1], gyrandel::kHelperFlag) == 0) {
    return gyrandel::RunHelperWindows(argv[2], std::strtoul(argv[3], nullptr, 10));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
