#pragma once
// The running copy's answer to a later copy's /pause, /resume, /next or /status.
#include <windows.h>

#include <cstdint>

#include "core/start_request.h"

namespace gyrandel {

// Sends `reply` to the later copy's reply window, whose handle came in the request: only a window
// of the reply class gets it, and the send waits at most `limitMs`. False when it was not taken.
bool SendStartReply(std::uint32_t replyWindow, const StartReply& reply, DWORD limitMs);

}  // namespace gyrandel
