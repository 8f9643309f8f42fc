// The check list as the user works it: real clicks and key presses on a shown list.
#include "dialog/qt/list_box.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "platform/errors.h"
#include "tests/window/window_test_support.h"

using trimdeck::ListBox;
using namespace trimdeck::test;

class ListBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ListBox> m_list;
  // What the list had selected when each check change arrived.
  QList<int> m_selectedAtCheckChange;

  ListBox& Shown(ListBox::Checks checks, int rows) {
    m_list = std::make_unique<ListBox>(checks);
    m_list->resize(240, 200);
    for (int row = 0; row < rows; ++row) {
      m_list->AddRow(u"row " + std::u16string(1, static_cast<char16_t>(u'0' + row)), row % 2 == 0);
    }
    m_selectedAtCheckChange.clear();
    connect(m_list.get(), &ListBox::userCheckChanged, this,
            [this] { m_selectedAtCheckChange.append(m_list->SelectedRow()); });
    m_list->show();
    QApplication::setActiveWindow(m_list.get());
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_list.get())); }();
    return *m_list;
  }

 private slots:
  void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }
  void cleanup() { m_list.reset(); }

  void aClickInTheBoxSelectsTheRowBeforeTheCheckChangeArrives() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 3);
    QSignalSpy selections(&list, &ListBox::userSelectionChanged);
    ClickCheckBox(list, 1);
    QCOMPARE(list.Check(1), 1);
    QCOMPARE(m_selectedAtCheckChange, QList<int>{1});
    QCOMPARE(selections.count(), 1);
    QCOMPARE(list.SelectedRow(), 1);

    ClickCheckBox(list, 1);
    QCOMPARE(list.Check(1), 0);
    QCOMPARE(m_selectedAtCheckChange, (QList<int>{1, 1}));
    // A click on the selected row is a selection as any other.
    QCOMPARE(selections.count(), 2);
  }

  void aClickOnTheTextOnlySelects() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 3);
    QSignalSpy selections(&list, &ListBox::userSelectionChanged);
    QSignalSpy checks(&list, &ListBox::userCheckChanged);
    ClickRowText(list, 2);
    QCOMPARE(list.SelectedRow(), 2);
    QCOMPARE(Checks(list), (QList<int>{1, 0, 1}));
    QCOMPARE(selections.count(), 1);
    QCOMPARE(checks.count(), 0);
  }

  void eachClickOfADoubleClickInTheBoxFlipsIt() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 2);
    QSignalSpy checks(&list, &ListBox::userCheckChanged);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.CheckBoxRect(0).center());
    QCOMPARE(checks.count(), 2);
    QCOMPARE(list.Check(0), 1);
  }

  void ctrlClickKeepsTheSelection() {
    ListBox& list = Shown(ListBox::Checks::None, 2);
    ClickRowText(list, 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowTextPoint(list, 1));
    QCOMPARE(list.SelectedRow(), 1);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(list.SelectedRow(), 1);
  }

  // The row of a context menu is selected before the menu opens; its check stays.
  void theRightButtonSelectsTheRowItIsOnAndChecksNothing() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 2);
    QSignalSpy selections(&list, &ListBox::userSelectionChanged);
    QSignalSpy checks(&list, &ListBox::userCheckChanged);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.CheckBoxRect(1).center());
    QCOMPARE(list.SelectedRow(), 1);
    QCOMPARE(selections.count(), 1);
    QCOMPARE(checks.count(), 0);
    QCOMPARE(list.Check(1), 0);
    // A right click on the selected row sends nothing.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowTextPoint(list, 1));
    QCOMPARE(selections.count(), 1);
  }

  // The focus shows plainly, on the current row or, without rows, on the list itself.
  void theListWithTheFocusShowsIt_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("rows") << 3;
    QTest::newRow("no rows") << 0;
  }
  void theListWithTheFocusShowsIt() {
    QFETCH(int, rows);
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, rows);
    list.clearFocus();
    QTRY_VERIFY(!list.hasFocus());
    const QImage without = list.viewport()->grab().toImage();
    list.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list.hasFocus());
    QVERIFY(list.viewport()->grab().toImage() != without);
  }

  void aFilledShownAndFocusedListHasNoSelectedRow() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 3);
    list.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list.hasFocus());
    QCOMPARE(list.SelectedRow(), -1);
    list.ResetContent();
    list.AddRow(u"again", true);
    QCOMPARE(list.SelectedRow(), -1);
  }

  void spaceFlipsTheCaretRowWithoutSelectingIt() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 3);
    QSignalSpy selections(&list, &ListBox::userSelectionChanged);
    list.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list.hasFocus());
    // No row selected yet: the caret stands on the first row.
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(Checks(list), (QList<int>{0, 0, 1}));
    QCOMPARE(m_selectedAtCheckChange, QList<int>{-1});

    ClickRowText(list, 2);
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(Checks(list), (QList<int>{0, 0, 0}));
    QCOMPARE(list.SelectedRow(), 2);
    QCOMPARE(selections.count(), 1);
  }

  void arrowKeysMoveTheSelectionAndSaySo() {
    ListBox& list = Shown(ListBox::Checks::None, 3);
    QSignalSpy selections(&list, &ListBox::userSelectionChanged);
    ClickRowText(list, 0);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.SelectedRow(), 1);
    QCOMPARE(selections.count(), 2);
  }

  void changesFromCodeSendNothing() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 2);
    ClickRowText(list, 0);
    QSignalSpy selections(&list, &ListBox::userSelectionChanged);
    QSignalSpy checks(&list, &ListBox::userCheckChanged);
    QSignalSpy itemChanges(list.model(), &QAbstractItemModel::dataChanged);
    list.SetCheck(0, 0);
    list.SetCheck(1, 1);
    list.AddRow(u"new", true);
    list.ResetContent();
    list.AddRow(u"after", false);
    QCOMPARE(selections.count() + checks.count(), 0);
    QCOMPARE(itemChanges.count(), 2);  // the view redraws the two checks
    QCOMPARE(list.RowCount(), 1);
    QCOMPARE(list.SelectedRow(), -1);
  }

  void rowsShowUtf8AndKeepTheCharactersAsRead() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 0);
    const std::u16string asRead = u"Arduino Y\u00C3\u00BAn";  // the bytes of "Yún"
    const std::u16string latin1 = u"Caf\u00E9";               // not UTF-8: shown as Latin-1
    list.AddRow(asRead, true);
    list.AddRow(latin1, true);
    QCOMPARE(ShownTexts(list),
             (QStringList{QStringLiteral("Arduino Yún"), QStringLiteral("Café")}));
    QVERIFY(list.Text(0) == asRead);
    QVERIFY(list.Text(1) == latin1);
  }

  void textOfAMissingRowIsAnInvalidArgument() {
    ListBox& list = Shown(ListBox::Checks::None, 1);
    QVERIFY_THROWS_EXCEPTION(trimdeck::InvalidArgumentError, (void)list.Text(-1));
    QVERIFY_THROWS_EXCEPTION(trimdeck::InvalidArgumentError, (void)list.Text(1));
  }

  void aRowHeightIsRaisedToFitTheCheckBoxAndText() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 2);
    list.SetRowHeight(1);
    const int least = list.RowHeight();
    QVERIFY(least >= list.fontMetrics().height());
    QVERIFY(least > list.CheckBoxRect(0).height());
    list.SetRowHeight(least + 9);
    QCOMPARE(list.RowHeight(), least + 9);
    QCOMPARE(list.visualRect(list.model()->index(1, 0)).height(), least + 9);
  }
};

QTEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
