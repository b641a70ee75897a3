#include "core/later_start.h"

namespace gyrandel {

LaterStart OnPublished(Published seen, std::uint64_t waitedMs, std::uint64_t limitMs) {
  const bool timeLeft = waitedMs < limitMs;
  switch (seen) {
    case Published::Ready:
      return LaterStart::HandOver;
    case Published::NoWindow:
    case Published::OtherWindow:
      return LaterStart::StartAsFirst;
    case Published::Nothing:
      // Nobody published in time: a copy that died before it could, or a block held open by
      // another later start.
      return timeLeft ? LaterStart::Wait : LaterStart::StartAsFirst;
    case Published::Starting:
      // A live copy of ours: never a second one beside it.
      return timeLeft ? LaterStart::Wait : LaterStart::NoAnswer;
  }
  return LaterStart::StartAsFirst;
}

}  // namespace gyrandel
