#pragma once
// What a later start makes of the handle that the shared block holds. A copy that is starting
// has published nothing yet (zero) or a main window without its caption; anything else that is
// not a main window of ours is garbage, and waiting for it would only delay the start.
#include <cstdint>

namespace gyrandel {

enum class Published {
  Nothing,      // zero: a copy may be starting
  NoWindow,     // not a window (garbage, a closed window)
  OtherWindow,  // a window of another class, or of the main window's class with another caption
  Starting,     // a window of the main window's class without a caption: ours, still starting
  Ready,        // a main window of ours
};

enum class LaterStart {
  Wait,          // look again
  HandOver,      // the first copy is there: hand the start to it
  StartAsFirst,  // no copy of ours is there (a command finds none running)
  NoAnswer,      // a copy of ours is there but did not become ready within the limit
};

// After `waitedMs` of the wait's `limitMs`.
LaterStart OnPublished(Published seen, std::uint64_t waitedMs, std::uint64_t limitMs);

}  // namespace gyrandel
