#pragma once
// The excluded class rule, answered from a snapshot of the list instead of the list itself: the
// first entry whose search text holds the class name decides, checked or not. A pass asks once per
// window; reading thousands of list-view rows each time made a refresh cost rows x windows.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/checkable_list.h"

namespace gyrandel {

class ExcludedClassIndex {
 public:
  // The list must outlive the index.
  explicit ExcludedClassIndex(const CheckableList& list) : list_(list) {}

  // The list's entries changed (added, deleted, checked or cleared, edited, loaded): the next
  // question reads them again.
  void Invalidate() { stale_ = true; }

  // Whether windows of this class are left out of the rotation list.
  bool Excludes(const std::string& className);

 private:
  struct Entry {
    std::string searchText;
    bool checked;
  };

  void Rebuild();

  const CheckableList& list_;
  bool stale_ = true;
  std::vector<Entry> entries_;
  // Per class name; names such as "Afx:00400000:8:..." carry addresses, so over days of running
  // the distinct names have no bound and the memo is emptied when it grows too large.
  std::unordered_map<std::string, bool> answers_;
};

}  // namespace gyrandel
