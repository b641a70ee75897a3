// How a later copy recognises the first copy's main window, and how long it waits for one.
#include "app/first_copy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "ui/start_reply.h"

#include "tests/wine/driver/threads.h"

namespace gyrandel {
namespace {

using namespace std::chrono_literals;

// A top-level window on a thread of its own, which can stop pumping messages, as a hung program
// does.
class ThreadWindow {
 public:
  ThreadWindow(const char* cls, const char* title)
      : ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    thread_ = driver::Thread([this, cls = std::string(cls), title = std::string(title)] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = cls.c_str();
      RegisterClassA(&wc);
      window_ = CreateWindowExA(0, cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
      SetEvent(ready_);
      while (!stop_) {
        if (hang_) {
          WaitForSingleObject(wake_, INFINITE);
          continue;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(1, &wake_, FALSE, 10, QS_ALLINPUT);
      }
      DestroyWindow(window_);
    });
    WaitForSingleObject(ready_, INFINITE);
  }
  ~ThreadWindow() {
    stop_ = true;
    hang_ = false;
    SetEvent(wake_);
    thread_.Join();
    CloseHandle(ready_);
    CloseHandle(wake_);
  }
  HWND Handle() const { return window_; }
  void Hang() {
    hang_ = true;
    SetEvent(wake_);
  }
  void Wake() {
    hang_ = false;
    SetEvent(wake_);
  }

 private:
  HANDLE ready_;
  HANDLE wake_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hang_{false};
  HWND window_ = nullptr;
  driver::Thread thread_;
};

std::uint32_t Word(HWND window) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

TEST(FirstCopyTest, OnlyAWindowOfTheMainClassWithTheProgramsTitleIsTrusted) {
  struct Case {
    const char* cls;
    const char* title;
    bool trusted;
  };
  const Case cases[] = {
      {"TMainForm", "Gyrandel", true},
      {"TMainForm", "", false},  // published, caption not set yet
      {"TMainForm", "Gyrandel 2", false},
      {"TMainForm", "gyrandel", false},
      {"TMainFormX", "Gyrandel", false},
      {"TMainFor", "Gyrandel", false},
      {"GyrOther", "Gyrandel", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " / " + c.title);
    ThreadWindow window(c.cls, c.title);
    EXPECT_EQ(IsMainWindowOfOurs(window.Handle()), c.trusted);
  }
  EXPECT_FALSE(IsMainWindowOfOurs(nullptr));
  HWND gone = nullptr;
  {
    ThreadWindow window("TMainForm", "Gyrandel");
    gone = window.Handle();
  }
  EXPECT_FALSE(IsMainWindowOfOurs(gone)) << "a closed window";
}

// Reading the title with a message would wait for as long as the window's program is stuck.
TEST(FirstCopyTest, AHungWindowIsCheckedWithoutWaitingForIt) {
  ThreadWindow window("TMainForm", "Gyrandel");
  window.Hang();
  Sleep(50);
  driver::OneShot<bool> asked;
  driver::Thread asker([&] { asked.Set(IsMainWindowOfOurs(window.Handle())); });
  const bool answered = asked.WaitFor(3s);
  window.Wake();  // a check that is stuck on the window can end now
  EXPECT_TRUE(answered) << "the check waited on the hung window";
  EXPECT_TRUE(asked.Get());
  asker.Join();
}

TEST(FirstCopyTest, WaitsForTheHandleAndTheTitleWithinTheLimit) {
  ThreadWindow window("TMainForm", "");
  std::atomic<int> polls{0};
  const FirstCopySearch found = WaitForFirstCopy(
      [&] {
        const int n = ++polls;
        if (n == 5) SetWindowTextA(window.Handle(), "Gyrandel");
        return n < 3 ? 0u : Word(window.Handle());
      },
      5000, 10);
  EXPECT_EQ(found.action, LaterStart::HandOver);
  EXPECT_EQ(found.window, window.Handle());
  EXPECT_EQ(polls, 5) << "asked again after the window was trusted, or gave up early";
}

// Only a zero word or a main window of ours without its caption can be a copy that is still
// starting; anything else is given up at once.
TEST(FirstCopyTest, WaitsOnlyForWhatMayBeACopyStillStarting) {
  ThreadWindow other("GyrOther", "Gyrandel");
  ThreadWindow untitled("TMainForm", "");
  ThreadWindow titledOtherwise("TMainForm", "Another program");
  HWND closed = nullptr;
  {
    ThreadWindow gone("TMainForm", "Gyrandel");
    closed = gone.Handle();
  }
  struct Case {
    const char* name;
    std::uint32_t published;
    LaterStart action;
    bool waitsTheLimit;
  };
  const Case cases[] = {
      {"zero", 0u, LaterStart::StartAsFirst, true},
      {"garbage", 0xDEADBEEFu, LaterStart::StartAsFirst, false},
      {"a closed window", Word(closed), LaterStart::StartAsFirst, false},
      {"another program's window", Word(other.Handle()), LaterStart::StartAsFirst, false},
      {"a window of the class titled otherwise", Word(titledOtherwise.Handle()),
       LaterStart::StartAsFirst, false},
      {"a main window without its caption", Word(untitled.Handle()), LaterStart::NoAnswer, true},
  };
  constexpr DWORD kLimit = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const FirstCopySearch found = WaitForFirstCopy([&] { return c.published; }, kLimit, 20);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(found.action, c.action);
    EXPECT_EQ(found.window, nullptr);
    if (c.waitsTheLimit) {
      EXPECT_GE(spent, std::chrono::milliseconds(kLimit));
    } else {
      EXPECT_LT(spent, 100ms) << "waited for what can be no copy of ours";
    }
  }
}

// A window that does not take the request (not ours, or stuck) costs at most the limit, and /close
// then reports that it did not close in time rather than waiting for the process.
TEST(FirstCopyTest, ARequestNotTakenGivesUpWithinTheLimit) {
  ThreadWindow refusing("TMainForm", "Gyrandel");  // its default procedure answers FALSE
  ThreadWindow stuck("TMainForm", "Gyrandel");
  stuck.Hang();
  Sleep(50);
  for (HWND window : {refusing.Handle(), stuck.Handle()}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendStartRequest(window, {StartRequest::Kind::Rotate, "C:\\a.ini", 0}, 300));
    EXPECT_EQ(CloseFirstCopy(window, 300), CloseOutcome::NotInTime);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  }
  stuck.Wake();
}

// A first copy as far as requests go: takes them as the program does (answers TRUE, carries
// them out from a post of its own) and answers with `reply`; before the real answer it sends
// the reply window what a stranger might.
class FakeFirstCopy {
 public:
  explicit FakeFirstCopy(StartReply reply, bool answers = true)
      : reply_(std::move(reply)), answers_(answers) {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = driver::Thread([this] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &FakeFirstCopy::Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "GyrFakeFirst";
      RegisterClassA(&wc);
      window_ = CreateWindowExA(0, wc.lpszClassName, "Gyrandel", 0, 0, 0, 10, 10, nullptr,
                                nullptr, wc.hInstance, nullptr);
      SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      SetEvent(ready_);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    });
    WaitForSingleObject(ready_, INFINITE);
  }
  ~FakeFirstCopy() {
    PostMessageA(window_, WM_CLOSE, 0, 0);
    thread_.Join();
    CloseHandle(ready_);
  }
  HWND Handle() const { return window_; }
  // What the stranger's sends and the answer returned, in order.
  std::vector<bool> taken;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FakeFirstCopy*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data->dwData != kStartRequestMarker) return FALSE;
      self->request_ = DecodeStartRequest(
          std::string_view(static_cast<const char*>(data->lpData), data->cbData));
      if (!self->request_) return FALSE;
      PostMessageA(window, WM_APP, 0, 0);
      return TRUE;
    }
    if (self && message == WM_APP && self->answers_) {
      const std::uint32_t to = self->request_->replyWindow;
      StartReply wrongKind = self->reply_;
      wrongKind.answers = StartRequest::Kind::Next;
      auto send = [&](unsigned long marker, const std::string& bytes) {
        COPYDATASTRUCT data{marker, static_cast<DWORD>(bytes.size()),
                            const_cast<char*>(bytes.data())};
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(to)), WM_COPYDATA,
                            0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 1000, &answer);
        self->taken.push_back(answer == TRUE);
      };
      send(0x12345678, EncodeStartReply(self->reply_));
      send(kStartReplyMarker, "status\nheld\nasleep");
      send(kStartReplyMarker, EncodeStartReply(wrongKind));
      self->taken.push_back(SendStartReply(to, self->reply_, 1000));
      return 0;
    }
    if (message == WM_CLOSE) {
      DestroyWindow(window);
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  StartReply reply_;
  bool answers_;
  std::optional<StartRequest> request_;
  HANDLE ready_ = nullptr;
  HWND window_ = nullptr;
  driver::Thread thread_;
};

TEST(FirstCopyTest, AnAnswerComesBackThroughTheReplyWindowAndNothingElseIsTaken) {
  const StartReply reply{StartRequest::Kind::Status, StartReply::State::Rotating, HeldBy::User,
                         "Caf\xC3\xA9 - Notepad"};
  FakeFirstCopy first(reply);
  const std::optional<StartReply> answer =
      AskFirstCopy(first.Handle(), StartRequest::Kind::Status, 3000);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, reply);
  EXPECT_EQ(first.taken, (std::vector<bool>{false, false, false, true}))
      << "a stranger's copy data was taken as the answer";
}

TEST(FirstCopyTest, AnAnswerGoesOnlyToAReplyWindowAndAMissingOneCostsTheLimit) {
  ThreadWindow other("GyrOther", "Gyrandel");
  const StartReply reply{StartRequest::Kind::Pause, StartReply::State::Held, HeldBy::User, ""};
  EXPECT_FALSE(SendStartReply(Word(other.Handle()), reply, 300));
  EXPECT_FALSE(SendStartReply(0xDEADBEEFu, reply, 300));
  // A first copy that takes the request but never answers.
  FakeFirstCopy silent(reply, false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(AskFirstCopy(silent.Handle(), StartRequest::Kind::Pause, 500).has_value());
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_GE(spent, 500ms);
  EXPECT_LT(spent, 2s);
}

}  // namespace
}  // namespace gyrandel
