// What a later start does with what the shared block holds, as the wait goes on.
#include "core/later_start.h"

#include <gtest/gtest.h>

namespace gyrandel {
namespace {

TEST(LaterStartTest, WaitsOnlyForACopyThatMayStillBeStarting) {
  constexpr std::uint64_t kLimit = 5000;
  struct Case {
    Published seen;
    LaterStart atOnce;
    LaterStart atTheLimit;
  };
  const Case cases[] = {
      {Published::Ready, LaterStart::HandOver, LaterStart::HandOver},
      {Published::NoWindow, LaterStart::StartAsFirst, LaterStart::StartAsFirst},
      {Published::OtherWindow, LaterStart::StartAsFirst, LaterStart::StartAsFirst},
      {Published::Nothing, LaterStart::Wait, LaterStart::StartAsFirst},
      // A live copy of ours that does not get ready: never a second copy beside it.
      {Published::Starting, LaterStart::Wait, LaterStart::NoAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.seen));
    EXPECT_EQ(OnPublished(c.seen, 0, kLimit), c.atOnce);
    EXPECT_EQ(OnPublished(c.seen, kLimit - 1, kLimit), c.atOnce);
    EXPECT_EQ(OnPublished(c.seen, kLimit, kLimit), c.atTheLimit);
    EXPECT_EQ(OnPublished(c.seen, kLimit * 10, kLimit), c.atTheLimit);
  }
}

}  // namespace
}  // namespace gyrandel
