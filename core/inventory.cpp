#include "core/inventory.h"

namespace gyrandel {

namespace {
const char kDesktopTitle[] = "Program Manager";
}

void WindowInventory::Take(WindowSystem& system, const InventoryInputs& inputs) {
  lines_.clear();
  counters_ = InventoryCounters{};
  system.EnumWindows([&](WindowHandle w) { EnumWindowCallback(system, inputs, w); });
}

void WindowInventory::EnumWindowCallback(WindowSystem& system, const InventoryInputs& inputs,
                                         WindowHandle w) {
  ++counters_.processed;
  if (w == inputs.mainWindow) return;
  if (w == inputs.applicationWindow) {
    ++counters_.child;
    return;
  }
  // Before the idle notice exists its handle is 0, which no enumerated window has.
  if (inputs.idleWindow != 0 && w == inputs.idleWindow) {
    ++counters_.child;
    return;
  }
  // Decided before the title is read: reading the title of our own window sends it a message.
  if (inputs.ownProcessId != 0 && system.GetWindowProcessId(w) == inputs.ownProcessId) {
    ++counters_.child;
    return;
  }
  if (system.GetParent(w) != 0) {
    ++counters_.child;
    return;
  }
  // A cloaked window is drawn nowhere: bringing it forward would show the user nothing.
  if (!system.IsWindowVisible(w) || system.IsWindowCloaked(w)) {
    ++counters_.hidden;
    return;
  }
  if (inputs.excludeMinimized && system.IsIconic(w)) {
    ++counters_.minimized;
    return;
  }
  std::string title = system.GetWindowTextUtf8(w);
  if (title.empty() || title == kDesktopTitle) {
    ++counters_.untitled;
    return;
  }
  std::string className = system.GetClassNameUtf8(w);
  if (inputs.excludedClasses != nullptr && inputs.excludedClasses->Excludes(className)) {
    ++counters_.classExcluded;
    return;
  }
  std::string line = HandleText(w);
  line += '\t';
  line += className;
  line += '\t';
  line += title;
  lines_.push_back(std::move(line));
}

std::string ProcessedCaption(const InventoryCounters& counters) {
  return std::to_string(counters.processed) + " windows processed";
}

std::string DetailReport(const InventoryCounters& counters, std::size_t lineCount) {
  // The message box showing the report counts itself too ("and this one").
  const std::int64_t shown = std::int64_t{counters.processed} + 1;
  return "Detail of the " + std::to_string(shown) + " windows processed\n" +
         std::to_string(counters.child) + " child, " + std::to_string(counters.hidden) +
         " hidden, " + std::to_string(counters.minimized) + " minimized, " +
         std::to_string(counters.untitled) + " untitled, " +
         std::to_string(counters.classExcluded) + " class excluded, " +
         std::to_string(lineCount) + " listed, Gyrandel, and this one.";
}

}  // namespace gyrandel
