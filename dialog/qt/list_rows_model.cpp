#include "dialog/qt/list_rows_model.h"

#include <algorithm>

#include "dialog/list_rows.h"
#include "dialog/qt/qt_text.h"

namespace trimdeck {

void ListRowsModel::Clear() {
  beginResetModel();
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_text.Clear();
  endResetModel();
}

void ListRowsModel::Append(std::u16string_view text, bool checked, std::u16string_view label) {
  const int at = Count();
  beginInsertRows({}, at, at);
  Row row;
  row.text = m_text.Keep(text);
  row.label = m_text.Keep(label);
  row.checked = checked;
  m_rows.push_back(row);
  endInsertRows();
}

void ListRowsModel::AppendAll(const std::vector<std::u16string>& texts) {
  if (texts.empty()) return;
  const int at = Count();
  beginInsertRows({}, at, at + static_cast<int>(texts.size()) - 1);
  m_rows.reserve(m_rows.size() + texts.size());
  for (const std::u16string& text : texts) {
    Row row;
    row.text = m_text.Keep(text);
    m_rows.push_back(row);
  }
  endInsertRows();
}

void ListRowsModel::SetChecked(int row, bool checked) {
  if (m_rows[Index(row)].checked == checked) return;
  m_rows[Index(row)].checked = checked;
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::CheckStateRole});
}

void ListRowsModel::SetAvailable(int row, bool available, std::u16string_view tip) {
  Row& changed = m_rows[Index(row)];
  if (changed.available == available && changed.tip == tip) return;
  changed.available = available;
  // Rows are marked again after each check of their board: a tip kept once stays.
  if (changed.tip != tip) changed.tip = m_text.Keep(tip);
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {kAvailableRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

void ListRowsModel::SetOffered(int row, bool offered, std::u16string_view why) {
  Row& changed = m_rows[Index(row)];
  if (changed.offered == offered && changed.why == why) return;
  changed.offered = offered;
  if (changed.why != why) changed.why = m_text.Keep(why);
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {kOfferedRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

int ListRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

void ListRowsModel::SetLabel(int row, std::u16string_view label) {
  Row& changed = m_rows[Index(row)];
  if (changed.label == label) return;
  // A name tip that shares the old label's start is kept anew against the new one.
  const std::u16string nameTip = changed.nameTipSharesLabel ? NameTipOf(changed) : u"";
  changed.label = m_text.Keep(label);
  if (changed.nameTipSharesLabel) KeepNameTip(changed, nameTip);
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

void ListRowsModel::SetNameTip(int row, std::u16string_view nameTip) {
  Row& changed = m_rows[Index(row)];
  if (NameTipOf(changed) == nameTip) return;
  KeepNameTip(changed, nameTip);
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const Row& row = m_rows[Index(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(ShownText((row.label.empty() ? row.text : row.label).Text()));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      // A screen reader hears what the tip shows: the full name, and why the row is greyed.
      return ToQString(TipOf(row));
    case kAvailableRole:
      return row.available;
    case kOfferedRole:
      return row.offered;
    case Qt::CheckStateRole:
      if (!m_checkBoxes) return {};
      return row.checked ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

std::u16string ListRowsModel::NameTipOf(const Row& row) {
  const Kept& shared = row.nameTipSharesLabel ? row.label : row.text;
  return shared.Part(0, row.nameTipShared) + row.nameTipRest.Text();
}

void ListRowsModel::KeepNameTip(Row& row, std::u16string_view nameTip) {
  const std::size_t withText = row.text.SharedStart(nameTip);
  const std::size_t withLabel = row.label.SharedStart(nameTip);
  row.nameTipSharesLabel = withLabel > withText;
  // A row's texts are at most a file's line, far under 4 GiB.
  row.nameTipShared = static_cast<std::uint32_t>(std::max(withText, withLabel));
  row.nameTipRest = m_text.Keep(nameTip.substr(row.nameTipShared));
}

std::u16string ListRowsModel::TipOf(const Row& row) {
  const Kept& reason = !row.tip.empty() ? row.tip : row.why;
  const std::u16string nameTip = NameTipOf(row);
  if (nameTip.empty() && reason.empty()) return ShownText(row.text.Text());
  return RowTip(nameTip, reason.Text());
}

Qt::ItemFlags ListRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (m_checkBoxes) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

}  // namespace trimdeck
