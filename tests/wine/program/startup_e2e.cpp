// Start-up of the real program when the single-instance block is not what a first copy left: a
// block squatted by another program, a first copy that is still starting. Gyrandel either hands
// over to a live main window of its own, or starts as the first copy; it never ends silently and
// never shows another program's window.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr DWORD kBlockSize = 1036;

// The block "GYRANDELDATA" created by someone else, before any copy of Gyrandel.
class SquattedBlock {
 public:
  explicit SquattedBlock(DWORD size) : size_(size) {
    mapping_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                      "GYRANDELDATA"));
    existed_ = GetLastError() == ERROR_ALREADY_EXISTS;
    if (mapping_) {
      view_ = static_cast<unsigned char*>(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, size));
    }
  }
  ~SquattedBlock() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
  }
  SquattedBlock(const SquattedBlock&) = delete;
  SquattedBlock& operator=(const SquattedBlock&) = delete;

  bool Ready() const { return view_ != nullptr && !existed_; }
  void Fill(unsigned char seed) {
    for (DWORD i = 0; i < size_; ++i) view_[i] = static_cast<unsigned char>(seed + i * 37);
  }
  std::uint32_t Word(DWORD offset) const {
    std::uint32_t v;
    std::memcpy(&v, view_ + offset, sizeof v);
    return v;
  }
  void SetWord(DWORD offset, std::uint32_t v) { std::memcpy(view_ + offset, &v, sizeof v); }
  void SetHandle(HWND window) { SetWord(0, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window))); }

 private:
  DWORD size_;
  unique_handle mapping_;
  bool existed_ = false;
  unsigned char* view_ = nullptr;
};

bool Hide(HWND window) {
  ShowWindowAsync(window, SW_HIDE);
  return WaitFor([&] { return !IsWindowVisible(window); });
}

// Setup: the window holds the foreground, so that a hand-over shows as a change. A program that
// has just started may still be activating its own window and win over a single request.
bool InFront(HWND window) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    WaitFor([&] {
      if (GetForegroundWindow() != window) SetForegroundWindow(window);
      return GetForegroundWindow() == window;
    });
    Pause(300ms);
    if (GetForegroundWindow() == window) return true;
  }
  return false;
}

TEST(StartupE2E, SquattedBlockStartsTheFirstCopyWhichTheNextStartFinds) {
  HelperWindows bystander({kBeta});
  struct Case {
    const char* name;
    DWORD size;  // 0: the name is held by a mutex instead
    const char* squatterClass;  // a hidden window of another program whose handle the block holds
    const char* squatterTitle;
  };
  const Case cases[] = {
      {"garbage", kBlockSize, nullptr, nullptr},
      {"an unrelated window", kBlockSize, "GyrHelperA", "Helper Alpha"},
      {"a main window titled otherwise", kBlockSize, "TMainForm", "Another program"},
      {"a block too small for the layout", 16, nullptr, nullptr},
      {"a mutex by the block's name", 0, nullptr, nullptr},
  };
  // A failed assertion ends one case only.
  auto run = [&](const Case& c) {
    std::optional<SquattedBlock> block;
    unique_handle mutex;
    if (c.size > 0) {
      block.emplace(c.size);
      ASSERT_TRUE(block->Ready()) << "a copy of Gyrandel holds the block";
      block->Fill(0x5A);
    } else {
      mutex.reset(CreateMutexA(nullptr, FALSE, "GYRANDELDATA"));
      ASSERT_TRUE(mutex && GetLastError() != ERROR_ALREADY_EXISTS);
    }
    std::optional<HelperWindows> squatter;
    HWND squatterWindow = nullptr;
    if (c.squatterClass) {
      squatter.emplace(std::vector<HelperSpec>{{c.squatterClass, c.squatterTitle}});
      squatterWindow = (*squatter)[0];
      ASSERT_TRUE(Hide(squatterWindow));
      block->SetHandle(squatterWindow);
    }
    ASSERT_TRUE(InFront(bystander[0]));

    Gyrandel g;
    ASSERT_TRUE(g.Proc().Running()) << "ended instead of starting";
    HWND main = FindTopLevel(g.Pid(), "TMainForm", "Gyrandel", true);
    ASSERT_NE(main, nullptr) << "no main window of its own";
    if (c.size >= kBlockSize) {
      EXPECT_EQ(block->Word(0), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(main)))
          << "did not publish its own handle";
    }
    if (squatterWindow) {
      EXPECT_FALSE(IsWindowVisible(squatterWindow)) << "showed the other program's window";
      EXPECT_NE(GetForegroundWindow(), squatterWindow);
    }

    // The next start hands over to it.
    ASSERT_TRUE(InFront(bystander[0]));
    Process second = Process::Start(g.ExePath(), "", g.Folder());
    const auto code = second.WaitExit();
    ASSERT_TRUE(code.has_value()) << "the second copy did not end";
    EXPECT_EQ(*code, 0u);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, 1500ms));
    EXPECT_TRUE(g.Proc().Running());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c);
  }
}

// A first copy publishes its handle before it sets its caption; a copy that starts before either
// waits for both, then hands over.
TEST(StartupE2E, SecondCopyWaitsForTheFirstToPublishItsTitledMainWindow) {
  HelperWindows first({{"TMainForm", ""}, kBeta});
  HWND firstMain = first[0];
  ASSERT_TRUE(InFront(first[1]));
  SquattedBlock block(kBlockSize);
  ASSERT_TRUE(block.Ready()) << "a copy of Gyrandel holds the block";

  LaunchOptions options;
  options.waitForMainWindow = false;
  Gyrandel second(options);
  Pause(1000ms);
  ASSERT_TRUE(second.Proc().Running()) << "ended before the first copy published";
  block.SetHandle(firstMain);
  Pause(500ms);
  ASSERT_TRUE(second.Proc().Running()) << "trusted a main window without its title";
  SetWindowTextA(firstMain, "Gyrandel");

  bool ownWindow = false;
  const bool ended = WaitFor([&] {
    ownWindow = ownWindow || FindTopLevel(second.Pid(), "TMainForm", nullptr, false) != nullptr;
    return !second.Proc().Running();
  });
  ASSERT_TRUE(ended) << "the second copy did not end";
  EXPECT_EQ(second.Proc().WaitExit(0ms), 0u);
  EXPECT_FALSE(ownWindow) << "the second copy opened a main window";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == firstMain; }, 1500ms));
}

}  // namespace
}  // namespace gyrandel::driver
