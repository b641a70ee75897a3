#include "core/program_names.h"

#include <algorithm>
#include <optional>

namespace gyrandel {

std::string_view FileNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

ProgramNames::ProgramNames(ProcessQueries& processes, std::size_t capacity)
    : processes_(processes), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::string ProgramNames::Of(std::uint32_t processId) {
  if (processId == 0) return {};
  // Asked every time: a process id of an ended process names the next one to get it.
  const std::optional<std::uint64_t> started = processes_.CreationTime(processId);
  if (!started) return {};
  const auto found = names_.find(processId);
  if (found != names_.end() && found->second.creationTime == *started) return found->second.name;

  ++pathReads_;
  const std::optional<std::string> path = processes_.ImagePath(processId);
  std::string name(path ? FileNameOf(*path) : std::string_view{});
  if (found != names_.end()) {
    found->second = {*started, name};
    return name;
  }
  if (names_.size() >= capacity_) {
    names_.erase(order_.front());
    order_.pop_front();
  }
  names_.emplace(processId, Entry{*started, name});
  order_.push_back(processId);
  return name;
}

}  // namespace gyrandel
