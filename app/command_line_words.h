#pragma once
// The words of the program's command line by the system's rules, and its paths made absolute.
#include <string>
#include <vector>

namespace gyrandel {

// The words after the program's own, UTF-8; a quoted word with blanks is one word.
std::vector<std::string> CommandLineWords(const wchar_t* commandLine);

// `path` (UTF-8) made absolute from the current folder; unchanged when the system cannot.
std::string AbsolutePath(const std::string& path);

}  // namespace gyrandel
