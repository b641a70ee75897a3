#pragma once
// How a later copy finds the first one: through the handle that copy published in the shared
// block, trusted only once it names a live main window of ours. A block that another program
// created, or one left behind, may hold anything.
#include <windows.h>

#include <cstdint>
#include <functional>

#include "core/command_line.h"
#include "ui/main_window_identity.h"

namespace gyrandel {

// A live window of the main window's class with the program's title. The title is read without
// sending the window a message: it may belong to a program that has stopped responding.
bool IsMainWindowOfOurs(HWND window);

// Polls `published` (the block's handle word) until it names a main window of ours or `limitMs`
// have passed. A first copy publishes its handle before its caption is set, and a copy that is
// still starting has published nothing yet: both are waited for. Answers the window or nullptr.
HWND WaitForFirstCopy(const std::function<std::uint32_t()>& published, DWORD limitMs,
                      DWORD pollMs = 50);

// The hand-over: shows the first copy's main window if it is hidden and brings it forward.
void ActivateFirstCopy(HWND window);

// Hands `request` to the first copy's main window; false when the window did not take it within
// `limitMs` (or at once, when it has stopped responding).
bool SendStartRequest(HWND window, const StartRequest& request, DWORD limitMs);

// What /close ends with.
enum class CloseOutcome { Closed, NotInTime };

// Asks the first copy to close and waits up to `limitMs` for its process to end.
CloseOutcome CloseFirstCopy(HWND window, DWORD limitMs);

}  // namespace gyrandel
