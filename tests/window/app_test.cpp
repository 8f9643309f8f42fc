// Start-up: the application runs the main dialog, and ends when it is closed.
#include <QApplication>
#include <QTest>

#include "app/trimdeck_app.h"
#include "dialog/qt/trimdeck_dlg.h"
#include "tests/window/window_test_support.h"

using namespace trimdeck;

class AppTest : public QObject {
  Q_OBJECT

 private slots:
  void initInstanceRunsTheMainDialogAndEndsWithIt() {
    QString title;
    bool hadIcon = false;
    test::WhenModalOpens([&](QWidget& modal) {
      QVERIFY(qobject_cast<CtrimdeckDlg*>(&modal) != nullptr);
      title = modal.windowTitle();
      hadIcon = !modal.windowIcon().isNull();
      QTest::keyClick(&modal, Qt::Key_Escape);
    });
    QCOMPARE(theApp.InitInstance(), false);
    QCOMPARE(title, QStringLiteral("trimdeck"));
    QVERIFY(hadIcon);
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("app_test"));
    QCOMPARE(QCoreApplication::organizationName(),
             QStringLiteral("Local AppWizard-Generated Applications"));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }
};

QTEST_MAIN(AppTest)
#include "app_test.moc"
