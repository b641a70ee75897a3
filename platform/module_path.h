#pragma once
// Where the running program lives: the settings file, the help file and the desktop shortcut all
// go by it.
#include <string>

namespace gyrandel::platform {

// Paths are UTF-8; the W file functions take them through WideFromUtf8.
// Full path of the running executable; empty when the system cannot tell.
std::string ExecutablePath();

// The directory part of a path with its trailing backslash; ".\" when the path has none.
std::string DirectoryOf(const std::string& path);

// The running executable's directory with its trailing backslash.
std::string ExecutableDirectory();

}  // namespace gyrandel::platform
