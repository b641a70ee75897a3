// Later starts against a first copy that cannot answer and against a shared block that holds
// anything: every wait is bounded, garbage costs nothing, and a live copy of ours is never joined
// by a second one.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstring>

#include "tests/wine/driver/threads.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr char kNotResponding[] = "Gyrandel is already running but does not respond.";

LaunchOptions Plain() {
  LaunchOptions options;
  options.settings = "classnames=0\r\nexcludeminimized=yes\r\nseconds=2\r\n";
  return options;
}

// Every thread of a process stopped, as a hung program's are; started again when it ends.
class SuspendedProcess {
 public:
  explicit SuspendedProcess(DWORD pid) {
    const unique_handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
      if (entry.th32OwnerProcessID != pid) continue;
      HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
      if (!thread) continue;
      if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
        CloseHandle(thread);
        continue;
      }
      threads_.emplace_back(thread);
    }
  }
  ~SuspendedProcess() {
    for (const unique_handle& thread : threads_) ResumeThread(thread.get());
  }
  SuspendedProcess(const SuspendedProcess&) = delete;
  SuspendedProcess& operator=(const SuspendedProcess&) = delete;
  size_t Threads() const { return threads_.size(); }

 private:
  std::vector<unique_handle> threads_;
};

// The shared block as another program may leave it, holding `word` where the handle goes.
class ForeignBlock {
 public:
  explicit ForeignBlock(std::uint32_t word)
      : mapping_(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1036,
                                    "GYRANDELDATA")) {
    if (!mapping_) return;
    void* view = MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 1036);
    if (!view) return;
    std::memcpy(view, &word, sizeof word);
    UnmapViewOfFile(view);
  }
  bool Made() const { return mapping_ != nullptr; }

 private:
  unique_handle mapping_;
};

// The box once its text can be read: the first look may come while it is still being made.
std::optional<MessageBoxInfo> WaitBox(DWORD pid, Millis timeout) {
  std::optional<MessageBoxInfo> found;
  WaitFor([&] { return (found = FindMessageBox(pid)).has_value() && !found->text.empty(); },
          timeout);
  return found;
}

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<Millis>(Clock::now() - start).count();
}

std::optional<DWORD> RunAgain(Gyrandel& g, const std::string& arguments, Millis timeout = 10s) {
  return Process::Start(g.ExePath(), arguments, g.Folder()).WaitExit(timeout);
}

TEST(LaterStartE2E, AFirstCopyThatDoesNotAnswerGetsTheBoxAndExitCodeThree) {
  Gyrandel g(Plain());
  ASSERT_TRUE(g.MainVisible());
  {
    const SuspendedProcess hung(g.Pid());
    ASSERT_GT(hung.Threads(), 0u);
    for (const char* arguments : {"", "/rotate", "/settings other.ini"}) {
      SCOPED_TRACE(arguments);
      const auto start = Clock::now();
      Process later = Process::Start(g.ExePath(), arguments, g.Folder());
      const auto box = WaitBox(later.Pid(), 9000ms);
      ASSERT_TRUE(box.has_value()) << "no box after " << MsSince(start) << " ms";
      EXPECT_LE(MsSince(start), 7000);
      EXPECT_EQ(box->caption, "Gyrandel");
      EXPECT_EQ(box->text, kNotResponding);
      EXPECT_EQ(FindTopLevel(later.Pid(), "TMainForm", nullptr, false), nullptr)
          << "a second copy started";
      ASSERT_TRUE(Answer(*box, IDOK));
      EXPECT_EQ(later.WaitExit(2000ms), 3u);
    }
    for (const char* command : {"/close", "/pause", "/next"}) {
      SCOPED_TRACE(command);
      const auto start = Clock::now();
      EXPECT_EQ(RunAgain(g, command, 9000ms), 3u);
      EXPECT_LE(MsSince(start), 7000);
    }
  }
  // Awake again, it answers as before, alone.
  EXPECT_TRUE(WaitFor([&] {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(g.Main(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer) != 0;
  }));
  EXPECT_TRUE(g.Proc().Running());
  EXPECT_EQ(TopLevelWindows(0, "TMainForm").size(), 1u);
}

TEST(LaterStartE2E, GarbageInTheSharedBlockStartsAtOnceAndIsPublishedOver) {
  for (const std::uint32_t garbage : {0xDEADBEEFu, 0x00010002u}) {
    SCOPED_TRACE(garbage);
    const ForeignBlock block(garbage);
    ASSERT_TRUE(block.Made());
    LaunchOptions options = Plain();
    options.waitForMainWindow = false;
    const auto start = Clock::now();
    Gyrandel g(options);
    ASSERT_TRUE(WaitFor([&] { return g.Main() && g.MainVisible(); }, 10s));
    EXPECT_LT(MsSince(start), 3000) << "waited on the garbage";
    // The block now names this copy: a second start hands over to it.
    EXPECT_EQ(RunAgain(g, ""), 0u);
    EXPECT_EQ(TopLevelWindows(0, "TMainForm").size(), 1u);
  }
}

TEST(LaterStartE2E, AZeroInTheBlockIsWaitedForThenTheStartGoesOn) {
  const ForeignBlock block(0);
  ASSERT_TRUE(block.Made());
  LaunchOptions options = Plain();
  options.waitForMainWindow = false;
  const auto start = Clock::now();
  Gyrandel g(options);
  ASSERT_TRUE(WaitFor([&] { return FindTopLevel(g.Pid(), "TMainForm", nullptr, true) != nullptr; },
                      12s));
  EXPECT_GE(MsSince(start), 4500) << "did not wait for a copy that may be starting";
}

// A main window of ours without its caption is a copy still starting (its settings on a slow
// share, say): a later start waits for it, and never becomes a second copy.
TEST(LaterStartE2E, ACopyThatStaysStartingIsNeverJoinedByASecondOne) {
  // On a thread of its own that answers messages: only its missing caption is in question.
  OneShot<HWND> created;
  const unique_handle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  Thread owner([&] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TMainForm";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "TMainForm", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    created.Set(window);
    HANDLE wait = stop.get();
    while (MsgWaitForMultipleObjects(1, &wait, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    DestroyWindow(window);
  });
  struct Ending {
    HANDLE stop;
    Thread& owner;
    ~Ending() {
      SetEvent(stop);
      owner.Join();
    }
  } ending{stop.get(), owner};
  ASSERT_TRUE(created.WaitFor(5s));
  HWND starting = created.Get();
  ASSERT_NE(starting, nullptr);
  const ForeignBlock block(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(starting)));
  ASSERT_TRUE(block.Made());
  const std::string folder = TempFolder("gyrstarting");
  const std::string exe = folder + "\\gyrandel.exe";
  ASSERT_TRUE(CopyFileA(Gyrandel::SourceExe().c_str(), exe.c_str(), FALSE));
  for (const char* arguments : {"", "/rotate"}) {
    SCOPED_TRACE(arguments);
    const auto start = Clock::now();
    Process later = Process::Start(exe, arguments, folder);
    const auto box = WaitBox(later.Pid(), 9000ms);
    ASSERT_TRUE(box.has_value()) << "no box";
    EXPECT_GE(MsSince(start), 4500) << "did not wait for the copy that is starting";
    EXPECT_EQ(box->text, kNotResponding);
    EXPECT_EQ(FindTopLevel(later.Pid(), "TMainForm", nullptr, false), nullptr)
        << "a second copy started";
    ASSERT_TRUE(Answer(*box, IDOK));
    EXPECT_EQ(later.WaitExit(2000ms), 3u);
  }
  {
    SCOPED_TRACE("/status");
    EXPECT_EQ(Process::Start(exe, "/status", folder).WaitExit(9000ms), 3u);
  }
  RemoveFolder(folder);
}

}  // namespace
}  // namespace gyrandel::driver
