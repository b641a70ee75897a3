#pragma once

#include <windows.h>

#include <string>

namespace gyrandel::toolkit {

// The system's message text for an error code, without the trailing line break FormatMessage adds.
std::string SystemErrorText(DWORD code);

inline std::string LastErrorText() { return SystemErrorText(GetLastError()); }

}  // namespace gyrandel::toolkit
