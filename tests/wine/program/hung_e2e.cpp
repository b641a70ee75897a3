// The rotation beside windows that stop answering or sit idle for long: every other checked window
// keeps getting its turn, and Gyrandel's own window keeps answering. Also: no window of Gyrandel's
// own process is ever listed or brought forward.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tests/wine/driver/stalling_windows.h"
#include "tests/wine/program/begin_rotation.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

std::vector<HWND> Joined(std::vector<HWND> a, const std::vector<HWND>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The foreground's turns among `windows`: each change to one of them, in order.
std::vector<ForegroundChange> Turns(const std::vector<ForegroundChange>& changes,
                                    const std::vector<HWND>& windows) {
  std::vector<ForegroundChange> turns;
  for (const auto& c : changes) {
    if (Contains(windows, c.window) && (turns.empty() || turns.back().window != c.window)) {
      turns.push_back(c);
    }
  }
  return turns;
}

// Read without a message, which a stalled or idle window must not get.
std::string Name(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text[0] != 0 ? text : "(" + ClassName(window) + ")";
}

std::string Describe(const std::vector<ForegroundChange>& changes) {
  std::string text;
  const auto start = changes.empty() ? Clock::now() : changes.front().at;
  for (const auto& c : changes) {
    text += Name(c.window) + " [" + ClassName(c.window) + "] @" +
            std::to_string(std::chrono::duration_cast<Millis>(c.at - start).count()) + "ms; ";
  }
  return text;
}

TEST(HungE2E, WindowsThatStopAnsweringNeverStopTheOthersTurns) {
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  StallingWindows stalling({{"GyrHungStart", "Helper Hung From The Start", Stall::FromStart},
                            {"GyrHungTurn", "Helper Hangs After Its Turn", Stall::AfterTurn}});
  HWND hungFromStart = stalling[0];
  HWND hangsAfterTurn = stalling[1];
  KeyRecorder keys;
  Gyrandel g;
  ASSERT_TRUE(WaitFor([&] { return IsHungAppWindow(hungFromStart) != FALSE; }, 10s))
      << "the helper window did not hang";
  const std::vector<HWND> checked = Joined(helpers.Windows(), stalling.Windows());
  // The main window out of the foreground first: hidden while active, it hands the activation
  // to the window next in z-order, which may be the one that hangs after its turn (the stalling
  // threads race to create their windows). Armed then, it would hang before a turn of its own.
  ASSERT_TRUE(WaitFor([&] {
    if (GetForegroundWindow() != helpers[0]) SetForegroundWindow(helpers[0]);
    return GetForegroundWindow() == helpers[0];
  }));
  BeginRotation(g, checked, "2");
  stalling.Arm(1);
  // The first turn may start with Alt+Esc, from a foreground that is not listed.
  ASSERT_TRUE(WaitFor([&] { return Contains(checked, GetForegroundWindow()); }, 3s));
  Pause(300ms);
  keys.Clear();

  // Until the window that hangs has had its turn and every other window two more after it.
  const auto changes = WatchForeground(30s, [&](const auto& seen) {
    const auto turns = Turns(seen, Joined(helpers.Windows(), {hangsAfterTurn}));
    const auto hung = std::find_if(turns.begin(), turns.end(),
                                   [&](const auto& t) { return t.window == hangsAfterTurn; });
    if (hung == turns.end()) return false;
    return std::all_of(helpers.Windows().begin(), helpers.Windows().end(), [&](HWND w) {
      return std::count_if(hung, turns.end(), [&](const auto& t) { return t.window == w; }) >= 2;
    });
  });
  const auto turns = Turns(changes, Joined(helpers.Windows(), {hangsAfterTurn}));
  const auto hung = std::find_if(turns.begin(), turns.end(),
                                 [&](const auto& t) { return t.window == hangsAfterTurn; });
  ASSERT_NE(hung, turns.end()) << "the window that hangs after its turn never had one: "
                               << Describe(changes);
  for (HWND w : helpers.Windows()) {
    EXPECT_GE(std::count_if(hung, turns.end(), [&](const auto& t) { return t.window == w; }), 2)
        << Name(w) << " lost its turns: " << Describe(changes);
  }
  for (const auto& c : changes) {
    EXPECT_NE(c.window, hungFromStart) << "a window hung from the start was brought forward";
  }
  // Passed over, not pushed back: the foreground was always listed, so no Alt+Esc was due.
  EXPECT_EQ(CountAltEscape(keys.Events()), 0) << testing::PrintToString(keys.Events());
}

// Three windows of one thread that waits in GetMessage and gets no other message: a show wakes
// that thread, and a question asked right after it may take the thread for hung.
TEST(HungE2E, IdleWindowsKeepRotatingAtALongInterval) {
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  Gyrandel g;
  BeginRotation(g, helpers.Windows(), "7");
  const auto changes = WatchForeground(26s, [&](const auto& seen) {
    return Turns(seen, helpers.Windows()).size() >= 4;
  });
  const auto turns = Turns(changes, helpers.Windows());
  ASSERT_GE(turns.size(), 4u) << "fewer than three switches after the first: " << Describe(changes);
  for (size_t i = 2; i < turns.size(); ++i) {
    EXPECT_GE(std::chrono::duration_cast<Millis>(turns[i].at - turns[i - 1].at).count(), 6000)
        << Describe(changes);
  }
}

// One round trip of WM_NULL to the window, in milliseconds; -1 when it went unanswered.
long long PingMs(HWND window) {
  const auto start = Clock::now();
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result)) return -1;
  return std::chrono::duration_cast<Millis>(Clock::now() - start).count();
}

TEST(HungE2E, MainWindowKeepsAnsweringWhileAWindowStopsRightBeforeItsTurn) {
  HelperWindows helpers({kAlpha, kBeta});
  StallingWindows stalling({{"GyrStall", "Helper Stalls Before Its Turn", Stall::OnRequest}});
  HWND stall = stalling[0];
  Gyrandel g(WithSettings("classnames=0\r\nexcludeminimized=no\r\nseconds=2\r\n"));
  const std::vector<HWND> windows = Joined(helpers.Windows(), {stall});
  BeginRotation(g, windows, "2");
  const auto rows = g.Rows();
  ASSERT_GE(RowOf(rows, stall), 0);
  // The checked window whose turn comes right before the stalling one's.
  std::vector<HWND> ordered = windows;
  std::sort(ordered.begin(), ordered.end(),
            [&](HWND a, HWND b) { return RowOf(rows, a) < RowOf(rows, b); });
  const size_t at = std::find(ordered.begin(), ordered.end(), stall) - ordered.begin();
  HWND before = ordered[(at + ordered.size() - 1) % ordered.size()];
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == before; }, 8s));
  stalling.StallFor(0, 9s, true);

  // Through the stalled window's turn and the turns after it, until it pumps again.
  long long slowest = 0;
  int unanswered = 0;
  std::vector<ForegroundChange> seen;
  const auto start = Clock::now();
  while (Clock::now() - start < 9s) {
    const long long ms = PingMs(g.Main());
    if (ms < 0) ++unanswered;
    slowest = std::max(slowest, ms);
    HWND f = GetForegroundWindow();
    if (seen.empty() || seen.back().window != f) seen.push_back({f, Clock::now()});
    Pause(30ms);
  }
  EXPECT_EQ(unanswered, 0) << "the main window did not answer within 200 ms";
  EXPECT_LE(slowest, 200);
  // A tick that waited on the stalled thread would answer sent messages all the same (a thread
  // waiting in SendMessage takes them), but the foreground would stop moving. It moves on every
  // tick, also at the stalled window's turn (to whatever window Wine then activates).
  EXPECT_GE(seen.size(), 4u) << Describe(seen);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LE(std::chrono::duration_cast<Millis>(seen[i].at - seen[i - 1].at).count(), 3500)
        << Describe(seen);
  }
  const auto turns = Turns(seen, windows);
  for (HWND w : helpers.Windows()) {
    EXPECT_TRUE(std::any_of(turns.begin(), turns.end(), [&](const auto& t) { return t.window == w; }))
        << Name(w);
  }
}

bool ListsOwnWindow(Gyrandel& g) {
  const auto rows = g.Rows();
  return std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
    HWND w = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoul(row[0])));
    return WindowProcess(w) == g.Pid();
  });
}

// Gyrandel's own boxes are neither listed nor rotated: its detail report, open while it rotates
// (which holds the rotation until it closes), and the error box of an empty seconds field.
TEST(HungE2E, OwnWindowsAreNeverListedNorBroughtForward) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g;
  BeginRotation(g, helpers.Windows(), "2");
  HWND label = g.ProcessedLabel();
  ASSERT_NE(label, nullptr);
  ClickLabel(label);
  const auto report = WaitMessageBox(g.Pid());
  ASSERT_TRUE(report.has_value()) << "no detail report";

  // The box takes the foreground as it opens and keeps it: no turn while it is open.
  const auto held = WatchForeground(5s, nullptr);
  EXPECT_EQ(Turns(held, helpers.Windows()).size(), 0u) << Describe(held);
  EXPECT_EQ(WindowProcess(GetForegroundWindow()), g.Pid()) << "the box lost the foreground";
  EXPECT_FALSE(ListsOwnWindow(g));
  ASSERT_TRUE(Answer(*report, IDOK));
  // Closed, the rotation goes on; once a turn has moved on, no window of ours comes forward.
  const auto changes = WatchForeground(5s, nullptr);
  EXPECT_GE(Turns(changes, helpers.Windows()).size(), 2u) << Describe(changes);
  const auto firstTurn = std::find_if(changes.begin(), changes.end(), [&](const auto& c) {
    return Contains(helpers.Windows(), c.window);
  });
  for (auto c = firstTurn; c != changes.end(); ++c) {
    EXPECT_NE(WindowProcess(c->window), g.Pid()) << "own window in front: " << Describe(changes);
  }

  PostTrayClick(g.Main(), WM_LBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return g.MainVisible(); }));
  SetText(g.SecondsEdit(), "");
  Click(g.Button("&Begin Rotation"));
  const auto error = WaitMessageBox(g.Pid());
  ASSERT_TRUE(error.has_value()) << "no error box";
  // Ticks go on while the box is open (a new title shows that a pass ran); none lists it.
  SetWindowTextA(helpers[0], "Retitled while the box is open");
  EXPECT_TRUE(WaitFor([&] {
    const auto rows = g.Rows();
    const int row = RowOf(rows, helpers[0]);
    return row >= 0 && rows[row][2] == "Retitled while the box is open";
  }));
  EXPECT_FALSE(ListsOwnWindow(g));
  EXPECT_TRUE(Answer(*error, IDOK));
}

}  // namespace
}  // namespace gyrandel::driver
