#pragma once
// Small pieces the end-to-end programs share.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/wine/driver/driver.h"

namespace gyrandel::driver {

inline const HelperSpec kAlpha{"GyrHelperA", "Helper Alpha"};
inline const HelperSpec kBeta{"GyrHelperB", "Helper Beta"};
inline const HelperSpec kGamma{"GyrHelperC", "Helper Gamma"};

inline bool Contains(const std::vector<HWND>& windows, HWND w) {
  return std::find(windows.begin(), windows.end(), w) != windows.end();
}

// The row of window `w` in rows of {handle, class, title}; -1 when it is not listed.
inline int RowOf(const std::vector<std::vector<std::string>>& rows, HWND w) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][0] == HandleText(w)) return static_cast<int>(i);
  }
  return -1;
}

inline bool Listed(Gyrandel& g, HWND w) { return RowOf(g.Rows(), w) >= 0; }

inline LaunchOptions WithSettings(const std::string& settings) {
  LaunchOptions options;
  options.settings = settings;
  return options;
}

// Enter in a field, as the keyboard delivers it to the field's key-press handler.
inline void Enter(HWND edit, const std::string& text) {
  SetText(edit, text);
  TypeChars(edit, "\r");
}

// Milliseconds between two passes of the list, seen as a window's new title reaching its row: a
// first title change is waited for, so that the watch starts right after a pass, then a second.
inline long long PassGap(Gyrandel& g, HWND helper) {
  static int mark = 0;
  auto list = g.WindowList();
  if (!list) return -1;
  auto shows = [&](const std::string& title) {
    return [&list, helper, title] {
      for (const auto& row : list->Rows(4)) {
        if (row[1] == HandleText(helper)) return row[3] == title;
      }
      return false;
    };
  };
  const std::string first = "pass mark " + std::to_string(++mark);
  SetWindowTextA(helper, first.c_str());
  if (!WaitFor(shows(first), 10s)) return -1;
  const auto start = Clock::now();
  const std::string second = "pass mark " + std::to_string(++mark);
  SetWindowTextA(helper, second.c_str());
  if (!WaitFor(shows(second), 10s)) return -1;
  return std::chrono::duration_cast<Millis>(Clock::now() - start).count();
}

}  // namespace gyrandel::driver
