#pragma once
// The main window's class and title: the window sets them, and a later copy finds the first one
// by them (app/first_copy.h), so both read them from here.

namespace gyrandel {

inline constexpr char kMainWindowClass[] = "TMainForm";
inline constexpr char kMainWindowTitle[] = "Gyrandel";

}  // namespace gyrandel
