#pragma once
// How a later copy finds the first one: through the handle that copy published in the shared
// block, trusted only once it names a live main window of ours. A block that another program
// created, or one left behind, may hold anything. Every call to the first copy is bounded: it
// may have stopped responding.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/command_line.h"
#include "core/later_start.h"
#include "core/start_request.h"
#include "ui/main_window_identity.h"

namespace gyrandel {

// A live window of the main window's class with the program's title. The title is read without
// sending the window a message: it may belong to a program that has stopped responding.
bool IsMainWindowOfOurs(HWND window);
// What the handle word names, read the same way.
Published Classify(HWND window);

struct FirstCopySearch {
  LaterStart action = LaterStart::StartAsFirst;
  HWND window = nullptr;  // for HandOver
};

// Polls `published` (the block's handle word) until it names a main window of ours or the wait
// decides otherwise (core/later_start.h) within `limitMs`. Garbage ends the wait at once.
FirstCopySearch WaitForFirstCopy(const std::function<std::uint32_t()>& published, DWORD limitMs,
                                 DWORD pollMs = 50);

// Whether the window's thread answers a message within `limitMs` (at once false when the system
// already counts it hung).
bool Responds(HWND window, DWORD limitMs);

// The hand-over: shows the first copy's main window if it is hidden and brings it forward,
// without waiting for the window's thread.
void ActivateFirstCopy(HWND window);

// Hands `request` to the first copy's main window; false when the window did not take it within
// `limitMs` (or at once, when it has stopped responding).
bool SendStartRequest(HWND window, const StartRequest& request, DWORD limitMs);

// Hands an answered request (/pause, /resume, /next, /status) to the first copy and waits for its
// answer; nullopt when none came within `limitMs` in all.
std::optional<StartReply> AskFirstCopy(HWND window, StartRequest::Kind kind, DWORD limitMs);

// What /close ends with.
enum class CloseOutcome { Closed, NotInTime };

// Asks the first copy to close and waits up to `limitMs` for its process to end.
CloseOutcome CloseFirstCopy(HWND window, DWORD limitMs);

}  // namespace gyrandel
