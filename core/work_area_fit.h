#pragma once
// How a window larger than the work area of its monitor fits it: one row of its layout (a list)
// gives up what the window lacks, down to a minimum, and the rows below and right of it close
// up. Plain arithmetic on pixels; the forms measure and place.

#include <functional>
#include <vector>

namespace gyrandel {

struct FitSize {
  int across = 0;
  int down = 0;
  bool operator==(const FitSize&) const = default;
};

// What the window gives up: what it lacks of the work area, no more than `room` (what its
// shrinking row and the rows that follow it can give). A window that fits gives up nothing, so
// its layout stays as it is.
FitSize ShrinkToFit(FitSize window, FitSize workArea, FitSize room);

// The room a group box gives up across when it narrows with the shrinking row: the rows in it
// that stay where they are keep `margin` inside its right edge, and keep `margin` left of the
// rows in it that move left with its edge (`moverLefts`, where they are before any move). None
// when those rows already fill it.
int GroupRoomAcross(int groupRight, int staticRight, const std::vector<int>& moverLefts,
                    int margin);

// How far a group box may narrow past a label in it whose text wraps: the most of `room` that
// leaves the label a width (out of `width`, what it has before) at which its text, wrapped by
// `wrapped`, is no wider than that width and no more than `extraHeight` taller than on one line
// (what the row above it can give up). `wrapped(w)` measures the text wrapped at width w.
int WrapRoom(int room, int width, int extraHeight, const std::function<FitSize(int)>& wrapped);

}  // namespace gyrandel
