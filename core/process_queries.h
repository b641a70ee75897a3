#pragma once
// What the program asks about the process behind a window: when it started, which executable it
// runs and with what rights. The Win32 build answers from the process object
// (desktop/win32_process_queries.h), the tests from a scripted table.
#include <cstdint>
#include <optional>
#include <string>

namespace gyrandel {

// A process token's mandatory integrity level, as its RID (SECURITY_MANDATORY_*_RID).
using IntegrityLevel = std::uint32_t;

class ProcessQueries {
 public:
  virtual ~ProcessQueries() = default;
  // When the process started, in the system's own units; nothing when the process cannot be
  // opened or has ended. With the process id it names one process: ids are handed out again.
  virtual std::optional<std::uint64_t> CreationTime(std::uint32_t processId) = 0;
  // The executable's full path, UTF-8; nothing when it cannot be read.
  virtual std::optional<std::string> ImagePath(std::uint32_t processId) = 0;
  // Nothing when the token cannot be read.
  virtual std::optional<IntegrityLevel> Integrity(std::uint32_t processId) = 0;
  virtual std::optional<IntegrityLevel> OwnIntegrity() = 0;
};

// The process runs with higher rights than ours: our input does not reach its windows. False
// where either level cannot be read.
inline bool HasHigherRights(ProcessQueries& processes, std::uint32_t processId) {
  if (processId == 0) return false;
  const std::optional<IntegrityLevel> ours = processes.OwnIntegrity();
  const std::optional<IntegrityLevel> theirs = processes.Integrity(processId);
  return ours && theirs && *theirs > *ours;
}

}  // namespace gyrandel
