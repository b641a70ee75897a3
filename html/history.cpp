#include "html/history.h"

namespace gyrandel::html {

void History::SetScroll(int scroll) {
  if (!entries_.empty()) entries_[static_cast<size_t>(index_)].scroll = scroll;
}

void History::Visit(HistoryEntry entry, int leftScroll) {
  SetScroll(leftScroll);
  entries_.erase(entries_.begin(), entries_.begin() + index_);
  entries_.insert(entries_.begin(), std::move(entry));
  index_ = 0;
  if (Count() > kMaxEntries) entries_.resize(kMaxEntries);
}

bool History::SetIndex(int index, int leftScroll) {
  if (index < 0 || index >= Count() || index == index_) return false;
  SetScroll(leftScroll);
  index_ = index;
  return true;
}

bool BackEnabled(int count, int index) { return count > 0 && index < count - 1; }
bool NextEnabled(int count, int index) { return count > 0 && index > 0; }

}  // namespace gyrandel::html
