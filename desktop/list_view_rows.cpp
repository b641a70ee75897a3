#include "desktop/list_view_rows.h"

namespace gyrandel {

int ListViewRows::Count() const { return list_->Count(); }

std::string ListViewRows::Caption(int index) const { return list_->CellText(index, 0); }

int ListViewRows::SubItemCount(int index) const {
  if (!Has(index)) return 0;
  return list_->ColumnCount() - 1;
}

std::string ListViewRows::SubItem(int index, int subItem) const {
  if (subItem < 0 || subItem >= SubItemCount(index)) return {};
  return list_->CellText(index, subItem + 1);
}

void ListViewRows::SetSubItem(int index, int subItem, const std::string& text) {
  if (subItem < 0 || subItem >= SubItemCount(index)) return;
  // Every tick hands each row its title again; rewriting an unchanged one would repaint it.
  if (list_->CellText(index, subItem + 1) == text) return;
  list_->SetCellText(index, subItem + 1, text);
}

bool ListViewRows::Checked(int index) const { return Has(index) && list_->Checked(index); }

void ListViewRows::SetChecked(int index, bool checked) {
  // To the list, index -1 is every row.
  if (Has(index)) list_->SetChecked(index, checked);
}

std::uint32_t ListViewRows::Data(int index) const {
  return static_cast<std::uint32_t>(list_->RowData(index).value_or(0));
}

void ListViewRows::SetData(int index, std::uint32_t data) {
  if (Has(index)) list_->SetRowData(index, static_cast<LPARAM>(data));
}

int ListViewRows::Append(const std::string& caption, const std::vector<std::string>& subItems,
                         bool checked, std::uint32_t data) {
  const int index = list_->InsertRow(Count(), "", static_cast<LPARAM>(data));
  if (index < 0) return -1;
  // The caption is set after insertion, so that the list reports it as a text change as it
  // does for any later edit.
  if (!caption.empty()) list_->SetCellText(index, 0, caption);
  const int columns = list_->ColumnCount();
  for (std::size_t i = 0; i < subItems.size() && static_cast<int>(i) + 1 < columns; ++i)
    list_->SetCellText(index, static_cast<int>(i) + 1, subItems[i]);
  list_->SetChecked(index, checked);
  return index;
}

void ListViewRows::Delete(int index) {
  if (Has(index)) list_->DeleteRow(index);
}

}  // namespace gyrandel
