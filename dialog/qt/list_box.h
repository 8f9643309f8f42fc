#pragma once

#include <QListView>
#include <vector>

#include "dialog/list_rows.h"

class QKeyEvent;
class QMouseEvent;

namespace trimdeck {

class ListRowsModel;

// A list of text rows that are never sorted, with or without check boxes, that behaves as the
// board and item lists need. It selects one row, or several where its selection mode is
// QAbstractItemView::ExtendedSelection (the board list's): Ctrl+click then adds or removes a row,
// Shift+click and Shift+arrows select a range, and the selected row is the current one while it
// is selected. In either mode:
// - a click in a row's check box flips the check, selects the row and then sends userCheckChanged,
//   so the clicked row is the selected row when the check change is handled;
// - the space bar flips the check of the caret row and sends userCheckChanged, without selecting;
// - every click on a row and every key that changes the selection sends userSelectionChanged,
//   once; a right click on a row that is not selected selects it alone, and sends it, before the
//   context menu; one on a row selected among several keeps them and makes it the current one;
// - nothing done from code (filling, emptying, setting checks) sends anything, and a list that is
//   filled, shown or focused has no selected row until the user selects one;
// - selecting one row, once a row is selected, some row stays selected until the list is emptied
//   (Ctrl+click does not clear the selection); selecting several, Ctrl+click may leave none.
// A row shows its label, or its text where it has none, decoded from UTF-8 where the characters
// are valid UTF-8 bytes, with the text as its tip; Text() gives the characters as added. The rows
// are the list's own model (ListRowsModel), which the view shows.
class ListBox : public QListView, public CheckListRows {
  Q_OBJECT

 public:
  enum class Checks { None, CheckBoxes };
  explicit ListBox(Checks checks, QWidget* parent = nullptr);

  using CheckListRows::AddRow;
  void ResetContent() override;
  void AddRow(std::u16string_view text, bool checked, std::u16string_view label) override;
  // Adds an unchecked row of each text at once, as AddRow adds each.
  void AddRows(const std::vector<std::u16string>& texts);
  void SetRowHidden(int row, bool hidden) override;
  [[nodiscard]] bool IsRowHidden(int row) const override;
  void SetRowAvailable(int row, bool available, std::u16string_view tip) override;
  void SetRowOffered(int row, bool offered, std::u16string_view why) override;
  void SetRowNameTip(int row, std::u16string_view nameTip) override;
  void SetRowLabel(int row, std::u16string_view label) override;
  [[nodiscard]] int RowCount() const override;
  [[nodiscard]] int SelectedRow() const override;
  void SelectRow(int row) override;
  [[nodiscard]] std::vector<int> SelectedRows() const override;
  [[nodiscard]] std::u16string Text(int row) const override;
  [[nodiscard]] int Check(int row) const override;
  void SetCheck(int row, int check) override;
  [[nodiscard]] int RowHeight() const override;
  void SetRowHeight(int height) override;

  // Where the check box of the row is drawn, in viewport coordinates; empty for a list without
  // check boxes.
  [[nodiscard]] QRect CheckBoxRect(int row) const;

 signals:
  void userSelectionChanged();
  void userCheckChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The list that has the focus shows it in every style: a focus frame on the current row, or on
  // the list when no row is current.
  void paintEvent(QPaintEvent* event) override;
  [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override;

 private:
  // Flips the check of an available row; false, changing nothing, for one that is not.
  bool FlipCheck(int row);
  [[nodiscard]] int RowInCheckBox(QPoint viewportPosition) const;
  // The least height of a row: its check box's height and one pixel, or a line of text.
  [[nodiscard]] int LeastRowHeight() const;
  [[nodiscard]] bool SelectsSeveral() const {
    return selectionMode() == QAbstractItemView::ExtendedSelection;
  }

  const Checks m_checks;
  ListRowsModel* m_rows;
  // A click of the left button on a row is in progress; the selection it makes is announced once,
  // when the button is released.
  bool m_clickOnRow = false;
  // A key is being handled; the selection it makes is announced once, when it has been.
  bool m_keyOnList = false;
  int m_rowHeight = 0;
};

}  // namespace trimdeck
