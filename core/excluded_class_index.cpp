#include "core/excluded_class_index.h"

#include <cstddef>

namespace gyrandel {

namespace {
constexpr std::size_t kMaxAnswers = 8192;
}

void ExcludedClassIndex::Rebuild() {
  entries_.clear();
  const int count = list_.Count();
  entries_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) entries_.push_back({SearchText(list_, i), list_.Checked(i)});
  answers_.clear();
  stale_ = false;
}

bool ExcludedClassIndex::Excludes(const std::string& className) {
  // An empty name is held by every text, but matches no entry.
  if (className.empty()) return false;
  if (stale_) Rebuild();
  if (const auto known = answers_.find(className); known != answers_.end()) return known->second;
  bool excluded = false;
  for (const Entry& entry : entries_) {
    if (entry.searchText.find(className) != std::string::npos) {
      excluded = entry.checked;
      break;
    }
  }
  if (answers_.size() >= kMaxAnswers) answers_.clear();
  answers_.emplace(className, excluded);
  return excluded;
}

}  // namespace gyrandel
