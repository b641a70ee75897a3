#pragma once
// The usage box: a standard message box whose option texts line up in a column, measured in the
// font the box draws with.
#include "core/command_line.h"

namespace gyrandel {

void ShowUsageBox(const CommandLine& line, const char* title);

}  // namespace gyrandel
