#include "core/checkable_list.h"

#include <cstddef>

namespace gyrandel {

std::string SearchText(const CheckableList& list, int index) {
  std::string text = list.Caption(index);
  const int subItems = list.SubItemCount(index);
  for (int i = 0; i < subItems; ++i) {
    text += list.SubItem(index, i);
    text += "\r\n";
  }
  return text;
}

int FindItemContaining(const std::string& key, const CheckableList& list) {
  if (key.empty()) return -1;
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    if (SearchText(list, i).find(key) != std::string::npos) return i;
  }
  return -1;
}

int FindLineContaining(const std::string& key, const std::vector<std::string>& lines) {
  if (key.empty()) return -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(key) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

std::string SplitFirstField(std::string& text, char separator) {
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) {
    std::string all;
    all.swap(text);
    return all;
  }
  std::string field = text.substr(0, at);
  text.erase(0, at + 1);
  return field;
}

int InMemoryCheckableList::Count() const { return static_cast<int>(rows_.size()); }

std::string InMemoryCheckableList::Caption(int index) const { return rows_.at(index).caption; }

int InMemoryCheckableList::SubItemCount(int index) const {
  return static_cast<int>(rows_.at(index).subItems.size());
}

std::string InMemoryCheckableList::SubItem(int index, int subItem) const {
  const auto& subItems = rows_.at(index).subItems;
  if (subItem < 0 || subItem >= static_cast<int>(subItems.size())) return {};
  return subItems[subItem];
}

void InMemoryCheckableList::SetSubItem(int index, int subItem, const std::string& text) {
  auto& subItems = rows_.at(index).subItems;
  if (subItem < 0) return;
  // A list control's row grows its missing cells when a later column is set.
  if (subItem >= static_cast<int>(subItems.size())) subItems.resize(subItem + 1);
  subItems[subItem] = text;
}

bool InMemoryCheckableList::Checked(int index) const { return rows_.at(index).checked; }

void InMemoryCheckableList::SetChecked(int index, bool checked) { rows_.at(index).checked = checked; }

std::uint32_t InMemoryCheckableList::Data(int index) const { return rows_.at(index).data; }

void InMemoryCheckableList::SetData(int index, std::uint32_t data) { rows_.at(index).data = data; }

int InMemoryCheckableList::Append(const std::string& caption, const std::vector<std::string>& subItems,
                                  bool checked, std::uint32_t data) {
  rows_.push_back(Row{caption, subItems, checked, data});
  return Count() - 1;
}

void InMemoryCheckableList::Delete(int index) {
  static_cast<void>(rows_.at(index));  // out of range throws, as in the other members
  rows_.erase(rows_.begin() + index);
}

}  // namespace gyrandel
