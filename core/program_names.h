#pragma once
// Program names of processes (the executable's file name without folder), each read once per
// process: a window list of thousands of windows belongs to a few dozen processes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "core/process_queries.h"

namespace gyrandel {

// The part of a path after its last folder separator.
std::string_view FileNameOf(std::string_view path);

class ProgramNames {
 public:
  // At most `capacity` processes are remembered; beyond it the longest remembered goes first.
  explicit ProgramNames(ProcessQueries& processes, std::size_t capacity = 1024);

  // Empty when the process cannot be read (ended, or not ours to open).
  std::string Of(std::uint32_t processId);

  // How often an executable's path was read: the figure that shows the cache at work.
  std::uint64_t PathReads() const { return pathReads_; }
  std::size_t Remembered() const { return names_.size(); }

 private:
  struct Entry {
    std::uint64_t creationTime = 0;
    std::string name;
  };

  ProcessQueries& processes_;
  std::size_t capacity_;
  std::map<std::uint32_t, Entry> names_;
  std::deque<std::uint32_t> order_;  // process ids in the order they were remembered
  std::uint64_t pathReads_ = 0;
};

}  // namespace gyrandel
