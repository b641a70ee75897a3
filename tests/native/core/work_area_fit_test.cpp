#include "core/work_area_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace gyrandel {
namespace {

struct FitCase {
  const char* what;
  FitSize window, work, room, given;
};

TEST(WorkAreaFit, GivesUpWhatTheWindowLacksAndNoMoreThanItsRoom) {
  const FitCase cases[] = {
      // The documented layout at 96 DPI on 1024 x 740: nothing moves.
      {"fits", {694, 480}, {1024, 740}, {180, 183}, {0, 0}},
      {"fits exactly", {1024, 740}, {1024, 740}, {180, 183}, {0, 0}},
      // 144 DPI on 1024 x 740: 14 pixels too wide, tall enough.
      {"too wide", {1038, 717}, {1024, 740}, {18, 274}, {14, 0}},
      {"too tall", {700, 953}, {1024, 740}, {18, 274}, {0, 213}},
      {"both", {1038, 717}, {800, 572}, {400, 274}, {238, 145}},
      // Not room enough: the window gives what it has and stays too large.
      {"short of room", {1384, 953}, {1024, 740}, {32, 180}, {32, 180}},
      {"no room", {1384, 953}, {1024, 740}, {0, 0}, {0, 0}},
      {"room below zero counts as none", {1384, 953}, {1024, 740}, {-5, -1}, {0, 0}},
      // A work area larger than the window never grows it.
      {"larger work area", {500, 400}, {1920, 1040}, {100, 100}, {0, 0}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(ShrinkToFit(c.window, c.work, c.room), c.given) << c.what;
  }
}

TEST(WorkAreaFit, AGroupKeepsItsStayingRowsInsideAndLeftOfTheMovingOnes) {
  struct Case {
    const char* what;
    int groupRight, staticRight;
    std::vector<int> moverLefts;
    int margin, room;
  } const cases[] = {
      // The class list's label at 144 DPI: 397 - 8 - 371.
      {"label near the edge", 397, 371, {}, 8, 18},
      // The window list's labels: the count moves left until it meets the note.
      {"a row that moves", 1021, 522, {855}, 16, 317},
      {"the nearest mover counts", 1021, 522, {900, 700}, 16, 162},
      {"full", 397, 395, {}, 8, 0},
      {"overfull", 397, 420, {}, 8, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroupRoomAcross(c.groupRight, c.staticRight, c.moverLefts, c.margin), c.room)
        << c.what;
  }
}

// Words of fixed widths on lines of 10 pixels, a space 2 wide: wraps as DrawText does.
FitSize Wrapped(const std::vector<int>& words, int width) {
  int lines = 1, line = 0, widest = 0;
  for (int word : words) {
    const int needed = line == 0 ? word : line + 2 + word;
    if (line > 0 && needed > width) {
      ++lines;
      line = word;
    } else {
      line = needed;
    }
    widest = std::max(widest, line);
  }
  return {widest, lines * 10};
}

TEST(WorkAreaFit, AWrappingLabelLetsItsGroupNarrowAsFarAsTheRowAboveGivesUpLines) {
  // "Clear checkmark to include class": 30 + 2 + 60 + 2 + 10 + 2 + 40 + 2 + 30 = 178 on one line.
  const std::vector<int> words{30, 60, 10, 40, 30};
  auto measure = [&](int width) { return Wrapped(words, width); };
  struct Case {
    const char* what;
    int room, width, extraHeight, given;
  } const cases[] = {
      {"no room asked", 0, 178, 0, 0},
      {"on one line it stays", 50, 178, 0, 0},
      {"room enough for all it asks", 20, 200, 0, 20},
      // Two lines: "30 60" (92) over "10 40 30" (84); at 91 it would take three.
      {"one line more", 150, 178, 10, 86},
      // Three lines: "30", "60 10", "40 30", each 72 at most.
      {"two lines more", 150, 178, 20, 106},
      // Never narrower than its widest word.
      {"the widest word", 500, 178, 1000, 118},
      {"no width at all", 10, 0, 1000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapRoom(c.room, c.width, c.extraHeight, measure), c.given) << c.what;
  }
}

}  // namespace
}  // namespace gyrandel
