#include "dialog/qt/list_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <algorithm>

#include "dialog/qt/list_rows_model.h"
#include "dialog/qt/qt_text.h"
#include "platform/errors.h"

namespace trimdeck {
namespace {

// Draws rows as usual, never toggles a check itself (the list does, so that it can select the row
// first), and makes rows at least the height the list was given.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  int minimumHeight = 0;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), minimumHeight));
    return size;
  }

  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                   const QModelIndex&) override {
    return false;
  }

  // A row of what the IDE does not offer has greyed text, and its box stays as any other's, since
  // its check can be changed. Styles draw the check mark in the text's colour: the row is drawn
  // whole as any other, then again with greyed text everywhere but in its box.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!index.data(ListRowsModel::kAvailableRole).toBool() ||
        index.data(ListRowsModel::kOfferedRole).toBool()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &plain, widget);
    QStyleOptionViewItem greyed = plain;
    greyed.palette.setColor(QPalette::Text,
                            plain.palette.color(QPalette::Disabled, QPalette::Text));
    painter->save();
    painter->setClipRegion(QRegion(option.rect).subtracted(box), Qt::IntersectClip);
    style->drawControl(QStyle::CE_ItemViewItem, &greyed, painter, widget);
    painter->restore();
  }

 protected:
  // A row that is not available is drawn as a disabled one: greyed, its box too.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.data(ListRowsModel::kAvailableRole).toBool()) {
      option->state &= ~QStyle::State_Enabled;
      option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
  }

 public:
  QRect CheckBoxRect(QStyleOptionViewItem option, const QModelIndex& index,
                     const QWidget* widget) const {
    initStyleOption(&option, index);
    return widget->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
  }
};

RowDelegate& DelegateOf(const QListView& list) {
  return *static_cast<RowDelegate*>(list.itemDelegate());
}

}  // namespace

ListBox::ListBox(Checks checks, QWidget* parent)
    : QListView(parent),
      m_checks(checks),
      m_rows(new ListRowsModel(checks == Checks::CheckBoxes, this)) {
  setModel(m_rows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  setItemDelegate(new RowDelegate(this));
  // Selections made from code happen with signals blocked, and a click's and a key's are
  // announced once they have been made; what arrives here comes another way (a screen reader).
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!m_clickOnRow && !m_keyOnList) emit userSelectionChanged();
  });
}

void ListBox::ResetContent() {
  const QSignalBlocker blocker(this);
  m_rows->Clear();
}

void ListBox::AddRow(std::u16string_view text, bool checked, std::u16string_view label) {
  const QSignalBlocker blocker(this);
  m_rows->Append(text, checked, label);
}

void ListBox::AddRows(const std::vector<std::u16string>& texts) {
  const QSignalBlocker blocker(this);
  m_rows->AppendAll(texts);
}

void ListBox::SetRowHidden(int row, bool hidden) {
  const QSignalBlocker blocker(this);
  setRowHidden(row, hidden);
}

void ListBox::SetRowAvailable(int row, bool available, std::u16string_view tip) {
  if (row < 0 || row >= RowCount()) return;
  const QSignalBlocker blocker(this);
  m_rows->SetAvailable(row, available, tip);
}

void ListBox::SetRowLabel(int row, std::u16string_view label) {
  if (row < 0 || row >= RowCount()) return;
  const QSignalBlocker blocker(this);
  m_rows->SetLabel(row, label);
}

void ListBox::SetRowNameTip(int row, std::u16string_view nameTip) {
  if (row < 0 || row >= RowCount()) return;
  m_rows->SetNameTip(row, nameTip);
}

void ListBox::SetRowOffered(int row, bool offered, std::u16string_view why) {
  if (row < 0 || row >= RowCount()) return;
  const QSignalBlocker blocker(this);
  m_rows->SetOffered(row, offered, why);
}

bool ListBox::IsRowHidden(int row) const {
  return isRowHidden(row);
}

int ListBox::RowCount() const {
  return m_rows->Count();
}

int ListBox::SelectedRow() const {
  if (SelectsSeveral()) {
    // Of several selected rows, the current one is the row whose menus the dialog lists.
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
  }
  const QModelIndexList selected = selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

std::vector<int> ListBox::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void ListBox::SelectRow(int row) {
  const QSignalBlocker blocker(this);
  if (row < 0 || row >= RowCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = m_rows->index(row);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

std::u16string ListBox::Text(int row) const {
  if (row < 0 || row >= RowCount()) {
    throw InvalidArgumentError(row < 0 ? "No row of the list is selected"
                                       : "The list has no row " + std::to_string(row));
  }
  return std::u16string(m_rows->Text(row));
}

int ListBox::Check(int row) const {
  return m_checks == Checks::CheckBoxes && row >= 0 && row < RowCount() && m_rows->IsChecked(row)
             ? 1
             : 0;
}

void ListBox::SetCheck(int row, int check) {
  if (m_checks == Checks::None || row < 0 || row >= RowCount()) return;
  const QSignalBlocker blocker(this);
  m_rows->SetChecked(row, check != 0);
}

int ListBox::RowHeight() const {
  return RowCount() > 0 ? sizeHintForRow(0) : m_rowHeight;
}

void ListBox::SetRowHeight(int height) {
  m_rowHeight = std::max(height, LeastRowHeight());
  DelegateOf(*this).minimumHeight = m_rowHeight;
  doItemsLayout();
}

int ListBox::LeastRowHeight() const {
  int checkBoxHeight = 0;
  if (m_checks == Checks::CheckBoxes) {
    checkBoxHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    if (RowCount() > 0) checkBoxHeight = CheckBoxRect(0).height();
  }
  return std::max(checkBoxHeight + 1, fontMetrics().height());
}

QRect ListBox::CheckBoxRect(int row) const {
  const QModelIndex index = model()->index(row, 0);
  if (m_checks == Checks::None || !index.isValid()) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  return DelegateOf(*this).CheckBoxRect(option, index, this);
}

int ListBox::RowInCheckBox(QPoint viewportPosition) const {
  const QModelIndex index = indexAt(viewportPosition);
  if (!index.isValid() || !CheckBoxRect(index.row()).contains(viewportPosition)) return -1;
  return index.row();
}

bool ListBox::FlipCheck(int row) {
  if (!m_rows->IsAvailable(row)) return false;
  SetCheck(row, Check(row) == 1 ? 0 : 1);
  return true;
}

void ListBox::mousePressEvent(QMouseEvent* event) {
  // The left button selects and checks; the right one selects the row it is on, as a click
  // would, before the dialog opens its context menu, so that the menu visibly acts on that row.
  // On a row selected among several it keeps them, for the menu's commands for several rows.
  const QPoint position = event->position().toPoint();
  const QModelIndex under = indexAt(position);
  if (event->button() == Qt::RightButton && under.isValid() && under.row() != SelectedRow()) {
    if (SelectsSeveral() && selectionModel()->isSelected(under) && SelectedRows().size() > 1) {
      const QSignalBlocker blocker(this);
      selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
    } else {
      SelectRow(under.row());
    }
    emit userSelectionChanged();
  }
  if (event->button() != Qt::LeftButton || !under.isValid()) {
    event->accept();
    return;
  }
  const int checkRow = RowInCheckBox(position);
  const bool flipped = checkRow >= 0 && FlipCheck(checkRow);
  m_clickOnRow = true;
  QListView::mousePressEvent(event);
  if (flipped) emit userCheckChanged();
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && m_clickOnRow) {
    m_clickOnRow = false;
    emit userSelectionChanged();
  }
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click arrives as this event alone: in a check box it is one more
  // click, so that each click flips the check.
  if (event->button() == Qt::LeftButton && RowInCheckBox(event->position().toPoint()) >= 0) {
    mousePressEvent(event);
    return;
  }
  QListView::mouseDoubleClickEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  if (m_checks == Checks::CheckBoxes && event->key() == Qt::Key_Space &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // The caret stands on the first row shown until the user moves it; a row that the filter
    // hides is not under the caret, and its check is not the user's to flip unseen.
    int caret = currentIndex().row();
    if (caret < 0) {
      for (int row = 0; row < RowCount() && caret < 0; ++row) {
        if (!isRowHidden(row)) caret = row;
      }
    }
    if (caret >= 0 && !isRowHidden(caret) && FlipCheck(caret)) emit userCheckChanged();
    event->accept();
    return;
  }
  // A key may move the selection and the current row one after the other (Shift+Down, Ctrl+Down
  // in a list that selects several): the dialog hears of it once, when both have moved.
  const int selectedBefore = SelectedRow();
  const std::vector<int> allBefore = SelectedRows();
  m_keyOnList = true;
  QListView::keyPressEvent(event);
  m_keyOnList = false;
  if (SelectedRow() != selectedBefore || SelectedRows() != allBefore) emit userSelectionChanged();
}

void ListBox::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  if (!hasFocus()) return;
  const QModelIndex current = currentIndex();
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  frame.rect = current.isValid() && !isRowHidden(current.row())
                   ? visualRect(current)
                   : viewport()->rect().adjusted(1, 1, -1, -1);
  frame.backgroundColor = palette().color(QPalette::Base);
  QPainter painter(viewport());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
  QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
  // Where several rows may be selected, Ctrl+click and Ctrl+Space take one out of them.
  if (SelectsSeveral()) return command;
  // A selection handler reads the selected row: the user can move the selection, never remove it.
  if (command.testFlag(QItemSelectionModel::Deselect) ||
      command.testFlag(QItemSelectionModel::Toggle)) {
    command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return command;
}

}  // namespace trimdeck
