#pragma once
// The core's process questions over the process object: opened with the least access that
// answers them (PROCESS_QUERY_LIMITED_INFORMATION), so that other users' and elevated processes
// can be read too where the system allows it.
#include "core/process_queries.h"

namespace gyrandel {

class Win32ProcessQueries final : public ProcessQueries {
 public:
  std::optional<std::uint64_t> CreationTime(std::uint32_t processId) override;
  // QueryFullProcessImageNameW, converted to UTF-8.
  std::optional<std::string> ImagePath(std::uint32_t processId) override;
  std::optional<IntegrityLevel> Integrity(std::uint32_t processId) override;
  std::optional<IntegrityLevel> OwnIntegrity() override;
};

}  // namespace gyrandel
