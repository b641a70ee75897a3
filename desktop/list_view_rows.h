#pragma once
// The core's checkable list over a list view's own rows: caption = the text of column 0,
// sub-items = columns 1..n, checked = the check-box state image, data = the item's lParam.
// Nothing is copied; every call reads or writes the control through its wrapper. A row the list
// refuses to take is not there: Append answers -1.

#include "core/checkable_list.h"
#include "toolkit/controls.h"

namespace gyrandel {

class ListViewRows final : public CheckableList {
 public:
  ListViewRows() = default;
  explicit ListViewRows(toolkit::ListView& list) : list_(&list) {}
  void Bind(toolkit::ListView& list) { list_ = &list; }

  int Count() const override;
  std::string Caption(int index) const override;
  int SubItemCount(int index) const override;
  std::string SubItem(int index, int subItem) const override;
  void SetSubItem(int index, int subItem, const std::string& text) override;
  bool Checked(int index) const override;
  void SetChecked(int index, bool checked) override;
  std::uint32_t Data(int index) const override;
  void SetData(int index, std::uint32_t data) override;
  int Append(const std::string& caption, const std::vector<std::string>& subItems, bool checked,
             std::uint32_t data) override;
  void Delete(int index) override;

 private:
  bool Has(int index) const { return index >= 0 && index < Count(); }

  toolkit::ListView* list_ = nullptr;
};

}  // namespace gyrandel
