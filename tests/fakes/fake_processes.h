#pragma once
// Scripted processes for tests: what each process id answers, and how often its path was read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/process_queries.h"

namespace gyrandel::fakes {

struct FakeProcess {
  std::uint64_t creationTime = 1;
  std::optional<std::string> imagePath;  // nothing: the path cannot be read
  std::optional<IntegrityLevel> integrity;
};

inline constexpr IntegrityLevel kMediumIntegrity = 0x2000;
inline constexpr IntegrityLevel kHighIntegrity = 0x3000;

class FakeProcesses final : public ProcessQueries {
 public:
  std::map<std::uint32_t, FakeProcess> processes;  // absent: ended or not to be opened
  std::optional<IntegrityLevel> ownIntegrity = kMediumIntegrity;
  int pathReads = 0;

  std::optional<std::uint64_t> CreationTime(std::uint32_t processId) override {
    const auto found = processes.find(processId);
    if (found == processes.end()) return std::nullopt;
    return found->second.creationTime;
  }
  std::optional<std::string> ImagePath(std::uint32_t processId) override {
    ++pathReads;
    const auto found = processes.find(processId);
    if (found == processes.end()) return std::nullopt;
    return found->second.imagePath;
  }
  std::optional<IntegrityLevel> Integrity(std::uint32_t processId) override {
    const auto found = processes.find(processId);
    if (found == processes.end()) return std::nullopt;
    return found->second.integrity;
  }
  std::optional<IntegrityLevel> OwnIntegrity() override { return ownIntegrity; }
};

}  // namespace gyrandel::fakes
