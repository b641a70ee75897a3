#pragma once
// A line on the standard output of a windowed program: where a script redirected it (a file, a
// pipe), else the console of the program that started this one, if any.
#include <string>

namespace gyrandel {

// `line` is UTF-8; a console gets it as text, a file or pipe as UTF-8 bytes, with CR LF after it.
// Nothing happens when there is no standard output.
void WriteOutputLine(const std::string& line);

}  // namespace gyrandel
