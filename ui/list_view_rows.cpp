#include "ui/list_view_rows.h"

#include <commctrl.h>

#include "toolkit/wide_text.h"

namespace gyrandel {

namespace {
// Titles and class names hold at most 255 characters; a longer text only costs another round.
constexpr int kFirstBufferSize = 260;
}  // namespace

int ListViewRows::Count() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

int ListViewRows::ColumnCount() const {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
}

std::string ListViewRows::ItemText(int index, int column) const {
  std::wstring buffer;
  for (int size = kFirstBufferSize;; size *= 4) {
    buffer.assign(static_cast<std::size_t>(size), L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = size;
    const int length = static_cast<int>(SendMessageW(
        list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    if (length < size - 1 || size >= (1 << 20)) {
      buffer.resize(static_cast<std::size_t>(length));
      return toolkit::Utf8FromWide(buffer);
    }
  }
}

void ListViewRows::SetItemText(int index, int column, const std::string& text) {
  std::wstring wide = toolkit::WideFromUtf8(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&item));
}

std::string ListViewRows::Caption(int index) const { return ItemText(index, 0); }

int ListViewRows::SubItemCount(int index) const {
  if (index < 0 || index >= Count()) return 0;
  return ColumnCount() - 1;
}

std::string ListViewRows::SubItem(int index, int subItem) const {
  if (subItem < 0 || subItem >= SubItemCount(index)) return {};
  return ItemText(index, subItem + 1);
}

void ListViewRows::SetSubItem(int index, int subItem, const std::string& text) {
  if (subItem < 0 || subItem >= SubItemCount(index)) return;
  // Every tick hands each row its title again; rewriting an unchanged one would repaint it.
  if (ItemText(index, subItem + 1) == text) return;
  SetItemText(index, subItem + 1, text);
}

bool ListViewRows::Checked(int index) const {
  const auto state = static_cast<UINT>(
      SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
  // State image 1 is the empty box, 2 the checked one.
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void ListViewRows::SetChecked(int index, bool checked) {
  LVITEMW item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&item));
}

std::uint32_t ListViewRows::Data(int index) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return static_cast<std::uint32_t>(item.lParam);
}

void ListViewRows::SetData(int index, std::uint32_t data) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int ListViewRows::Append(const std::string& caption, const std::vector<std::string>& subItems,
                         bool checked, std::uint32_t data) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = Count();
  item.pszText = const_cast<wchar_t*>(L"");
  item.lParam = static_cast<LPARAM>(data);
  const int index =
      static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (index < 0) return index;
  // The caption is set after insertion, so that the list reports it as a text change as it
  // does for any later edit.
  if (!caption.empty()) SetItemText(index, 0, caption);
  const int columns = ColumnCount();
  for (std::size_t i = 0; i < subItems.size() && static_cast<int>(i) + 1 < columns; ++i)
    SetItemText(index, static_cast<int>(i) + 1, subItems[i]);
  SetChecked(index, checked);
  return index;
}

void ListViewRows::Delete(int index) {
  SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

}  // namespace gyrandel
