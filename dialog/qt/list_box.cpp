#include "dialog/qt/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "dialog/qt/qt_text.h"
#include "platform/errors.h"

namespace trimdeck {
namespace {

// The characters of a row as they were added; the display role holds their decoded text.
constexpr int kRowCharsRole = Qt::UserRole;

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

  QRect CheckBoxRect(QStyleOptionViewItem option, const QModelIndex& index,
                     const QWidget* widget) const {
    initStyleOption(&option, index);
    return widget->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
  }
};

RowDelegate& DelegateOf(const QListWidget& list) {
  return *static_cast<RowDelegate*>(list.itemDelegate());
}

}  // namespace

ListBox::ListBox(Checks checks, QWidget* parent) : QListWidget(parent), m_checks(checks) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  setItemDelegate(new RowDelegate(this));
  // Selections made from code happen with signals blocked; what arrives here is the keyboard's.
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_clickOnRow) emit userSelectionChanged();
  });
}

void ListBox::ResetContent() {
  const QSignalBlocker blocker(this);
  clear();
}

void ListBox::AddRow(std::u16string_view text, bool checked, std::u16string_view label) {
  auto* row = new QListWidgetItem(ToDisplayText(label.empty() ? text : label));
  row->setData(kRowCharsRole, ToQString(text));
  row->setToolTip(ToDisplayText(text));
  if (m_checks == Checks::CheckBoxes) {
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  } else {
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  const QSignalBlocker blocker(this);
  addItem(row);
}

void ListBox::SetRowHidden(int row, bool hidden) {
  const QSignalBlocker blocker(this);
  setRowHidden(row, hidden);
}

bool ListBox::IsRowHidden(int row) const {
  return isRowHidden(row);
}

int ListBox::RowCount() const {
  return count();
}

int ListBox::SelectedRow() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

std::u16string ListBox::Text(int row) const {
  const QListWidgetItem* found = row >= 0 ? item(row) : nullptr;
  if (found == nullptr) {
    throw InvalidArgumentError(row < 0 ? "No row of the list is selected"
                                       : "The list has no row " + std::to_string(row));
  }
  return ToU16String(found->data(kRowCharsRole).toString());
}

int ListBox::Check(int row) const {
  const QListWidgetItem* found = item(row);
  return m_checks == Checks::CheckBoxes && found != nullptr && found->checkState() == Qt::Checked
             ? 1
             : 0;
}

void ListBox::SetCheck(int row, int check) {
  QListWidgetItem* found = item(row);
  if (m_checks == Checks::None || found == nullptr) return;
  const QSignalBlocker blocker(this);
  found->setCheckState(check != 0 ? Qt::Checked : Qt::Unchecked);
}

int ListBox::RowHeight() const {
  return count() > 0 ? sizeHintForRow(0) : m_rowHeight;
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
    if (count() > 0) checkBoxHeight = CheckBoxRect(0).height();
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

void ListBox::FlipCheck(int row) {
  SetCheck(row, Check(row) == 1 ? 0 : 1);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
  // Only the left button selects; the right one asks the dialog for its context menu.
  const QPoint position = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !indexAt(position).isValid()) {
    event->accept();
    return;
  }
  const int checkRow = RowInCheckBox(position);
  if (checkRow >= 0) FlipCheck(checkRow);
  m_clickOnRow = true;
  QListWidget::mousePressEvent(event);
  if (checkRow >= 0) emit userCheckChanged();
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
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
  QListWidget::mouseDoubleClickEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  if (m_checks == Checks::CheckBoxes && event->key() == Qt::Key_Space &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // The caret stands on the first row until the user moves it.
    const int caret = currentRow() >= 0 ? currentRow() : (count() > 0 ? 0 : -1);
    if (caret >= 0) {
      FlipCheck(caret);
      emit userCheckChanged();
    }
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
  QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  // A selection handler reads the selected row: the user can move the selection, never remove it.
  if (command.testFlag(QItemSelectionModel::Deselect) ||
      command.testFlag(QItemSelectionModel::Toggle)) {
    command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return command;
}

}  // namespace trimdeck
