#pragma once
// Begin Rotation as the e2e programs press it, with the checks that it took.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

// Sets the seconds through the field that the way into the tray reads, checks only `windows`
// and begins rotation.
inline void BeginRotation(Gyrandel& g, const std::vector<HWND>& windows, const std::string& seconds) {
  ASSERT_TRUE(g.WaitListed(windows));
  g.CheckOnly(windows);
  HWND edit = g.SecondsEdit();
  ASSERT_NE(edit, nullptr);
  SetText(edit, seconds);
  HWND begin = g.Button("&Begin Rotation");
  ASSERT_NE(begin, nullptr);
  Click(begin);
  ASSERT_TRUE(WaitFor([&] { return !g.MainVisible(); })) << "Begin Rotation left the window shown";
}

}  // namespace gyrandel::driver
