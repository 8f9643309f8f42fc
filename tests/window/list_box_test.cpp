// The check list as the user works it: real clicks and key presses on a shown list.
#include "dialog/qt/list_box.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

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

  // A list that selects several rows (the board list): each gesture after a plain click on row 1
  // leaves these rows selected, the current one among them as the selected row (or none), and
  // sends one notification, once the selection and the current row have both moved.
  void severalRowsAreSelectedByCtrlAndShift() {
    struct Case {
      const char* gesture;
      std::function<void(ListBox&)> act;
      std::vector<int> rows;
      int selected;
      int notifications = 1;  // one a click or a key
    };
    const auto clickWith = [](Qt::KeyboardModifiers modifiers, int row) {
      return [modifiers, row](ListBox& list) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, RowTextPoint(list, row));
      };
    };
    const auto keys = [](Qt::Key key, Qt::KeyboardModifiers modifiers, int times) {
      return [=](ListBox& list) {
        for (int i = 0; i < times; ++i) QTest::keyClick(&list, key, modifiers);
      };
    };
    const std::initializer_list<Case> cases{
        {"a plain click selects one row", clickWith({}, 3), {3}, 3},
        {"Ctrl+click adds a row", clickWith(Qt::ControlModifier, 3), {1, 3}, 3},
        {"Ctrl+click takes the only row out", clickWith(Qt::ControlModifier, 1), {}, -1},
        {"Shift+click selects a range", clickWith(Qt::ShiftModifier, 3), {1, 2, 3}, 3},
        {"Shift+Up selects a range", keys(Qt::Key_Up, Qt::ShiftModifier, 1), {0, 1}, 0},
        {"Ctrl+Down moves the current row alone",
         keys(Qt::Key_Down, Qt::ControlModifier, 1),
         {1},
         -1},
        {"a plain arrow selects one row", keys(Qt::Key_Down, {}, 2), {3}, 3, 2},
    };
    for (const Case& c : cases) {
      ListBox& list = Shown(ListBox::Checks::CheckBoxes, 5);
      list.setSelectionMode(QAbstractItemView::ExtendedSelection);
      ClickRowText(list, 1);
      list.setFocus(Qt::TabFocusReason);
      QList<QPair<int, std::vector<int>>> heard;
      connect(&list, &ListBox::userSelectionChanged, this, [&] {
        heard.append({list.SelectedRow(), list.SelectedRows()});
      });
      c.act(list);
      QVERIFY2(list.SelectedRows() == c.rows, c.gesture);
      QVERIFY2(list.SelectedRow() == c.selected, c.gesture);
      QVERIFY2(heard.size() == c.notifications, c.gesture);
      QVERIFY2(heard.back() == qMakePair(c.selected, c.rows), c.gesture);
      QVERIFY2(Checks(list) == (QList<int>{1, 0, 1, 0, 1}), c.gesture);
    }
  }

  // A right click on a row selected among several keeps them and makes it the selected row; on
  // a row that is not selected, it selects that row alone. Space flips the selected row's box
  // alone, and a box's click flips that box alone.
  void theRightButtonKeepsSeveralRowsAndSpaceFlipsOne() {
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 4);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    ClickRowText(list, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowTextPoint(list, 2));
    QSignalSpy selections(&list, &ListBox::userSelectionChanged);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowTextPoint(list, 0));
    QCOMPARE(list.SelectedRows(), (std::vector<int>{0, 2}));
    QCOMPARE(list.SelectedRow(), 0);
    QCOMPARE(selections.count(), 1);
    list.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(Checks(list), (QList<int>{0, 0, 1, 0}));
    QCOMPARE(list.SelectedRows(), (std::vector<int>{0, 2}));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list.CheckBoxRect(3).center());
    QCOMPARE(Checks(list), (QList<int>{0, 0, 1, 1}));

    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowTextPoint(list, 1));
    QCOMPARE(list.SelectedRows(), std::vector<int>{1});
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

  // Rows added at once (the start page's) are the rows that adding each gives, after those that
  // stand, told to the view in one step.
  void rowsAddedAtOnceAreTheRowsAddedEachAndComeInOneStep() {
    ListBox& list = Shown(ListBox::Checks::None, 1);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    list.AddRows({u"Arduino Y\u00C3\u00BAn", u"Caf\u00E9", u"x"});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(ShownTexts(list), (QStringList{QStringLiteral("row 0"), QStringLiteral("Arduino Yún"),
                                            QStringLiteral("Café"), QStringLiteral("x")}));
    QVERIFY(list.Text(2) == u"Caf\u00E9");
    QCOMPARE(list.Check(1), 0);
    list.AddRows({});
    QCOMPARE(list.RowCount(), 4);
  }

  // A row keeps each text once, and its name tip past the start that it shares with its text or
  // label: what it shows and tells stays what it was given, whatever changes after.
  void aRowShowsAndTellsWhatItWasGiven_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("nameTip");
    QTest::addColumn<QString>("laterLabel");  // set after the name tip; none where empty
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tip");
    QTest::newRow("a board, whose tip begins with its name") << "Raspberry Pi Pico"
                                                             << ""
                                                             << "Raspberry Pi Pico (rpipico)"
                                                             << ""
                                                             << "Raspberry Pi Pico"
                                                             << "Raspberry Pi Pico (rpipico)";
    QTest::newRow("an item, whose tip begins with its label") << "2097152_0"
                                                              << "2MB (no FS)"
                                                              << "2MB (no FS) (2097152_0)"
                                                              << ""
                                                              << "2MB (no FS)"
                                                              << "2MB (no FS) (2097152_0)";
    QTest::newRow("an item marked the default after its tip was set") << "2097152_0"
                                                                      << "2MB (no FS)"
                                                                      << "2MB (no FS) (2097152_0)"
                                                                      << "2MB (no FS) (default)"
                                                                      << "2MB (no FS) (default)"
                                                                      << "2MB (no FS) (2097152_0)";
    QTest::newRow("a tip that shares nothing") << "uno"
                                               << ""
                                               << "Arduino Uno (uno)"
                                               << ""
                                               << "uno"
                                               << "Arduino Uno (uno)";
    // The all-packages view's rows: a text made here, beyond one byte a character, shown by its
    // label of UTF-8 bytes; the name tip, of the file's bytes, begins with the label.
    QTest::newRow("a text past Latin-1")
        << QStringLiteral("Pico \u2014 W (rp2040)") << QStringLiteral("Pico \u00E2\u0080\u0094 W")
        << QStringLiteral("Pico \u00E2\u0080\u0094 W (picow)") << ""
        << QStringLiteral("Pico \u2014 W") << QStringLiteral("Pico \u2014 W (picow)");
  }
  void aRowShowsAndTellsWhatItWasGiven() {
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QString, nameTip);
    QFETCH(QString, laterLabel);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    ListBox& list = Shown(ListBox::Checks::CheckBoxes, 0);
    list.AddRow(u"before", false);
    list.AddRow(text.toStdU16String(), true, label.toStdU16String());
    list.SetRowNameTip(1, nameTip.toStdU16String());
    if (!laterLabel.isEmpty()) list.SetRowLabel(1, laterLabel.toStdU16String());
    const QModelIndex row = list.model()->index(1, 0);
    QCOMPARE(row.data(Qt::DisplayRole).toString(), shown);
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), tip);
    QCOMPARE(row.data(Qt::AccessibleDescriptionRole).toString(), tip);
    QVERIFY(list.Text(1) == text.toStdU16String());
    QCOMPARE(list.model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("before"));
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
