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

}  // namespace gyrandel
