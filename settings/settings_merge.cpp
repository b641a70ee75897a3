#include "settings/settings_merge.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace gyrandel {

namespace {

// What is in `from` beyond `than`, counting equal rules one by one; as flags over `from`.
std::vector<bool> Beyond(const std::vector<WindowRule>& from, const std::vector<WindowRule>& than) {
  std::vector<bool> used(than.size(), false);
  std::vector<bool> beyond(from.size(), true);
  for (std::size_t i = 0; i < from.size(); ++i) {
    for (std::size_t j = 0; j < than.size(); ++j) {
      if (!used[j] && than[j] == from[i]) {
        used[j] = true;
        beyond[i] = false;
        break;
      }
    }
  }
  return beyond;
}

}  // namespace

std::vector<WindowRule> MergeRuleEdits(const std::vector<WindowRule>& shown,
                                       const std::vector<WindowRule>& edited,
                                       const std::vector<WindowRule>& current) {
  if (current == shown) return edited;
  const std::vector<bool> removed = Beyond(shown, edited);
  const std::vector<bool> added = Beyond(edited, shown);
  // Between two rules the user kept, the k-th rule gone and the k-th rule new are one edit: the
  // new one takes the old one's place.
  const auto gaps = [](const std::vector<bool>& changed) {
    std::vector<std::size_t> gap(changed.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < changed.size(); ++i) {
      gap[i] = kept;
      if (!changed[i]) ++kept;
    }
    return gap;
  };
  const std::vector<std::size_t> removedGap = gaps(removed);
  const std::vector<std::size_t> addedGap = gaps(added);
  std::vector<bool> replacedBy(shown.size(), false);
  std::vector<bool> placed(edited.size(), false);
  std::vector<WindowRule> merged = current;
  std::vector<bool> taken(shown.size(), false);
  for (std::size_t i = 0; i < edited.size(); ++i) {
    if (!added[i]) continue;
    for (std::size_t j = 0; j < shown.size(); ++j) {
      if (!removed[j] || taken[j] || removedGap[j] != addedGap[i]) continue;
      taken[j] = true;
      const auto found = std::find(merged.begin(), merged.end(), shown[j]);
      if (found != merged.end()) {
        *found = edited[i];
        placed[i] = true;
        replacedBy[j] = true;
      }
      break;
    }
  }
  for (std::size_t j = 0; j < shown.size(); ++j) {
    if (!removed[j] || replacedBy[j]) continue;
    const auto found = std::find(merged.begin(), merged.end(), shown[j]);
    if (found != merged.end()) merged.erase(found);
  }
  for (std::size_t i = 0; i < edited.size(); ++i) {
    if (!added[i] || placed[i]) continue;
    // After the nearest rule above it in the edit that is still there.
    auto place = merged.begin();
    for (std::size_t above = i; above > 0; --above) {
      const auto before = std::find(merged.begin(), merged.end(), edited[above - 1]);
      if (before != merged.end()) {
        place = before + 1;
        break;
      }
    }
    merged.insert(place, edited[i]);
  }
  return merged;
}

void PutEditedRule(std::vector<WindowRule>& current, const std::optional<WindowRule>& shown,
                   WindowRule edited) {
  if (shown) {
    const auto found = std::find(current.begin(), current.end(), *shown);
    if (found != current.end()) {
      *found = std::move(edited);
      return;
    }
  }
  current.insert(current.begin(), std::move(edited));
}

}  // namespace gyrandel
