#include "tests/window/window_test_support.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "dialog/qt/qt_text.h"
#include "dialog/start_page.h"
#include "res/resource.h"

namespace trimdeck::test {

void ClickCheckBox(ListBox& list, int row) {
  const QRect box = list.CheckBoxRect(row);
  QVERIFY(box.isValid());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
}

QPoint RowTextPoint(const ListBox& list, int row) {
  const QRect rect = list.visualRect(list.model()->index(row, 0));
  return {list.CheckBoxRect(row).right() + 20, rect.center().y()};
}

void ClickRowText(ListBox& list, int row) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowTextPoint(list, row));
}

bool DropUrls(QWidget& target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = target.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  return drop.isAccepted();
}

QAction* MenuBarEntry(QWidget& window, const QString& top, const QString& entry) {
  auto* bar = window.findChild<QMenuBar*>();
  if (bar == nullptr) return nullptr;
  for (QAction* title : bar->actions()) {
    if (title->text() != top) continue;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text().startsWith(entry)) return action;
    }
    return nullptr;
  }
  return nullptr;
}

QString ShownTitle(const QWidget& window) {
  QString title = window.windowTitle();
  const QChar literal(0xE000);  // a "[*][*]", which Qt shows as "[*]"
  title.replace(QStringLiteral("[*][*]"), literal);
  title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
  return title.replace(literal, QStringLiteral("[*]"));
}

void WhenModalOpens(std::function<void(QWidget&)> inspect) {
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, inspect] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      if (++*waited > 500) {
        timer->deleteLater();
        QFAIL("no modal window opened");
      }
      return;
    }
    timer->stop();
    timer->deleteLater();
    inspect(*modal);
  });
  timer->start(10);
}

QStringList ShownTexts(const ListBox& list) {
  QStringList texts;
  for (int row = 0; row < list.RowCount(); ++row) {
    texts.append(list.model()->index(row, 0).data().toString());
  }
  return texts;
}

QList<int> Checks(const ListBox& list) {
  QList<int> checks;
  for (int row = 0; row < list.RowCount(); ++row) checks.append(list.Check(row));
  return checks;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

DialogUnderTest::DialogUnderTest(FileSystem* files, StartPageWait wait) {
  DialogServices services;
  services.messages = &messages;
  services.questions = &questions;
  services.folders = &folders;
  services.files = files != nullptr ? files : &m_disk;
  services.loginRun = &loginRun;
  // What this machine's IDEs need and its tools have selected is no test's concern unless it
  // says so.
  services.ideNeeds = [this](const std::vector<std::string>&) { return ideNeeds; };
  services.selections = [this] { return selectionsFound; };
  m_dialog = std::make_unique<CtrimdeckDlg>(std::move(services));
  m_dialog->show();
  QApplication::setActiveWindow(m_dialog.get());
  if (!QTest::qWaitForWindowActive(m_dialog.get())) qWarning("the dialog did not become active");
  if (wait == StartPageWait::UntilFound && !WaitForStartPage()) {
    qWarning("the start page still looks for the installed packages");
  }
}

bool DialogUnderTest::WaitForStartPage() {
  // A home of a test's few packages is searched in milliseconds; a busy machine may take longer.
  constexpr int kMostMilliseconds = 10000;
  const QStringList looking{ToQString(kLookingForPackages)};
  return QTest::qWaitFor(
      [this, &looking] { return ShownTexts(Control<ListBox>(IDC_START_LIST)) != looking; },
      kMostMilliseconds);
}

DialogUnderTest::~DialogUnderTest() = default;

void DialogUnderTest::Drop(const QString& path) {
  QVERIFY(DropUrls(dialog(), {QUrl::fromLocalFile(path)}));
}

QStringList DialogUnderTest::MessageTexts() const {
  QStringList texts;
  for (const Message& message : messages.messages) texts.append(ToQString(message.text));
  return texts;
}

QString CorpusFile(const char* folder) {
  const auto& corpus = CorpusFolder();
  if (!corpus) return {};
  return QString::fromStdString((*corpus / folder / "boards.txt").string());
}

}  // namespace trimdeck::test
