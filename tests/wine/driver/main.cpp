// Entry of every Wine test program: the same exe doubles as the helper-windows process, so the
// tests need no second program to find.
#include <gtest/gtest.h>

#include "tests/wine/driver/driver.h"
#include "tests/wine/driver/handing_window.h"
#include "tests/wine/driver/stalling_windows.h"

int main(int argc, char** argv) {
  if (auto code = gyrandel::driver::RunHelperMode(argc, argv)) return *code;
  if (auto code = gyrandel::driver::RunStallingMode(argc, argv)) return *code;
  if (auto code = gyrandel::driver::RunHandingMode(argc, argv)) return *code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
