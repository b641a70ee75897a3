#include "core/work_area_fit.h"

#include <algorithm>

namespace gyrandel {

namespace {

int Give(int window, int work, int room) { return std::clamp(window - work, 0, std::max(room, 0)); }

}  // namespace

FitSize ShrinkToFit(FitSize window, FitSize workArea, FitSize room) {
  return {Give(window.across, workArea.across, room.across),
          Give(window.down, workArea.down, room.down)};
}

int GroupRoomAcross(int groupRight, int staticRight, const std::vector<int>& moverLefts,
                    int margin) {
  int room = groupRight - margin - staticRight;
  for (int left : moverLefts) room = std::min(room, left - margin - staticRight);
  return std::max(room, 0);
}

int WrapRoom(int room, int width, int extraHeight, const std::function<FitSize(int)>& wrapped) {
  const int oneLine = wrapped(1 << 20).down;
  auto fits = [&](int given) {
    const int left = width - given;
    if (left <= 0) return false;
    const FitSize text = wrapped(left);
    return text.across <= left && text.down - oneLine <= extraHeight;
  };
  // Narrower only ever wraps onto more lines: the largest room that fits, by halves.
  int low = 0;
  int high = std::max(room, 0);
  if (fits(high)) return high;
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

}  // namespace gyrandel
