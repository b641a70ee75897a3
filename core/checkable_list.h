#pragma once
// Rows of a checkable list control (caption, sub-items, check mark, one data word). The core works
// on the control's own rows through this interface; there is no separate copy of them.
#include <cstdint>
#include <string>
#include <vector>

namespace gyrandel {

class CheckableList {
 public:
  virtual ~CheckableList() = default;

  virtual int Count() const = 0;
  virtual std::string Caption(int index) const = 0;
  virtual int SubItemCount(int index) const = 0;
  // Empty text when the row has no such sub-item.
  virtual std::string SubItem(int index, int subItem) const = 0;
  virtual void SetSubItem(int index, int subItem, const std::string& text) = 0;
  virtual bool Checked(int index) const = 0;
  virtual void SetChecked(int index, bool checked) = 0;
  virtual std::uint32_t Data(int index) const = 0;
  virtual void SetData(int index, std::uint32_t data) = 0;
  // Appends at the end; answers the new row's index, or -1 when the list refused the row.
  virtual int Append(const std::string& caption, const std::vector<std::string>& subItems,
                     bool checked, std::uint32_t data) = 0;
  virtual void Delete(int index) = 0;
};

// Caption, then each sub-item followed by CR LF.
std::string SearchText(const CheckableList& list, int index);

// Index of the first row whose search text contains key (case-sensitive); -1 if none or key empty.
int FindItemContaining(const std::string& key, const CheckableList& list);

// Index of the first line containing key (case-sensitive); -1 if none or key empty.
int FindLineContaining(const std::string& key, const std::vector<std::string>& lines);

// Returns the text before the first separator and removes it and the separator from text. Without
// a separator, returns all of text and leaves it empty.
std::string SplitFirstField(std::string& text, char separator);

// A checkable list in memory: for tests, and wherever no control holds the rows.
class InMemoryCheckableList final : public CheckableList {
 public:
  struct Row {
    std::string caption;
    std::vector<std::string> subItems;
    bool checked = false;
    std::uint32_t data = 0;
  };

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

  const std::vector<Row>& Rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

}  // namespace gyrandel
