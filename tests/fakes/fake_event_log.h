#pragma once
// An event log that keeps its lines in memory, and a log file store in memory that can be told to
// fail.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/event_log.h"
#include "core/file_log.h"

namespace gyrandel::fakes {

struct LoggedEvent {
  std::string event;
  std::string details;
  friend bool operator==(const LoggedEvent&, const LoggedEvent&) = default;
  friend std::ostream& operator<<(std::ostream& out, const LoggedEvent& e) {
    return out << '"' << e.event << "\" \"" << e.details << '"';
  }
};

class FakeEventLog final : public EventLog {
 public:
  std::vector<LoggedEvent> events;
  void Record(std::string_view event, std::string_view details) override {
    events.push_back({std::string(event), std::string(details)});
  }
};

class FakeLogStore final : public LogStore {
 public:
  std::optional<std::string> file;  // nullopt: there is no file
  std::optional<std::string> old;   // the rolled-over file
  bool appendFails = false;
  // A failing append still writes this many bytes of its line first, as a full disk does.
  std::size_t partOfAFailedAppend = 0;
  bool rollOverFails = false;
  bool emptyFails = false;
  bool sizeFails = false;
  int rollOvers = 0;
  int empties = 0;

  std::optional<std::uint64_t> Size() override {
    if (sizeFails || !file) return std::nullopt;
    return file->size();
  }
  bool Append(std::string_view bytes) override {
    if (appendFails) {
      if (partOfAFailedAppend > 0) {
        if (!file) file.emplace();
        file->append(bytes.substr(0, partOfAFailedAppend));
      }
      return false;
    }
    if (!file) file.emplace();
    file->append(bytes);
    return true;
  }
  bool RollOver(std::string& reason) override {
    if (rollOverFails || !file) {
      reason = "Access is denied.";
      return false;
    }
    ++rollOvers;
    old = std::move(file);
    file.reset();
    return true;
  }
  bool Empty() override {
    if (emptyFails || !file) return false;
    ++empties;
    file->clear();
    return true;
  }
};

}  // namespace gyrandel::fakes
