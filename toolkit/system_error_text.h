#pragma once

#include <windows.h>

#include <string>

namespace gyrandel::toolkit {

// The system's message text for an error code, in the user's language, as UTF-8, without the
// trailing line break FormatMessage adds; empty when the system has none. The one source of an
// error's words: boxes, the log and SystemFailure's what() all take them from here.
std::string SystemErrorText(DWORD code);

}  // namespace gyrandel::toolkit
