#pragma once
// A whole file read into memory with the kernel's own calls: the help viewer's one file read,
// without the iostream and locale machinery of the C++ runtime (most of the exe's size).
#include <cstddef>
#include <optional>
#include <string>

namespace gyrandel::toolkit {

// The first maxBytes bytes of the file at utf8Path (all of it when shorter); nullopt when it
// cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& utf8Path, std::size_t maxBytes);

}  // namespace gyrandel::toolkit
