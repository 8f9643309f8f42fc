#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/qt/row_texts.h"

namespace trimdeck {

// The rows of a list: per row its characters as added, the label it shows where it has one and
// its check, in a few dozen bytes and the text itself; what a view shows of a row (its text through
// ShownText, its tip through RowTip, which screen readers hear as its description) is made when
// the view asks for it. A file of a million boards so lists them in
// about a tenth of the memory that a widget item per row takes. Each text is kept once, a byte a
// character where it can be (RowTexts), and a name tip only past the start it shares with the
// row's text or label ("Raspberry Pi Pico" of "Raspberry Pi Pico (rpipico)"): a list of 63 board
// names of 1 MiB holds 63 MiB of them beside the table's own, not four times as much.
class ListRowsModel : public QAbstractListModel {
 public:
  explicit ListRowsModel(bool checkBoxes, QObject* parent = nullptr)
      : QAbstractListModel(parent), m_checkBoxes(checkBoxes) {}

  void Clear();
  void Append(std::u16string_view text, bool checked, std::u16string_view label);
  // Appends unchecked rows of `texts`, told to the views once: a list of 100,000 rows fills in one
  // step, not in as many.
  void AppendAll(const std::vector<std::u16string>& texts);
  [[nodiscard]] int Count() const { return static_cast<int>(m_rows.size()); }
  // `row` must be a row of the list.
  [[nodiscard]] std::u16string Text(int row) const { return m_rows[Index(row)].text.Text(); }
  [[nodiscard]] bool IsChecked(int row) const { return m_rows[Index(row)].checked; }
  void SetChecked(int row, bool checked);
  [[nodiscard]] bool IsAvailable(int row) const { return m_rows[Index(row)].available; }
  void SetAvailable(int row, bool available, std::u16string_view tip);
  [[nodiscard]] bool IsOffered(int row) const { return m_rows[Index(row)].offered; }
  void SetOffered(int row, bool offered, std::u16string_view why);
  void SetNameTip(int row, std::u16string_view nameTip);
  void SetLabel(int row, std::u16string_view label);

  // Whether the row is available (ListRows::SetRowAvailable), as data of this role.
  static constexpr int kAvailableRole = Qt::UserRole;
  // Whether the IDE offers what the row shows (ListRows::SetRowOffered), as data of this role.
  static constexpr int kOfferedRole = Qt::UserRole + 1;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  using Kept = RowTexts::Kept;
  struct Row {
    Kept text;
    Kept label;  // empty where the row shows its text
    Kept tip;    // empty where the tip is the text
    Kept why;    // why the IDE does not offer it; empty where it does
    // Its full name and id (empty where the tip is the text): the first `nameTipShared`
    // characters of its label (or, without `nameTipSharesLabel`, of its text), then these.
    Kept nameTipRest;
    std::uint32_t nameTipShared = 0;
    bool nameTipSharesLabel = false;
    bool checked = false;
    bool available = true;
    bool offered = true;
  };
  static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
  // The row's name tip in full; empty where it has none.
  [[nodiscard]] static std::u16string NameTipOf(const Row& row);
  // Keeps `nameTip` as the row's, past the longest start that it shares with its text or label.
  void KeepNameTip(Row& row, std::u16string_view nameTip);
  // The row's tip as shown: RowTip of its name tip and reason, or its text where it has neither.
  [[nodiscard]] static std::u16string TipOf(const Row& row);

  const bool m_checkBoxes;
  std::vector<Row> m_rows;
  RowTexts m_text;
};

}  // namespace trimdeck
