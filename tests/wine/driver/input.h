#pragma once
// Input as the user makes it: keys and clicks through SendInput, which reach whatever window has
// the foreground and the keyboard focus, with the key states a real keyboard leaves behind.
#include <windows.h>

#include <initializer_list>

namespace gyrandel::driver {

// A key-down or key-up event for SendInput, with the scan code a keyboard would give.
INPUT KeyInput(WORD vk, bool up);

// Presses the keys in order and releases them in reverse order (a chord such as Shift+F10).
void SendKeyChord(std::initializer_list<WORD> keys);

enum class MouseButton { Left, Right };
// Moves the pointer to screen point (x, y), waits until the system reports it there, then clicks.
bool SendClick(int x, int y, MouseButton button);

// The window with the keyboard focus in the thread that owns `window`; nullptr when none.
HWND KeyboardFocus(HWND window);

// The screen rectangle of a client rectangle of `window`.
RECT ClientToScreenRect(HWND window, RECT rect);

}  // namespace gyrandel::driver
