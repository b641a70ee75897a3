#pragma once
// The rotation list: rows with an empty caption and the sub-items handle text, class and title,
// kept in step with each inventory pass.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/checkable_list.h"
#include "core/window_system.h"

namespace gyrandel {

enum RotationColumn : int { kHandleColumn = 0, kClassColumn = 1, kTitleColumn = 2 };

// Merges window lines into the rows: known windows keep place and check mark and take the line's
// title, new windows are appended (checked when includeNewWindows), vanished ones are deleted.
// Handles are matched exactly, in O(lines + rows).
void MergeWindowLines(const std::vector<std::string>& windowLines, CheckableList& windowList,
                      bool includeNewWindows);

// The same merge where the check mark of a joining row comes from its window (the handle field of
// its line), as window rules decide it.
using JoinMarkOf = std::function<bool(std::string_view handleText)>;
void MergeWindowLines(const std::vector<std::string>& windowLines, CheckableList& windowList,
                      const JoinMarkOf& joinMark);

// Number of checked rows; never cached.
int CountEligibleWindows(const CheckableList& windowList);

// Index of the row whose handle text is exactly that of window; -1 if none.
int FindWindowRow(const CheckableList& windowList, WindowHandle window);

}  // namespace gyrandel
