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

}  // namespace gyrandel::driver
