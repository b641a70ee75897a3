#pragma once
// The viewer's list of visited documents: the newest at index 0, at most kMaxEntries. Going to
// a new document from an older one drops the newer entries, as browsers do.
#include <string>
#include <vector>

namespace gyrandel::html {

struct HistoryEntry {
  std::string file;       // the document's file; empty for a document loaded from a text
  std::string text;       // the text of such a document
  int scroll = 0;         // where the user left it
};

class History {
 public:
  static constexpr int kMaxEntries = 50;

  int Count() const { return static_cast<int>(entries_.size()); }
  int Index() const { return index_; }
  const HistoryEntry& At(int index) const { return entries_[static_cast<size_t>(index)]; }
  const HistoryEntry* Current() const { return entries_.empty() ? nullptr : &entries_[static_cast<size_t>(index_)]; }

  // Records the scroll position of the current document.
  void SetScroll(int scroll);
  // A newly shown document becomes index 0; the one left keeps leftScroll.
  void Visit(HistoryEntry entry, int leftScroll);
  // Moves to another entry; false (and nothing changes) when index is not a different entry.
  bool SetIndex(int index, int leftScroll);

 private:
  std::vector<HistoryEntry> entries_;
  int index_ = 0;
};

// Whether the Back and Next buttons are enabled for a history of count entries at index.
bool BackEnabled(int count, int index);
bool NextEnabled(int count, int index);

}  // namespace gyrandel::html
