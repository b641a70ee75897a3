#pragma once
// One inventory pass: every top-level window sorted into a counter or a window line
// ("<handle>\t<class>\t<title>").
#include <cstdint>
#include <string>
#include <vector>

#include "core/excluded_class_index.h"
#include "core/window_system.h"

namespace gyrandel {

struct InventoryCounters {
  std::int32_t child = 0;
  std::int32_t hidden = 0;
  std::int32_t processed = 0;
  std::int32_t untitled = 0;
  std::int32_t minimized = 0;
  std::int32_t classExcluded = 0;
};

// What a pass reads, afresh for every window.
struct InventoryInputs {
  WindowHandle mainWindow = 0;
  WindowHandle applicationWindow = 0;  // the hidden owner window
  WindowHandle idleWindow = 0;         // 0 while the idle notice does not exist
  // Every window of this process (dialogs, message boxes, the help window) stays out; 0: unknown.
  std::uint32_t ownProcessId = 0;
  bool excludeMinimized = true;
  ExcludedClassIndex* excludedClasses = nullptr;  // may be null
};

class WindowInventory {
 public:
  // Clears the lines and counters, then classifies every window in enumeration order.
  void Take(WindowSystem& system, const InventoryInputs& inputs);

  const std::vector<std::string>& WindowLines() const { return lines_; }
  const InventoryCounters& Counters() const { return counters_; }

 private:
  void EnumWindowCallback(WindowSystem& system, const InventoryInputs& inputs, WindowHandle w);

  std::vector<std::string> lines_;
  InventoryCounters counters_;
};

// "37 windows processed"
std::string ProcessedCaption(const InventoryCounters& counters);

// The detail report's text for the last pass (processed + 1 in its first line).
std::string DetailReport(const InventoryCounters& counters, std::size_t lineCount);

}  // namespace gyrandel
