#include "core/rotation_list.h"

#include <cstddef>
#include <unordered_map>

namespace gyrandel {

void MergeWindowLines(const std::vector<std::string>& windowLines, CheckableList& windowList,
                      bool includeNewWindows) {
  MergeWindowLines(windowLines, windowList,
                   [includeNewWindows](std::string_view) { return includeNewWindows; });
}

void MergeWindowLines(const std::vector<std::string>& windowLines, CheckableList& windowList,
                      const JoinMarkOf& joinMark) {
  // Handles are compared as whole fields: a substring test would take handle 12 for a row of
  // 5123, or for one whose title reads "Invoice 12", and keep vanished rows alive.
  const int rowCount = windowList.Count();
  std::unordered_map<std::string, int> rowOfHandle;
  rowOfHandle.reserve(static_cast<std::size_t>(rowCount) + windowLines.size());
  for (int i = 0; i < rowCount; ++i) rowOfHandle.emplace(windowList.SubItem(i, kHandleColumn), i);

  std::vector<bool> present(static_cast<std::size_t>(rowCount), false);
  int presentCount = 0;
  for (const std::string& windowLine : windowLines) {
    std::string line = windowLine;
    std::string handle = SplitFirstField(line, '\t');
    const auto found = rowOfHandle.find(handle);
    if (found != rowOfHandle.end()) {
      SplitFirstField(line, '\t');
      windowList.SetSubItem(found->second, kTitleColumn, line);
      if (!present[found->second]) {
        present[found->second] = true;
        ++presentCount;
      }
      continue;
    }
    std::string className = SplitFirstField(line, '\t');
    const bool checked = joinMark(handle);
    const int row =
        windowList.Append("", {handle, std::move(className), std::move(line)}, checked, 0);
    // A list that refused the row (out of memory) lists the window at a later pass.
    if (row < 0) continue;
    rowOfHandle.emplace(std::move(handle), row);
    if (static_cast<std::size_t>(row) >= present.size()) present.resize(row + 1, false);
    present[row] = true;
    ++presentCount;
  }

  // Every row some line matched or appended is present; the rest belong to closed windows.
  if (presentCount == windowList.Count()) return;
  for (int i = windowList.Count() - 1; i >= 0; --i) {
    if (static_cast<std::size_t>(i) >= present.size() || !present[i]) windowList.Delete(i);
  }
}

int CountEligibleWindows(const CheckableList& windowList) {
  int eligible = 0;
  const int count = windowList.Count();
  for (int i = 0; i < count; ++i) {
    if (windowList.Checked(i)) ++eligible;
  }
  return eligible;
}

int FindWindowRow(const CheckableList& windowList, WindowHandle window) {
  // No foreground window (0) is never a listed one.
  if (window == 0) return -1;
  const std::string key = HandleText(window);
  const int count = windowList.Count();
  for (int i = 0; i < count; ++i) {
    if (windowList.SubItem(i, kHandleColumn) == key) return i;
  }
  return -1;
}

}  // namespace gyrandel
