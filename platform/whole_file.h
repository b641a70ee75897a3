#pragma once
// Whole files with the kernel's own calls (without the iostream and locale machinery of the C++
// runtime, most of the exe's size): one reader and one safe writer for every file the program
// reads or writes whole. Paths are UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace gyrandel::platform {

struct WholeFileOptions {
  std::size_t maxBytes = 0;
  // A file over maxBytes: its first maxBytes (Cut), or no read at all, ERROR_FILE_TOO_LARGE (Fail).
  enum class OverLimit { Cut, Fail } overLimit = OverLimit::Cut;
  // The open fails (ERROR_SHARING_VIOLATION) while another program has the file open for
  // writing: it may be half written. Otherwise a file others hold open, even for writing (an
  // editor saving the help), is read anyway.
  bool denyWriters = false;
};

struct WholeFile {
  std::optional<std::string> bytes;  // nullopt when the file could not be opened or read
  std::uint64_t writeTime = 0;       // the file's last-write time and size as opened
  std::uint64_t size = 0;
  unsigned long lastError = 0;  // without bytes: GetLastError() of the failing call
};

WholeFile ReadWholeFile(const std::string& path, const WholeFileOptions& options);

// The first maxBytes bytes of the file (all of it when shorter); nullopt when it cannot be
// opened or read.
inline std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  return ReadWholeFile(path, {maxBytes}).bytes;
}

// The path a file's links and junctions lead to, as the system names it (a "\\?\" path); the
// path itself when it does not exist or the system cannot tell.
std::string FinalPathOf(const std::string& path);

// Writes bytes to a temporary file beside the final target of `path` (a link's target, so a
// link stays a link), created afresh (replacing a leftover of an interrupted save), flushes it and
// moves it over the target. On failure the target keeps its old contents, the temporary file is
// removed if this call created it, and lastError is GetLastError() of the failing call. A
// read-only target fails with ERROR_ACCESS_DENIED, as writing it in place would.
bool WriteFileSafely(const std::string& path, const std::string& bytes, unsigned long& lastError);

}  // namespace gyrandel::platform
