// The real message box, shown and closed as a user closes it.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "dialog/qt/message_boxes.h"
#include "tests/window/window_test_support.h"

using namespace trimdeck;

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

  void aBoxHasTheApplicationsNameAnOkButtonAndTheIconOfItsKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::newRow("warning, the default") << int(MessageKind::Warning) << int(QMessageBox::Warning);
    QTest::newRow("information, for Saved")
        << int(MessageKind::Information) << int(QMessageBox::Information);
    QTest::newRow("stop, for an error") << int(MessageKind::Error) << int(QMessageBox::Critical);
  }
  void aBoxHasTheApplicationsNameAnOkButtonAndTheIconOfItsKind() {
    QFETCH(int, kind);
    QFETCH(int, icon);
    QWidget owner;
    owner.show();
    MessageBoxes boxes(&owner);

    QString title, text;
    int shownIcon = -1;
    QStringList buttons;
    test::WhenModalOpens([&](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      QVERIFY(box != nullptr);
      title = box->windowTitle();
      text = box->text();
      shownIcon = box->icon();
      for (QAbstractButton* button : box->buttons()) buttons.append(button->text());
      QTest::keyClick(box, Qt::Key_Return);
    });
    // A text from a file is shown as it is: never as markup, and decoded from UTF-8.
    boxes.Show(u"Failed to open <b>Y\u00C3\u00BAn</b>", static_cast<MessageKind>(kind));

    QCOMPARE(title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QCOMPARE(title, QStringLiteral("message_box_test"));
    QCOMPARE(text, QStringLiteral("Failed to open <b>Yún</b>"));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    const QWidgetList left = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(left.cbegin(), left.cend(),
                         [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }));
  }

  // Enter in a question gives its safe answer, the one that writes nothing, as Escape does.
  void enterInAQuestionGivesTheSafeAnswer_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
  }
  void enterInAQuestionGivesTheSafeAnswer() {
    QFETCH(int, key);
    QWidget owner;
    owner.show();
    QuestionBoxes questions(&owner);
    for (const auto& [answers, safe] :
         {std::pair{std::vector<Answer>{Answer::Yes, Answer::No}, Answer::No},
          std::pair{std::vector<Answer>{Answer::Save, Answer::Discard, Answer::Cancel},
                    Answer::Cancel}}) {
      test::WhenModalOpens(
          [&](QWidget& modal) { QTest::keyClick(&modal, static_cast<Qt::Key>(key)); });
      QCOMPARE(questions.Ask(u"Save anyway?", answers, safe), safe);
    }
  }

  // A load's report: the lines it is about are behind the box's details button.
  void aBoxWithDetailsOffersThemBehindItsButton() {
    QWidget owner;
    owner.show();
    MessageBoxes boxes(&owner);
    QString text, details;
    test::WhenModalOpens([&](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      QVERIFY(box != nullptr);
      text = box->text();
      details = box->detailedText();
      QVERIFY(box->parentWidget() == &owner);  // over the window
      QTest::keyClick(box, Qt::Key_Return);
    });
    boxes.ShowWithDetails(u"Data error: 2 lines", MessageKind::Warning,
                          u"Line 1: a.menu.cpu.x\nLine 2: Y\u00C3\u00BAn.menu.cpu.y\n");
    QCOMPARE(text, QStringLiteral("Data error: 2 lines"));
    QCOMPARE(details, QStringLiteral("Line 1: a.menu.cpu.x\nLine 2: Yún.menu.cpu.y\n"));
  }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
