#pragma once
// Layout numbers are 96-DPI pixels; this is the one place they are scaled.

#include <windows.h>

namespace gyrandel::toolkit {

constexpr int kDesignDpi = 96;

// The window's DPI: GetDpiForWindow where the system has it (Windows 10 1607 and later), otherwise
// the screen's LOGPIXELSY.
int DpiForWindow(HWND window);

// The DPI of the screen, for windows not created yet.
int SystemDpi();

inline int ScaleForDpi(int designPixels, int dpi) { return MulDiv(designPixels, dpi, kDesignDpi); }

}  // namespace gyrandel::toolkit
