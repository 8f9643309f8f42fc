// The main window as a user works it: drops, real clicks and key presses, Save, Close.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <thread>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "dialog/qt/list_rows_model.h"
#include "dialog/qt/qt_text.h"
#include "dialog/questions.h"
#include "dialog/start_page.h"
#include "platform/errors.h"
#include "res/resource.h"
#include "tests/board_fixtures.h"
#include "tests/window/window_test_support.h"
#include "tests/wrapped_rewrite.h"

using namespace trimdeck;
using namespace trimdeck::test;

namespace {

constexpr const char* kFixture = test::kUnoAndMega;

// kFixture as a package publishes it: every line of Mega commented out by its author.
QByteArray Published() {
  return QByteArray(kFixture).replace("\nmega.menu", "\n#mega.menu");
}

// The real board files in 8-bit text (one more holds UTF-16).
constexpr const char* kEightBitCorpus[] = {"HelTecAutomation__CubeCell-Arduino",
                                           "MCUdude__MightyCore",
                                           "MCUdude__MiniCore",
                                           "SpenceKonde__ATTinyCore__avr",
                                           "SpenceKonde__DxCore",
                                           "adafruit__Adafruit_nRF52_Arduino",
                                           "adafruit__ArduinoCore-samd",
                                           "arduino__ArduinoCore-avr",
                                           "arduino__ArduinoCore-mbed",
                                           "arduino__ArduinoCore-renesas",
                                           "arduino__ArduinoCore-samd",
                                           "earlephilhower__arduino-pico",
                                           "earlephilhower__arduino-pico@bbd6505",
                                           "esp8266__Arduino",
                                           "esp8266__Arduino@210897e",
                                           "rogerclarkmelbourne__Arduino_STM32__STM32F1",
                                           "sandeepmistry__arduino-nRF5",
                                           "stm32duino__Arduino_Core_STM32",
                                           "stm32duino__Arduino_Core_STM32@987d3df"};

// The board rows a file should give, read without trimdeck: each "<id>.name=<text>" line, checked
// unless commented out.
QList<QPair<QString, int>> NameLines(const QByteArray& file) {
  static const QRegularExpression nameLine(QStringLiteral("^(#*)[^.=#]+\\.name=(.*)$"));
  QList<QPair<QString, int>> rows;
  for (QByteArray line : file.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QRegularExpressionMatch match = nameLine.match(QString::fromUtf8(line));
    if (match.hasMatch()) rows.append({match.captured(2), match.captured(1).isEmpty() ? 1 : 0});
  }
  return rows;
}

// The disk, except that the first writing of the board file fails as on a full disk; the saver's
// restoring of it then works.
class FullDisk : public DiskFileSystem {
 public:
  std::unique_ptr<RewriteTarget> OpenRewrite(const std::filesystem::path& path,
                                             const FileStamp& loaded,
                                             RewriteRefusal& refusal) override {
    std::unique_ptr<RewriteTarget> real = DiskFileSystem::OpenRewrite(path, loaded, refusal);
    if (!real || m_failedOnce) return real;
    m_failedOnce = true;
    // Every write fails; emptying the file and putting it back work, as on a disk that is full.
    class Failing : public test::WrappedRewrite {
     public:
      Failing(std::unique_ptr<RewriteTarget> real, std::filesystem::path path)
          : WrappedRewrite(std::move(real)), m_path(std::move(path)) {}

     private:
      void WriteThrough(const char*, std::size_t) override {
        throw FileError(m_path, DescribeFileError("Cannot write", m_path, ENOSPC));
      }
      std::filesystem::path m_path;
    };
    return std::make_unique<Failing>(std::move(real), path);
  }

 private:
  bool m_failedOnce = false;
};

// Drags the splitter of this name by `by`, with the mouse, as a user does.
void DragSplitter(QWidget& dialog, const QString& name, QPoint by) {
  auto* handle = dialog.findChild<QWidget*>(name);
  QVERIFY(handle != nullptr);
  const QPoint from = handle->geometry().center();
  QTest::mousePress(&dialog, Qt::LeftButton, {}, from);
  QTest::mouseMove(&dialog, from + by / 2);
  QTest::mouseMove(&dialog, from + by);
  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, from + by);
}

}  // namespace

class MainDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_home;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<DialogUnderTest> m_ui;

  // A place of the window outside the lists, which always shows: the folder box's label.
  QLabel* label() { return &m_ui->Control<QLabel>(IDC_FOLDER_LABEL); }
  QString Fixture(const QByteArray& bytes) {
    const QString path = m_dir->filePath(QStringLiteral("boards.txt"));
    WriteAll(path, bytes);
    return path;
  }
  // kFixture as trimdeck trimmed it earlier, with the backup of its first Save beside it: its
  // commented lines are trimdeck's, and a check brings them back.
  QString Fixture() {
    WriteAll(m_dir->filePath(QStringLiteral("boards.txt.original")), test::kUnoAndMegaBackup);
    return Fixture(kFixture);
  }
  // A copy of a real board file in the test's folder.
  QString CorpusCopy(const char* folder) {
    const QString path = m_dir->filePath(QStringLiteral("boards.txt"));
    QFile::remove(path);
    [&] { QVERIFY(QFile::copy(CorpusFile(folder), path)); }();
    return path;
  }
  const BoardTable& Table() { return *m_ui->dialog().table(); }
  // What the status line says.
  QString Status() { return m_ui->Control<QLabel>(IDC_STATUS_TEXT).text(); }
  // Whether the last Save said in the status line that it saved, and opened no box.
  bool SavedWithoutABox() {
    return m_ui->MessageTexts().isEmpty() && Status().startsWith(QStringLiteral("Saved: ")) &&
           Status().endsWith(
               QStringLiteral(" The Arduino IDE shows the change at its next start."));
  }
  CheckState ItemState(int board, int menu, int item) {
    return Table().board(board).menus[menu].items[item].state;
  }

 private slots:
  void initTestCase() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The folder box is formed from the home folder: a fresh one, never the user's.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // The window keeps its size in the user's settings: here, in the test's home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
  }
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ui = std::make_unique<DialogUnderTest>();
  }
  void cleanup() {
    m_ui.reset();
    QVERIFY2(QApplication::topLevelWidgets().isEmpty() ||
                 std::none_of(QApplication::topLevelWidgets().cbegin(),
                              QApplication::topLevelWidgets().cend(),
                              [](QWidget* w) { return w->isVisible(); }),
             "a window was left open");
  }

  void theWindowAtStart() {
    CtrimdeckDlg& dialog = m_ui->dialog();
    QCOMPARE(ShownTitle(dialog), QStringLiteral("trimdeck"));
    QCOMPARE(m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT).text(),
             m_home.path() + QStringLiteral("/.arduino15/packages"));
    QCOMPARE(m_ui->boards().RowCount() + m_ui->menus().RowCount() + m_ui->items().RowCount(), 0);
    // The focus starts in the filter box; the instruction says how to begin.
    QCOMPARE(QApplication::focusWidget(), &m_ui->Control<QLineEdit>(IDC_FILTER_EDIT));
    QVERIFY(m_ui->Control<QLabel>(IDC_INSTRUCTION).isVisible());
    // The first size is more than the least, for long names, and fits the screen.
    QVERIFY(dialog.width() > dialog.minimumWidth());
    QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    // A file dropped anywhere on the window reaches the dialog, the folder box included.
    QVERIFY(dialog.acceptDrops());
    QVERIFY(!m_ui->boards().acceptDrops());
    QVERIFY(!m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT).acceptDrops());
    QVERIFY(m_ui->messages.messages.empty());
  }

  // With no file open, the lists' place shows the installed packages; one click opens one (once
  // the time of a double click has passed, so that a double click opens it once and checks
  // nothing), Enter opens the current one at once, and the lists then stand in its place.
  void theStartPageOpensAnInstalledPackageWithOneClick() {
    // The data folder named, as the IDE's settings would: the IDE of this machine's own folder
    // (Debian's /usr/share/arduino) is not looked in then.
    const QString data = m_home.filePath(QStringLiteral(".arduino15"));
    QVERIFY(QDir().mkpath(data));
    qputenv("ARDUINO_DIRECTORIES_DATA", QFile::encodeName(data));
    const auto removeData = qScopeGuard([&] {
      qunsetenv("ARDUINO_DIRECTORIES_DATA");
      QDir(data).removeRecursively();
    });
    m_ui.reset();
    m_ui = std::make_unique<DialogUnderTest>();
    auto* start = &m_ui->Control<ListBox>(IDC_START_LIST);
    QVERIFY(start->isVisible());
    QVERIFY(!m_ui->boards().isVisible() && !m_ui->menus().isVisible());
    QCOMPARE(start->accessibleName(), QStringLiteral("Installed packages"));
    // Nothing installed in this home: the one row says what to do, and a click opens nothing.
    QCOMPARE(ShownTexts(*start), QStringList{ToQString(kNoInstalledPackages)});
    QTest::mouseClick(start->viewport(), Qt::LeftButton, {}, RowTextPoint(*start, 0));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(m_ui->dialog().filePath().empty());
    // A packages folder typed into the folder box joins them once the box is left.
    const QString typed = m_dir->filePath(QStringLiteral("packages/tom/hardware/avr/2.0.0"));
    QVERIFY(QDir().mkpath(typed));
    WriteAll(typed + QStringLiteral("/boards.txt"), kFixture);
    auto& folderBox = m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT);
    folderBox.setFocus(Qt::TabFocusReason);
    folderBox.setText(m_dir->filePath(QStringLiteral("packages")));
    QTest::keyClick(&folderBox, Qt::Key_Tab);
    const QString all = ToQString(kAllPackagesTitle);
    QTRY_COMPARE(ShownTexts(*start), (QStringList{all, QStringLiteral("avr 2.0.0")}));

    const QString release =
        m_home.filePath(QStringLiteral(".arduino15/packages/acme/hardware/avr/1.2.0"));
    QVERIFY(QDir().mkpath(release));
    WriteAll(release + QStringLiteral("/boards.txt"), Published());
    WriteAll(release + QStringLiteral("/platform.txt"), "name=Acme AVR Boards\nversion=1.2.0\n");
    const QString copy =
        m_home.filePath(QStringLiteral(".arduino15/packages/acme/hardware/avr/1.1.0"));
    QVERIFY(QDir().mkpath(copy));
    WriteAll(copy + QStringLiteral("/boards.txt"), Published());
    WriteAll(copy + QStringLiteral("/boards.txt.original"), Published());
    WriteAll(copy + QStringLiteral("/platform.txt"), "name=Acme AVR Boards\nversion=1.1.0\n");
    for (const auto& [how, click] :
         std::initializer_list<std::pair<const char*, std::function<void(ListBox&)>>>{
             {"a click", [](ListBox& list) { ClickRowText(list, 1); }},
             {"a double click",
              [](ListBox& list) {
                QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowTextPoint(list, 1));
              }},
             {"Enter", [](ListBox& list) {
                list.setFocus(Qt::TabFocusReason);
                QTest::keyClick(&list, Qt::Key_Home);
                QTest::keyClick(&list, Qt::Key_Down);
                QTest::keyClick(&list, Qt::Key_Return);
              }}}) {
      m_ui.reset();
      m_ui = std::make_unique<DialogUnderTest>();
      start = &m_ui->Control<ListBox>(IDC_START_LIST);
      // First the view of every package, then each package.
      QCOMPARE(ShownTexts(*start),
               (QStringList{all, QStringLiteral("Acme AVR Boards 1.1.0 \u2014 trimmed"),
                            QStringLiteral("Acme AVR Boards 1.2.0")}));
      click(*start);
      QTRY_COMPARE_WITH_TIMEOUT(m_ui->boards().RowCount(), 2, 2000);
      QVERIFY2(m_ui->dialog().filePath() == ToPath(copy + QStringLiteral("/boards.txt")), how);
      QVERIFY2(!start->isVisible() && m_ui->boards().isVisible() && m_ui->items().isVisible(), how);
      QVERIFY2(!m_ui->Control<QLabel>(IDC_INSTRUCTION).isVisible(), how);
      QCOMPARE(QApplication::focusWidget(), &m_ui->boards());
      // Nothing was checked by the clicks that opened it.
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      QCOMPARE(Checks(m_ui->boards()), (QList<int>{1, 0}));
      QVERIFY2(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled(), how);
    }
  }

  // The installed packages are found on another thread: meanwhile the start page says so in a
  // row that opens nothing and the window takes keys; the rows come once they are found, and the
  // view of every package loaded ahead from them opens at a click.
  void theStartPageIsUsableWhileThePackagesAreFound() {
    const QString data = m_home.filePath(QStringLiteral(".arduino15"));
    const QString release = data + QStringLiteral("/packages/acme/hardware/avr/1.2.0");
    QVERIFY(QDir().mkpath(release));
    WriteAll(release + QStringLiteral("/boards.txt"), Published());
    WriteAll(release + QStringLiteral("/platform.txt"), "name=Acme AVR Boards\nversion=1.2.0\n");
    qputenv("ARDUINO_DIRECTORIES_DATA", QFile::encodeName(data));
    // The disk, where a search on another thread waits at the package's state until let go, as
    // on a home of many packages.
    class HeldDisk : public DiskFileSystem {
     public:
      std::string WhyNotWritable(const std::filesystem::path& path) override {
        if (std::this_thread::get_id() != m_window) {
          while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return DiskFileSystem::WhyNotWritable(path);
      }
      std::atomic<bool> released{false};

     private:
      std::thread::id m_window = std::this_thread::get_id();
    } held;
    const auto end = qScopeGuard([&] {
      held.released = true;
      m_ui.reset();  // before the disk it reads goes
      qunsetenv("ARDUINO_DIRECTORIES_DATA");
      QDir(data).removeRecursively();
    });
    m_ui.reset();
    m_ui = std::make_unique<DialogUnderTest>(&held, StartPageWait::None);
    auto& start = m_ui->Control<ListBox>(IDC_START_LIST);
    QCOMPARE(ShownTexts(start), QStringList{ToQString(kLookingForPackages)});
    ClickRowText(start, 0);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(m_ui->dialog().filePath().empty() && start.isVisible());
    // Typed into and left as it was, the folder box starts no search again.
    auto& folderBox = m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT);
    const QString folder = folderBox.text();
    folderBox.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&folderBox, Qt::Key_End);
    QTest::keyClicks(&folderBox, QStringLiteral("/x"));
    QCOMPARE(folderBox.text(), folder + QStringLiteral("/x"));
    QTest::keyClick(&folderBox, Qt::Key_Backspace);
    QTest::keyClick(&folderBox, Qt::Key_Backspace);
    QTest::keyClick(&folderBox, Qt::Key_Tab);
    QCOMPARE(ShownTexts(start), QStringList{ToQString(kLookingForPackages)});

    held.released = true;
    QTRY_COMPARE(ShownTexts(start), (QStringList{ToQString(kAllPackagesTitle),
                                                 QStringLiteral("Acme AVR Boards 1.2.0")}));
    ClickRowText(start, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui->boards().RowCount(), 2, 2000);
    QVERIFY(!start.isVisible());
  }

  // Tab follows the layout from the filter box, where the focus starts, by real Tab keys; Save
  // takes no focus while it is disabled (nothing to save); with a check changed, it does. Each
  // box and list has the name that its label gives it, which screen readers say.
  void tabGoesThroughTheControlsInTemplateOrder() {
    QVERIFY(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
    m_ui->Drop(Fixture());
    ClickCheckBox(m_ui->boards(), 0);
    QVERIFY(m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
    m_ui->Control<QLineEdit>(IDC_FILTER_EDIT).setFocus(Qt::OtherFocusReason);
    QList<QWidget*> order;
    for (int i = 0; i < 8; ++i) {
      order.append(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QList<QWidget*>{&m_ui->Control<QLineEdit>(IDC_FILTER_EDIT), &m_ui->boards(),
                                     &m_ui->menus(), &m_ui->items(),
                                     &m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT),
                                     &m_ui->Control<QPushButton>(IDC_FOLDER_BUTTON),
                                     &m_ui->Control<QPushButton>(IDC_SAVE_BUTTON),
                                     &m_ui->Control<QPushButton>(IDC_CANCEL)}));
    QCOMPARE(QApplication::focusWidget(), &m_ui->Control<QLineEdit>(IDC_FILTER_EDIT));
    QVERIFY2(!m_ui->Control<QLabel>(IDC_INSTRUCTION).isVisible(), "a file is loaded");

    const QList<QPair<QWidget*, QString>> named{
        {&m_ui->Control<QLineEdit>(IDC_FILTER_EDIT), QStringLiteral("Filter")},
        {&m_ui->boards(), QStringLiteral("Boards")},
        {&m_ui->menus(), QStringLiteral("Menus")},
        {&m_ui->items(), QStringLiteral("Items")},
        {&m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT), QStringLiteral("Packages folder")},
        {&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), QStringLiteral("Save")},
        {&m_ui->Control<QPushButton>(IDC_CANCEL), QStringLiteral("Close")}};
    for (const auto& [widget, name] : named) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible != nullptr);
      QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    // A label's access key moves the focus to what it names.
    QTest::keyClick(&m_ui->dialog(), Qt::Key_I, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), &m_ui->items());
  }

  void aDroppedCorpusFileFillsTheBoardListWithNothingSelected() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    const QString path = CorpusCopy("arduino__ArduinoCore-avr");
    m_ui->Drop(path);
    QList<QPair<QString, int>> rows;
    for (int row = 0; row < m_ui->boards().RowCount(); ++row) {
      rows.append(
          {m_ui->boards().model()->index(row, 0).data().toString(), m_ui->boards().Check(row)});
    }
    QCOMPARE(rows, NameLines(ReadAll(path)));
    QCOMPARE(rows.size(), 27);
    QVERIFY(ShownTexts(m_ui->boards()).contains(QStringLiteral("Arduino Yún")));
    QCOMPARE(m_ui->boards().SelectedRow(), -1);
    QCOMPARE(m_ui->menus().RowCount() + m_ui->items().RowCount(), 0);
    QVERIFY(m_ui->messages.messages.empty());
    QCOMPARE(QString::fromStdString(m_ui->dialog().filePath().string()), path);
  }

  void aNameThatIsUtf8ShowsDecodedAndStillFindsItsBoard() {
    m_ui->Drop(Fixture("yun.name=Arduino Y\xC3\xBAn\nyun.menu.cpu.a=A\n"));
    QCOMPARE(ShownTexts(m_ui->boards()), QStringList{QStringLiteral("Arduino Yún")});
    ClickRowText(m_ui->boards(), 0);
    QCOMPARE(ShownTexts(m_ui->menus()), QStringList{QStringLiteral("cpu (1 of 1)")});
  }

  void aDropOfSeveralFilesLoadsTheLastAndReplacesWhatWasLoaded() {
    const QString first = Fixture();
    const QString second = m_dir->filePath(QStringLiteral("other.txt"));
    WriteAll(second, "zero.name=Zero\n");
    m_ui->Drop(first);
    QCOMPARE(m_ui->boards().RowCount(), 2);
    QVERIFY(DropUrls(m_ui->dialog(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    QCOMPARE(ShownTexts(m_ui->boards()), QStringList{QStringLiteral("Zero")});
  }

  void aDropOfAThousandFilesLoadsTheLastOnly() {
    QList<QUrl> urls;
    for (int i = 0; i < 1000; ++i) {
      const QString path = m_dir->filePath(QStringLiteral("boards%1.txt").arg(i));
      WriteAll(path, QStringLiteral("b%1.name=Board %1\n").arg(i).toUtf8());
      urls.append(QUrl::fromLocalFile(path));
    }
    QVERIFY(DropUrls(m_ui->dialog(), urls));
    QCOMPARE(ShownTexts(m_ui->boards()), QStringList{QStringLiteral("Board 999")});
    QVERIFY(m_ui->messages.messages.empty());
  }

  void aDropWithoutALocalFileIsRefusedAndChangesNothing() {
    m_ui->Drop(Fixture());
    QVERIFY(!DropUrls(m_ui->dialog(), {QUrl(QStringLiteral("https://example.com/boards.txt"))}));
    QVERIFY(!DropUrls(m_ui->dialog(), {}));
    QCOMPARE(m_ui->boards().RowCount(), 2);
    QVERIFY(m_ui->messages.messages.empty());
  }

  // While a file that the window would take is dragged over it, the window is highlighted; a link
  // to the web is not taken and highlights nothing; leaving or dropping ends the highlight.
  void aFileDraggedOverTheWindowHighlightsIt() {
    auto* highlight = m_ui->dialog().findChild<QWidget*>(QStringLiteral("dropHighlight"));
    QVERIFY(highlight != nullptr);
    const auto enter = [&](const QUrl& url) {
      QMimeData data;
      data.setUrls({url});
      QDragEnterEvent event(m_ui->dialog().rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
      QApplication::sendEvent(&m_ui->dialog(), &event);
      return highlight->isVisible();
    };
    QVERIFY(!enter(QUrl(QStringLiteral("https://example.com/boards.txt"))));
    QVERIFY(enter(QUrl::fromLocalFile(Fixture())));
    QCOMPARE(highlight->geometry(), m_ui->dialog().rect());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&m_ui->dialog(), &leave);
    QVERIFY(!highlight->isVisible());
    QVERIFY(DropUrls(m_ui->dialog(), {QUrl::fromLocalFile(Fixture())}));
    QVERIFY(!highlight->isVisible());
    QCOMPARE(m_ui->boards().RowCount(), 2);
  }

  void aClickInAnUncheckedBoardsBoxSelectsAndChecksItWithAllItsItems() {
    m_ui->Drop(Fixture());
    ClickRowText(m_ui->boards(), 0);
    ClickRowText(m_ui->menus(), 0);
    QCOMPARE(m_ui->items().RowCount(), 2);

    ClickCheckBox(m_ui->boards(), 1);
    QCOMPARE(m_ui->boards().SelectedRow(), 1);
    QCOMPARE(ShownTexts(m_ui->menus()), QStringList{QStringLiteral("Processor (2 of 2)")});
    QCOMPARE(m_ui->items().RowCount(), 0);
    QCOMPARE(Table().board(1).state, Checked);
    QCOMPARE(ItemState(1, 0, 0), Checked);
    QCOMPARE(ItemState(1, 0, 1), Checked);
    QCOMPARE(ItemState(0, 0, 1), Unchecked);  // the other board's items stay
  }

  void aClickInACheckedBoardsBoxUnchecksItAndKeepsItsItems() {
    m_ui->Drop(Fixture());
    ClickCheckBox(m_ui->boards(), 0);
    QCOMPARE(m_ui->boards().Check(0), 0);
    QCOMPARE(Table().board(0).state, Unchecked);
    QCOMPARE(ItemState(0, 0, 0), Checked);
    QCOMPARE(ItemState(0, 0, 1), Unchecked);
    QCOMPARE(ItemState(0, 1, 0), Checked);
  }

  // In the package's file as its author left it, Mega's name line is the author's comment: its box
  // does not stay checked, and Save leaves its lines commented.
  void aBoardThatTheAuthorCommentedOutStaysUnchecked() {
    // No backup: the file as the package has it, with every line of Mega commented out.
    const QByteArray published = Published();
    const QString path = Fixture(published);
    m_ui->Drop(path);
    const QModelIndex mega = m_ui->boards().model()->index(1, 0);
    QVERIFY(!mega.data(ListRowsModel::kAvailableRole).toBool());  // drawn greyed
    QCOMPARE(mega.data(Qt::ToolTipRole).toString(),
             QStringLiteral("Arduino Mega (mega) \u2014 Commented out in the package's file"));
    ClickCheckBox(m_ui->boards(), 1);
    QCOMPARE(m_ui->boards().Check(1), 0);
    QCOMPARE(Table().board(1).state, Unchecked);
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);
    QCOMPARE(ReadAll(path), published);
  }

  // What the IDE would not offer is shown greyed with the reason as its tip, and its check can
  // still be changed and saved: a hidden board, a menu without a title, an item labelled for
  // another system only.
  void whatTheIdeDoesNotOfferIsGreyedWithWhyAndStillChecked() {
    const QString path = Fixture(
        "menu.cpu=Processor\n"
        "h.name=Hidden\n"
        "h.hide=true\n"
        "h.menu.cpu.x=X\n"
        "h.menu.cpu.w.windows=W\n"
        "h.menu.speed.s=S\n");
    m_ui->Drop(path);
    const auto offered = [](ListBox& list, int row) {
      return list.model()->index(row, 0).data(ListRowsModel::kOfferedRole).toBool();
    };
    const auto tip = [](ListBox& list, int row) {
      return list.model()->index(row, 0).data(Qt::ToolTipRole).toString();
    };
    QVERIFY(!offered(m_ui->boards(), 0));
    // Each tip names the row in full, with its id, then why the IDE does not offer it.
    QCOMPARE(tip(m_ui->boards(), 0),
             QStringLiteral("Hidden (h) \u2014 The IDE does not list this board; tools that build "
                            "for it by name and port detection use it"));
    ClickRowText(m_ui->boards(), 0);
    QCOMPARE(ShownTexts(m_ui->menus()),
             (QStringList{QStringLiteral("Processor (1 of 1)"), QStringLiteral("speed (1 of 1)")}));
    QVERIFY(offered(m_ui->menus(), 0));
    QVERIFY(!offered(m_ui->menus(), 1));
    QCOMPARE(tip(m_ui->menus(), 0), QStringLiteral("Processor (cpu)"));
    QCOMPARE(tip(m_ui->menus(), 1),
             QStringLiteral("speed \u2014 The IDE does not show this menu: the package has no line "
                            "menu.speed= that titles it"));
    ClickRowText(m_ui->menus(), 0);
    if (CurrentHostSystem() != HostSystem::Windows) {
      QVERIFY(offered(m_ui->items(), 0));
      QVERIFY(!offered(m_ui->items(), 1));
      QVERIFY(tip(m_ui->items(), 1)
                  .endsWith(QStringLiteral(": the package labels it for Windows only")));
    }
    ClickCheckBox(m_ui->items(), 1);
    QCOMPARE(ItemState(0, 0, 1), Unchecked);
    ClickCheckBox(m_ui->boards(), 0);
    QCOMPARE(Table().board(0).state, Unchecked);
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);
    QVERIFY(ReadAll(path).contains("#h.name=Hidden\n#h.hide=true\n"));
  }

  void spaceRightAfterALoadFlipsTheCaretBoardAndNoItem() {
    m_ui->Drop(Fixture());
    m_ui->boards().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&m_ui->boards(), Qt::Key_Space);
    QCOMPARE(m_ui->boards().SelectedRow(), -1);
    QCOMPARE(Table().board(0).state, Unchecked);
    QTest::keyClick(&m_ui->boards(), Qt::Key_Space);
    QCOMPARE(Table().board(0).state, Checked);
    QCOMPARE(ItemState(0, 0, 1), Unchecked);  // no board selected: no item checked
    QVERIFY(m_ui->messages.messages.empty());
  }

  void spaceTwiceOnTheSelectedBoardChecksItsItemsButNotTheShownRows() {
    m_ui->Drop(Fixture());
    ClickRowText(m_ui->boards(), 0);
    ClickRowText(m_ui->menus(), 0);
    QCOMPARE(Checks(m_ui->items()), (QList<int>{1, 0}));

    m_ui->boards().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&m_ui->boards(), Qt::Key_Space);
    QTest::keyClick(&m_ui->boards(), Qt::Key_Space);
    QCOMPARE(Table().board(0).state, Checked);
    QCOMPARE(ItemState(0, 0, 1), Checked);
    QCOMPARE(ItemState(0, 1, 0), Checked);
    QCOMPARE(Checks(m_ui->items()), (QList<int>{1, 0}));

    // Toggling one shown row writes every shown row back.
    ClickCheckBox(m_ui->items(), 0);
    QCOMPARE(ItemState(0, 0, 0), Unchecked);
    QCOMPARE(ItemState(0, 0, 1), Unchecked);
    QCOMPARE(m_ui->items().SelectedRow(), 0);
  }

  void selectingAMenuListsItsItemsWithTheirChecks() {
    m_ui->Drop(Fixture());
    ClickRowText(m_ui->boards(), 1);
    ClickRowText(m_ui->menus(), 0);
    QCOMPARE(ShownTexts(m_ui->items()),
             (QStringList{QStringLiteral("M1"), QStringLiteral("M2 (default)")}));
    // The tip: the label in full, and the id; then why it is greyed (Mega is unchecked).
    QCOMPARE(m_ui->items().model()->index(0, 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("M1 (m1) \u2014 Its board is unchecked: check the board to choose its "
                            "items"));
    QCOMPARE(m_ui->boards().model()->index(1, 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Arduino Mega (mega)"));
    QCOMPARE(Checks(m_ui->items()), (QList<int>{0, 1}));
    QCOMPARE(m_ui->items().SelectedRow(), -1);
    // Mega is unchecked: a Save comments out all of its lines, so its menus and items are shown
    // greyed and their boxes do not change.
    const auto available = [](ListBox& list, int row) {
      return list.model()->index(row, 0).data(ListRowsModel::kAvailableRole).toBool();
    };
    QVERIFY(!available(m_ui->menus(), 0));
    QVERIFY(!available(m_ui->items(), 0));
    ClickCheckBox(m_ui->items(), 0);
    QCOMPARE(Checks(m_ui->items()), (QList<int>{0, 1}));
    QCOMPARE(ItemState(1, 0, 0), Unchecked);
    ClickCheckBox(m_ui->boards(), 1);  // Mega on, with all its items
    QVERIFY(available(m_ui->menus(), 0));
    ClickRowText(m_ui->menus(), 0);
    QVERIFY(available(m_ui->items(), 0));
    ClickCheckBox(m_ui->items(), 0);
    QCOMPARE(ItemState(1, 0, 0), Unchecked);
    QCOMPARE(Table().board(1).state, Checked);
  }

  void saveWritesTheChecksIntoTheFile() {
    const QString path = Fixture();
    m_ui->Drop(path);
    ClickRowText(m_ui->boards(), 0);
    ClickRowText(m_ui->menus(), 0);
    ClickCheckBox(m_ui->items(), 0);   // uno's cpu "a" off
    ClickCheckBox(m_ui->boards(), 1);  // Mega on, with all its items
    m_ui->questions.script = {Answer::Yes};
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);
    QCOMPARE(m_ui->questions.asked.size(), 1);  // uno's cpu menu is left with no checked item
    QVERIFY(m_ui->questions.asked[0].contains(QStringLiteral("Arduino Uno (uno): every item of")));

    QCOMPARE(ReadAll(path), QByteArray("uno.name=Arduino Uno\n"
                                       "#uno.menu.cpu.a=A\n"
                                       "#uno.menu.cpu.b=B\n"
                                       "uno.menu.clock.fast=F\n"
                                       "mega.name=Arduino Mega\n"
                                       "mega.menu.cpu.m1=M1\n"
                                       "mega.menu.cpu.m2=M2\n"
                                       "menu.cpu=Processor\n"
                                       "menu.clock=Clock\n"));
    QCOMPARE(ReadAll(path + QStringLiteral(".original")), QByteArray(test::kUnoAndMegaBackup));
    QVERIFY(m_ui->MessageTexts().isEmpty());
    QCOMPARE(Status(), QStringLiteral("Saved: 2 of 2 boards kept. The Arduino IDE shows the change "
                                      "at its next start."));
  }

  // A trim saved in arduino-pico 4.7.1 is offered when the update's untrimmed 5.0.0 is loaded.
  void aTrimIsOfferedAgainAfterAnUpdate() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    const QString hardware =
        m_dir->filePath(QStringLiteral("packages/window-test/hardware/rp2040"));
    const auto install = [&](const QString& version, const char* folder) {
      const QString path = hardware + QStringLiteral("/") + version + QStringLiteral("/boards.txt");
      [&] {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(CorpusFile(folder), path));
      }();
      return path;
    };
    const QString older = install(QStringLiteral("4.7.1"), "earlephilhower__arduino-pico@bbd6505");
    m_ui->Drop(older);
    const QString firstBoard = ShownTexts(m_ui->boards()).at(0);
    ClickCheckBox(m_ui->boards(), 0);
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);
    QVERIFY2(SavedWithoutABox(), qPrintable(Status()));
    QVERIFY(QFile::exists(m_home.path() +
                          QStringLiteral("/.config/trimdeck/selections/window-test/rp2040.json")));

    QVERIFY(QDir(hardware + QStringLiteral("/4.7.1")).removeRecursively());
    const QString newer = install(QStringLiteral("5.0.0"), "earlephilhower__arduino-pico");
    const QByteArray untrimmed = ReadAll(newer);
    const QString offer =
        QStringLiteral("You trimmed window-test:rp2040 4.7.1 before. Set the same checks here?");
    m_ui->questions.script = {Answer::No};
    m_ui->Drop(newer);
    QCOMPARE(m_ui->questions.asked, QStringList{offer});
    QVERIFY(!Checks(m_ui->boards()).contains(0));

    m_ui->messages.messages.clear();
    m_ui->questions.script = {Answer::Yes};
    m_ui->Drop(newer);
    QCOMPARE(m_ui->questions.asked.size(), 2);
    QCOMPARE(m_ui->questions.asked.last(), offer);
    const qsizetype row = ShownTexts(m_ui->boards()).indexOf(firstBoard);
    QVERIFY(row >= 0);
    QCOMPARE(Checks(m_ui->boards()).at(row), 0);
    QCOMPARE(Checks(m_ui->boards()).count(0), 1);
    QCOMPARE(m_ui->MessageTexts().size(), 1);
    QVERIFY2(m_ui->MessageTexts()[0].startsWith(QStringLiteral("Set 133 boards and ")),
             qPrintable(m_ui->MessageTexts()[0]));
    QCOMPARE(ReadAll(newer), untrimmed);  // nothing is written before Save
    QCOMPARE(ShownTitle(m_ui->dialog()),
             QStringLiteral("boards.txt* \u2014 rp2040 5.0.0 \u2014 trimdeck"));
  }

  void aBoardUncheckedAndSavedThenCheckedAndSavedGetsItsLinesBack() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    const QString path = CorpusCopy("esp8266__Arduino");
    const QByteArray original = ReadAll(path);
    m_ui->Drop(path);
    QPushButton& save = m_ui->Control<QPushButton>(IDC_SAVE_BUTTON);
    ClickCheckBox(m_ui->boards(), 0);
    QTest::mouseClick(&save, Qt::LeftButton);
    QVERIFY(ReadAll(path) != original);
    ClickCheckBox(m_ui->boards(), 0);
    QTest::mouseClick(&save, Qt::LeftButton);
    QCOMPARE(ReadAll(path), original);
    QVERIFY2(SavedWithoutABox(), qPrintable(Status()));
  }

  void saveOfACorpusFileCommentsOutTheUncheckedBoardsLines() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    const QString path = CorpusCopy("arduino__ArduinoCore-avr");
    const QByteArray original = ReadAll(path);
    m_ui->Drop(path);
    QCOMPARE(m_ui->boards().Text(0), std::u16string(u"Arduino Y\u00C3\u00BAn"));
    ClickCheckBox(m_ui->boards(), 0);
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);

    QByteArray expected;
    for (QByteArray line : original.split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      expected += (line.startsWith("yun.") ? "#" + line : line) + '\n';
    }
    if (original.endsWith('\n')) expected.chop(1);
    QCOMPARE(ReadAll(path), expected);
    QVERIFY2(SavedWithoutABox(), qPrintable(Status()));
  }

  // Enter at start, in the filter box with no file, does nothing: it neither closes nor saves.
  void enterAtStartDoesNothing() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(m_ui->dialog().isVisible());
    QVERIFY(m_ui->messages.messages.empty());
    QCOMPARE(QApplication::focusWidget(), &m_ui->Control<QLineEdit>(IDC_FILTER_EDIT));
  }

  // Enter never saves: in a list it does nothing, in the filter it goes to the first board
  // shown, in the folder box it does what Folder does; Ctrl+S saves.
  void enterNeverSavesAndCtrlSSaves() {
    const QString path = Fixture();
    m_ui->Drop(path);
    // Nothing changed: Save is disabled, and Ctrl+S says so in the status line, writing nothing.
    QVERIFY(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
    QTest::keyClick(&m_ui->boards(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_ui->Control<QLabel>(IDC_STATUS_TEXT).text(), QStringLiteral("Nothing to save"));
    QVERIFY(m_ui->MessageTexts().isEmpty());
    QCOMPARE(ReadAll(path), QByteArray(kFixture));
    QVERIFY(!ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    ClickCheckBox(m_ui->boards(), 0);
    // What is kept, at a glance, and the title's mark of checks not saved.
    QCOMPARE(m_ui->Control<QLabel>(IDC_STATUS_TEXT).text(),
             QStringLiteral("0 of 2 boards kept \u00B7 1 board changed, not saved"));
    QCOMPARE(ShownTitle(m_ui->dialog()),
             QDir::toNativeSeparators(path) + QStringLiteral("* \u2014 trimdeck"));
    QVERIFY(m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
    QTest::keyClick(&m_ui->boards(), Qt::Key_Return);
    QVERIFY(m_ui->dialog().isVisible());
    QVERIFY(m_ui->MessageTexts().isEmpty());
    QCOMPARE(ReadAll(path), QByteArray(kFixture));

    QLineEdit& filter = m_ui->Control<QLineEdit>(IDC_FILTER_EDIT);
    filter.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&filter, QStringLiteral("mega"));
    QTest::keyClick(&filter, Qt::Key_Return);
    QCOMPARE(m_ui->boards().SelectedRow(), 1);  // the first board shown
    QCOMPARE(QApplication::focusWidget(), &m_ui->boards());
    QCOMPARE(ShownTexts(m_ui->menus()), QStringList{QStringLiteral("Processor (1 of 2)")});
    filter.clear();

    QLineEdit& folder = m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT);
    folder.setText(m_dir->path());
    folder.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&folder, Qt::Key_Enter);
    QCOMPARE(m_ui->folders.opened, QStringList{m_dir->path()});
    QVERIFY(m_ui->MessageTexts().isEmpty());
    QCOMPARE(ReadAll(path), QByteArray(kFixture));

    m_ui->questions.script = {Answer::Yes};  // Uno was the one board listed: saved anyway
    QTest::keyClick(&m_ui->boards(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(SavedWithoutABox(), qPrintable(Status()));
    QVERIFY(ReadAll(path).startsWith("#uno.name="));
  }

  // Ctrl+Z undoes a check change, a bulk one as a whole; Ctrl+Y and Ctrl+Shift+Z redo it. In the
  // filter box Ctrl+Z is the box's own.
  void ctrlZUndoesAndCtrlYRedoesCheckChanges() {
    m_ui->Drop(Fixture());
    ClickCheckBox(m_ui->boards(), 0);
    QCOMPARE(Checks(m_ui->boards()), (QList<int>{0, 0}));
    QTest::keyClick(&m_ui->boards(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Checks(m_ui->boards()), (QList<int>{1, 0}));
    QCOMPARE(Table().board(0).state, Checked);
    QVERIFY(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
    QTest::keyClick(&m_ui->boards(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Checks(m_ui->boards()), (QList<int>{0, 0}));
    QTest::keyClick(&m_ui->boards(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&m_ui->boards(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Checks(m_ui->boards()), (QList<int>{0, 0}));
    QCOMPARE(Table().board(0).state, Unchecked);

    QLineEdit& filter = m_ui->Control<QLineEdit>(IDC_FILTER_EDIT);
    filter.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&filter, QStringLiteral("uno"));
    QTest::keyClick(&filter, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Table().board(0).state, Unchecked);  // the box undid its own typing
  }

  // Every way of leaving asks first when checks differ from the file's: Cancel stays, Discard
  // leaves the file as it was, Save saves it and then leaves.
  void leavingWithUnsavedChecksAsks_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("answer");
    const char* ways[] = {"escape", "close_box", "close_button", "escape_in_the_empty_filter"};
    const std::pair<const char*, Answer> answers[] = {
        {"cancel", Answer::Cancel}, {"discard", Answer::Discard}, {"save", Answer::Save}};
    for (int way = 0; way < 4; ++way) {
      for (const auto& [name, answer] : answers) {
        QTest::newRow(QByteArray(ways[way]).append('_').append(name).constData())
            << way << static_cast<int>(answer);
      }
    }
  }
  void leavingWithUnsavedChecksAsks() {
    QFETCH(int, way);
    QFETCH(int, answer);
    const QString path = Fixture();
    m_ui->Drop(path);
    ClickCheckBox(m_ui->boards(), 1);  // Mega on
    m_ui->questions.script = {static_cast<Answer>(answer)};
    switch (way) {
      case 0:
        QTest::keyClick(&m_ui->boards(), Qt::Key_Escape);
        break;
      case 1:
        m_ui->dialog().close();
        break;
      case 3:
        m_ui->Control<QLineEdit>(IDC_FILTER_EDIT).setFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_ui->Control<QLineEdit>(IDC_FILTER_EDIT), Qt::Key_Escape);
        break;
      default:
        QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_CANCEL), Qt::LeftButton);
        break;
    }
    QCOMPARE(m_ui->questions.asked, QStringList{QStringLiteral("Save the changes to boards.txt?")});
    QCOMPARE(m_ui->dialog().isVisible(), static_cast<Answer>(answer) == Answer::Cancel);
    const bool saved = static_cast<Answer>(answer) == Answer::Save;
    QCOMPARE(ReadAll(path) == QByteArray(kFixture), !saved);
  }

  // Ctrl+F, typing, Escape in the box: the filter shows the boards that match, hidden rows keep
  // their checks, and Save writes all of them.
  void theFilterHidesBoardsAndASaveWritesTheirChecks() {
    const QString path = Fixture();
    m_ui->Drop(path);
    ClickCheckBox(m_ui->boards(), 0);  // Uno off, and selected
    ClickRowText(m_ui->menus(), 0);
    QVERIFY(m_ui->items().RowCount() > 0);
    QTest::keyClick(&m_ui->dialog(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit& filter = m_ui->Control<QLineEdit>(IDC_FILTER_EDIT);
    QCOMPARE(QApplication::focusWidget(), &filter);
    QTest::keyClicks(&filter, QStringLiteral("MEGA"));
    QVERIFY(m_ui->boards().IsRowHidden(0));
    QVERIFY(!m_ui->boards().IsRowHidden(1));
    // The menus and items of the hidden Uno go with it, and come back with it.
    QCOMPARE(m_ui->menus().RowCount() + m_ui->items().RowCount(), 0);
    QTest::keyClick(&filter, Qt::Key_Backspace);
    QTest::keyClick(&filter, Qt::Key_Backspace);
    QTest::keyClick(&filter, Qt::Key_Backspace);
    QTest::keyClick(&filter, Qt::Key_Backspace);
    QCOMPARE(m_ui->boards().SelectedRow(), 0);
    QVERIFY(m_ui->menus().RowCount() > 0);
    QTest::keyClicks(&filter, QStringLiteral("MEGA"));
    ClickCheckBox(m_ui->boards(), 1);  // Mega on, with all its items
    QTest::keyClick(&m_ui->dialog(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(filter.text().isEmpty());
    QVERIFY2(m_ui->dialog().isVisible(), "Escape in the box only empties it");
    QCOMPARE(QApplication::focusWidget(), &filter);
    QVERIFY(!m_ui->boards().isRowHidden(0));
    QCOMPARE(Checks(m_ui->boards()), (QList<int>{0, 1}));
    QTest::keyClicks(&filter, QStringLiteral("mega"));
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);
    QCOMPARE(ReadAll(path), QByteArray("#uno.name=Arduino Uno\n"
                                       "#uno.menu.cpu.a=A\n"
                                       "#uno.menu.cpu.b=B\n"
                                       "#uno.menu.clock.fast=F\n"
                                       "mega.name=Arduino Mega\n"
                                       "mega.menu.cpu.m1=M1\n"
                                       "mega.menu.cpu.m2=M2\n"
                                       "menu.cpu=Processor\n"
                                       "menu.clock=Clock\n"));
  }

  // The board list's context menu: "Check Only This Board" on a real file, then Save.
  // The menu bar, by real clicks: each command where the desktop puts it, enabled when it can
  // act; Ctrl+Q quits.
  void theMenuBarRunsItsCommandsByClicks() {
    const QString path = Fixture();
    m_ui->Drop(path);
    auto* bar = m_ui->dialog().findChild<QMenuBar*>();
    QVERIFY(bar != nullptr);
    // Above every control: the instruction's first line, the filter, the lists.
    for (QWidget* control : m_ui->dialog().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control != bar && control->isVisibleTo(&m_ui->dialog())) {
        QVERIFY(control->geometry().top() > bar->geometry().bottom());
      }
    }
    const auto open = [this](const QString& top, const QString& entry) {
      return MenuBarEntry(m_ui->dialog(), top, entry);
    };
    const auto click = [](QAction* action) {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    };
    QAction* save = open(QStringLiteral("&File"), QStringLiteral("&Save"));
    QVERIFY(save != nullptr);
    QVERIFY(!save->isEnabled());
    QCOMPARE(save->text(), QStringLiteral("&Save\tCtrl+S"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    // Mega is unchecked in the file: the view of the checked boards leaves it out.
    QAction* only = open(QStringLiteral("&View"), QStringLiteral("Only &Checked Boards"));
    QVERIFY(only != nullptr && only->isCheckable() && !only->isChecked());
    click(only);
    QVERIFY(!m_ui->boards().IsRowHidden(0));
    QVERIFY(m_ui->boards().IsRowHidden(1));
    QAction* uncheck = open(QStringLiteral("&Edit"), QStringLiteral("Uncheck All"));
    QVERIFY(uncheck != nullptr);
    QCOMPARE(uncheck->text(), QStringLiteral("Uncheck All Shown Boards (1)"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    only = open(QStringLiteral("&View"), QStringLiteral("Only &Checked Boards"));
    QVERIFY(only != nullptr && only->isChecked());
    click(only);
    QVERIFY(!m_ui->boards().IsRowHidden(1));

    ClickCheckBox(m_ui->boards(), 1);
    save = open(QStringLiteral("&File"), QStringLiteral("&Save"));
    QVERIFY(save != nullptr && save->isEnabled());
    click(save);
    QVERIFY(ReadAll(path) != QByteArray(kFixture));
    QVERIFY(Status().startsWith(QStringLiteral("Saved: 2 of 2 boards kept.")));
    QTest::keyClick(&m_ui->boards(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!m_ui->dialog().isVisible());
  }

  // From the keyboard, Shift+F10 and the menu key open the focused list's menu for its current
  // row, over that row; "Check Only This Board" acts on it.
  void theContextMenuFromTheKeyboardActsOnTheCurrentRow() {
    m_ui->Drop(Fixture());
    ClickRowText(m_ui->boards(), 1);
    QCOMPARE(m_ui->boards().SelectedRow(), 1);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
          std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
      QTest::keyClick(&m_ui->boards(), key, modifiers);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      QAction* only = menu->actions()[2];
      QCOMPARE(only->text(), QStringLiteral("Check Only This Board"));
      QVERIFY(only->isEnabled());
      const QRect row = m_ui->boards().visualRect(m_ui->boards().model()->index(1, 0));
      QVERIFY(menu->geometry().contains(m_ui->boards().viewport()->mapToGlobal(row.center()) +
                                        QPoint(1, 1)));
      if (key == Qt::Key_Menu) {
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        continue;
      }
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(only).center());
    }
    QCOMPARE(Checks(m_ui->boards()), (QList<int>{0, 1}));
  }

  void checkOnlyThisBoardLeavesExactlyOneBoardActive() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    const QString path = CorpusCopy("arduino__ArduinoCore-avr");
    m_ui->Drop(path);
    const int row = 3;
    QTest::mouseClick(m_ui->boards().viewport(), Qt::RightButton, {},
                      RowTextPoint(m_ui->boards(), row));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QCOMPARE(m_ui->boards().SelectedRow(), row);  // the row that the menu names, selected first
    QVERIFY(m_ui->menus().RowCount() > 0);
    QStringList texts;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts.append(action->text());
    }
    QCOMPARE(
        texts,
        (QStringList{QStringLiteral("Check All Boards"), QStringLiteral("Uncheck All Boards"),
                     QStringLiteral("Check Only This Board"), QStringLiteral("Open\u2026\tCtrl+O"),
                     QStringLiteral("Restore the Original File\u2026"),
                     QStringLiteral("Installed Packages"), QStringLiteral("Undo\tCtrl+Z"),
                     QStringLiteral("Redo\tCtrl+Y"), QStringLiteral("Revert to Saved"),
                     QStringLiteral("Set my checks again at login"),
                     QStringLiteral("&About trimdeck...")}));
    QAction* only = menu->actions()[2];
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(only).center());
    const std::u16string kept(Table().board(row).boardId);
    m_ui->questions.script = {Answer::Yes};
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);

    BoardTable saved;
    RecordingMessageSink reports;
    DiskFileSystem disk;
    QVERIFY(!LoadBoardFile(ToPath(path), saved, reports, disk).path.empty());
    int active = 0;
    for (std::int32_t b = 0; b < saved.boardCount(); ++b) {
      if (saved.board(b).state == Checked) {
        ++active;
        QVERIFY(saved.board(b).boardId == kept);
      }
    }
    QCOMPARE(active, 1);
  }

  // On the screen that it opens on (run at 100 % and, as window.main_dialog_at_200_percent, on a
  // 1366x768 screen at 200 %): a size kept from a bigger screen is made to fit, the window stands
  // in the available area, and every control is there whole, none over another.
  void theWindowFitsTheScreen() {
    QSettings kept(QStringLiteral("trimdeck"), QStringLiteral("trimdeck"));
    kept.setValue(QStringLiteral("window/size"), QSize(2732, 1760));
    kept.sync();
    // The next window starts at the template's size, whatever this test finds.
    const auto forget = qScopeGuard([&] { kept.remove(QStringLiteral("window/size")); });
    CtrimdeckDlg dialog(
        DialogServices{&m_ui->messages, &m_ui->questions, &m_ui->folders, nullptr, {}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    // A window manager maps and frames the window a moment after it is exposed.
    QTRY_VERIFY2_WITH_TIMEOUT(available.contains(dialog.frameGeometry()),
                              qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                             .arg(dialog.frameGeometry().width())
                                             .arg(dialog.frameGeometry().height())
                                             .arg(dialog.frameGeometry().x())
                                             .arg(dialog.frameGeometry().y())
                                             .arg(available.width())
                                             .arg(available.height())),
                              3000);
    for (const QSize size : {dialog.size(), dialog.minimumSize()}) {
      dialog.resize(size);
      QList<QRect> placed;
      for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The size grip stands in the corner over whatever is there, as it does in every window.
        if (!control->isVisibleTo(&dialog) || qobject_cast<QSizeGrip*>(control) != nullptr) {
          continue;
        }
        const QRect rect = control->geometry();
        const QString name = QString::fromLatin1(control->metaObject()->className()) +
                             QLatin1Char(' ') + control->objectName();
        QVERIFY2(rect.width() > 0 && rect.height() > 0, qPrintable(name));
        QVERIFY2(dialog.rect().contains(rect), qPrintable(name));
        for (const QRect& other : placed) QVERIFY2(!other.intersects(rect), qPrintable(name));
        placed.append(rect);
      }
    }
    dialog.reject();
  }

  // The window grows and the lists take the room; its size is kept for the next run.
  void theWindowGrowsAndTheListsTakeTheRoom() {
    CtrimdeckDlg& dialog = m_ui->dialog();
    dialog.resize(dialog.minimumSize());
    const QSize first = dialog.size();
    const QRect boards = m_ui->boards().geometry();
    const QRect items = m_ui->items().geometry();
    const QRect save = m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).geometry();
    dialog.resize(first + QSize(100, 60));
    QCOMPARE(m_ui->boards().geometry(), boards.adjusted(0, 0, 50, 60));
    // The room goes to the lists in the parts that the splitters give them.
    const double menuPart =
        double(m_ui->menus().height()) / (m_ui->menus().height() + m_ui->items().height());
    QVERIFY(std::abs(m_ui->items().y() - (items.y() + 60 * menuPart)) <= 1.0);
    QCOMPARE(m_ui->items().geometry().bottomRight(), items.bottomRight() + QPoint(100, 60));
    QCOMPARE(m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).geometry(), save.translated(100, 60));
    dialog.reject();
    CtrimdeckDlg next(
        DialogServices{&m_ui->messages, &m_ui->questions, &m_ui->folders, nullptr, {}});
    QCOMPARE(next.size(), first + QSize(100, 60));
    // Under trimdeck's own name, beside the remembered selections.
    QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/.config/trimdeck/trimdeck.conf")));
    next.reject();
    QSettings(QStringLiteral("trimdeck"), QStringLiteral("trimdeck"))
        .remove(QStringLiteral("window/size"));
  }

  // At the first size on a 1366x768 screen, the longest board names of big packages show whole,
  // with no "…": the ESP family's, arduino-pico's, stm32duino's and ATTinyCore's.
  void theLongestNamesShowWholeAtTheFirstSize() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    if (QGuiApplication::primaryScreen()->size() != QSize(1366, 768)) {
      QSKIP("needs a 1366x768 screen: runs as window.main_dialog_on_a_laptop");
    }
    QSettings kept(QStringLiteral("trimdeck"), QStringLiteral("trimdeck"));
    kept.remove(QStringLiteral("window"));
    kept.sync();
    CtrimdeckDlg dialog(
        DialogServices{&m_ui->messages, &m_ui->questions, &m_ui->folders, nullptr, {}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* boards = dialog.findChild<ListBox*>(ControlObjectName(IDC_BOARD_LIST));
    QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    const int margin =
        boards->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, boards) + 1;
    for (const char* folder : {"esp8266__Arduino", "earlephilhower__arduino-pico",
                               "stm32duino__Arduino_Core_STM32", "SpenceKonde__ATTinyCore__avr"}) {
      dialog.OpenFile(ToPath(CorpusCopy(folder)));
      QVERIFY2(boards->RowCount() > 20, folder);
      for (int row = 0; row < boards->RowCount(); ++row) {
        const QModelIndex index = boards->model()->index(row, 0);
        const QString shown = index.data(Qt::DisplayRole).toString();
        const int room =
            boards->visualRect(index).right() - boards->CheckBoxRect(row).right() - 3 * margin;
        QVERIFY2(boards->fontMetrics().horizontalAdvance(shown) <= room,
                 qPrintable(QStringLiteral("%1: \"%2\" wants %3 pixels of %4")
                                .arg(QLatin1String(folder), shown)
                                .arg(boards->fontMetrics().horizontalAdvance(shown))
                                .arg(room)));
      }
    }
    dialog.reject();
    kept.remove(QStringLiteral("window"));
  }

  // A splitter dragged by the mouse gives one pane the room of the other, never all of it, and
  // stands where it was left at the next start.
  void theSplittersMoveRoomBetweenThePanesAndAreKept() {
    QSettings kept(QStringLiteral("trimdeck"), QStringLiteral("trimdeck"));
    const auto forget = qScopeGuard([&] { kept.remove(QStringLiteral("window")); });
    CtrimdeckDlg& dialog = m_ui->dialog();
    auto* columns = dialog.findChild<QWidget*>(QStringLiteral("columnsSplitter"));
    auto* rows = dialog.findChild<QWidget*>(QStringLiteral("rowsSplitter"));
    QVERIFY(columns != nullptr && rows != nullptr);
    QVERIFY2(!columns->isVisible(), "no lists, no splitter");
    m_ui->Drop(Fixture());
    QVERIFY(columns->isVisible() && rows->isVisible());
    QCOMPARE(columns->cursor().shape(), Qt::SplitHCursor);
    QCOMPARE(rows->cursor().shape(), Qt::SplitVCursor);
    const QRect boards = m_ui->boards().geometry();
    const QRect menus = m_ui->menus().geometry();
    const QRect items = m_ui->items().geometry();
    const auto drag = [&](QWidget* handle, QPoint by) {
      const QPoint from = handle->geometry().center();
      QTest::mousePress(&dialog, Qt::LeftButton, {}, from);
      QTest::mouseMove(&dialog, from + by / 2);
      QTest::mouseMove(&dialog, from + by);
      QTest::mouseRelease(&dialog, Qt::LeftButton, {}, from + by);
    };
    drag(columns, QPoint(40, 7));
    QCOMPARE(m_ui->boards().geometry(), boards.adjusted(0, 0, 40, 0));
    QCOMPARE(m_ui->menus().geometry(), menus.adjusted(40, 0, 0, 0));
    QCOMPARE(m_ui->items().geometry(), items.adjusted(40, 0, 0, 0));
    drag(rows, QPoint(9, -30));
    QCOMPARE(m_ui->menus().geometry(), menus.adjusted(40, 0, 0, -30));
    QCOMPARE(m_ui->items().geometry(), items.adjusted(40, -30, 0, 0));
    QCOMPARE(rows->geometry().top(), m_ui->menus().geometry().bottom() + 1);
    // Dragged as far as the mouse goes, the other pane keeps room to be read.
    drag(columns, QPoint(dialog.width() - 1 - columns->geometry().center().x(), 0));
    QVERIFY(m_ui->menus().width() >= dialog.minimumWidth() / 7);
    QCOMPARE(m_ui->menus().geometry().right(), menus.right());
    drag(columns, QPoint(-columns->geometry().center().x(), 0));
    QVERIFY(m_ui->boards().width() >= dialog.minimumWidth() / 7);
    drag(columns, QPoint(m_ui->menus().x() - menus.x() - 40 + 25, 0));  // back to +25
    const QRect left = m_ui->boards().geometry();
    const QRect right = m_ui->items().geometry();
    dialog.reject();

    CtrimdeckDlg next(
        DialogServices{&m_ui->messages, &m_ui->questions, &m_ui->folders, nullptr, {}});
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    next.OpenFile(ToPath(m_dir->filePath(QStringLiteral("boards.txt"))));
    const auto list = [&next](int id) { return next.findChild<QWidget*>(ControlObjectName(id)); };
    QCOMPARE(list(IDC_BOARD_LIST)->geometry(), left);
    QCOMPARE(list(IDC_ITEM_LIST)->geometry(), right);
    next.reject();
  }

  // Open… starts in the folder box's folder; the installed packages are listed from there too,
  // after those that the IDEs use, named as the IDE names them.
  void openAndTheInstalledPackagesLoadThroughTheSamePathAsADrop() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    const QString packages = m_dir->filePath(QStringLiteral("packages"));
    const QString release = packages + QStringLiteral("/esp8266/hardware/esp8266/3.1.2");
    QVERIFY(QDir().mkpath(release));
    QVERIFY(QFile::copy(CorpusFile("esp8266__Arduino@210897e"),
                        release + QStringLiteral("/boards.txt")));
    QVERIFY(QDir().mkpath(packages + QStringLiteral("/empty/hardware/none/1.0")));
    m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT).setText(packages);

    // A menu waits a moment for its search of the new folder; where that takes longer (a busy
    // machine) it says that it is still looking, and the next menu lists the packages.
    QMenu* menu = nullptr;
    QMenu* installed = nullptr;
    const auto looking = [&installed] {
      return installed->actions().size() == 1 &&
             installed->actions().front()->text() == ToQString(kLookingForPackages);
    };
    for (int opened = 0; opened < 50 && (installed == nullptr || looking()); ++opened) {
      if (menu != nullptr) {
        menu->close();
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QTest::qWait(100);
      }
      QTest::mouseClick(label(), Qt::RightButton);
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      installed = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Installed Packages")) installed = action->menu();
      }
      QVERIFY(installed != nullptr);
    }
    QAction* esp8266 = nullptr;
    for (QAction* action : installed->actions()) {
      QVERIFY(!action->text().startsWith(QStringLiteral("none")));  // a release without a file
      if (action->text() == QStringLiteral("esp8266 3.1.2")) esp8266 = action;
    }
    QVERIFY(esp8266 != nullptr);
    menu->close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    esp8266->trigger();
    QCOMPARE(m_ui->boards().RowCount(), 38);
    QCOMPARE(ShownTitle(m_ui->dialog()),
             QStringLiteral("boards.txt \u2014 esp8266 3.1.2 \u2014 trimdeck"));

    const QString other = Fixture();
    QString startedIn;
    WhenModalOpens([&](QWidget& modal) {
      auto* files = qobject_cast<QFileDialog*>(&modal);
      QVERIFY(files != nullptr);
      startedIn = files->directory().absolutePath();
      // The name typed into the dialog's name box, then its answer, as Open gives it; the dialog
      // reads the folder in the background, so nothing here waits for its view of it.
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(other);
      static_cast<QDialog*>(files)->done(QDialog::Accepted);
    });
    QTest::keyClick(&m_ui->dialog(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(startedIn, QDir(packages).absolutePath());
    QCOMPARE(ShownTexts(m_ui->boards()),
             (QStringList{QStringLiteral("Arduino Uno"), QStringLiteral("Arduino Mega")}));
    QCOMPARE(m_ui->dialog().filePath(), ToPath(other));
  }

  void leavingWithoutChangesAsksNothing() {
    m_ui->Drop(Fixture());
    QTest::keyClick(&m_ui->boards(), Qt::Key_Escape);
    QVERIFY(!m_ui->dialog().isVisible());
    QVERIFY(m_ui->questions.asked.isEmpty());
    QVERIFY(m_ui->messages.messages.empty());
  }

  // "Set my checks again at login" is a check item that shows whether the run at login is on and
  // turns it the other way.
  void theContextMenusCheckItemTurnsTheRunAtLoginOnAndOff() {
    for (const bool wasOn : {false, true}) {
      QTest::mouseClick(label(), Qt::RightButton);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      QAction* item = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Set my checks again at login")) item = action;
      }
      QVERIFY(item != nullptr);
      QVERIFY(item->isCheckable());
      QCOMPARE(item->isChecked(), wasOn);
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      QTRY_COMPARE(m_ui->loginRun.on, !wasOn);
    }
    QCOMPARE(m_ui->loginRun.changes, (std::vector<bool>{true, false}));
    QVERIFY(m_ui->messages.messages.empty());
  }

  void theContextMenuOpensTheAboutBox() {
    QTest::mouseClick(label(), Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAction* aboutItem = menu->actions().last();
    QCOMPARE(aboutItem->text(), QStringLiteral("&About trimdeck..."));

    QStringList seen;
    WhenModalOpens([&](QWidget& about) {
      seen.append(about.windowTitle());
      for (QLabel* text : about.findChildren<QLabel*>()) {
        if (!text->text().isEmpty()) seen.append(text->text());
      }
      auto* ok = about.findChild<QPushButton*>();
      seen.append(ok->text());
      QVERIFY(!m_ui->dialog().isEnabled() || about.isModal());
      QTest::keyClick(&about, Qt::Key_Return);
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(aboutItem).center());
    QCOMPARE(seen.first(), QStringLiteral("About trimdeck"));
    QVERIFY2(QRegularExpression(QStringLiteral("^trimdeck, Version " TRIMDECK_PROJECT_VERSION
                                               "(\\+g[0-9a-f]{7,})?$"))
                 .match(seen.value(1))
                 .hasMatch(),
             qPrintable(seen.value(1)));
    QCOMPARE(seen.last(), QStringLiteral("OK"));
    QVERIFY(m_ui->dialog().isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void aLoadShowsEachReportOnce() {
    m_ui->Drop(Fixture("#z.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\nb.name=B\nc.menu.m.i=I\n"));
    QCOMPARE(m_ui->MessageTexts(),
             QStringList{QStringLiteral(
                 "Data error, menu item without board name: 3 lines of boards.txt (2, 3, 5) are "
                 "of boards that no line names: the IDE lists them with no name.")});
    QCOMPARE(m_ui->messages.messages[0].details,
             u"Line 2: a.menu.cpu.x\nLine 3: a.menu.cpu.y\nLine 5: c.menu.m.i\n");
    // The author's Z, B, and a and c with no name, as the IDE lists them.
    QCOMPARE(m_ui->boards().RowCount(), 4);
  }

  // Every 8-bit real file joined into one (8.5 MB, 638 name lines of 450 board ids: an id that
  // several packages have is one board), dropped: all boards are listed.
  // The time from the drop to the filled list is printed, not judged.
  void allRealFilesJoinedAreShownWhole() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    QByteArray joined;
    for (const char* folder : kEightBitCorpus) {
      QFile file(CorpusFile(folder));
      QVERIFY(file.open(QIODevice::ReadOnly));
      joined += file.readAll();
      if (!joined.endsWith('\n')) joined += '\n';
    }
    const QString path = Fixture(joined);
    QElapsedTimer timer;
    timer.start();
    m_ui->Drop(path);
    const qint64 took = timer.elapsed();
    QCOMPARE(m_ui->boards().RowCount(), 450);
    qInfo("all real files joined: %d boards shown %lld ms after the drop",
          m_ui->boards().RowCount(), static_cast<long long>(took));
  }

  void theBiggestPackageShowsEveryBoardWithoutAReport() {
    TRIMDECK_QSKIP_WITHOUT_CORPUS();
    m_ui->Drop(CorpusCopy("earlephilhower__arduino-pico"));
    QVERIFY(m_ui->messages.messages.empty());
    QCOMPARE(m_ui->boards().RowCount(), 151);
  }

  void folderOpensTheTextOfTheBox() {
    QLineEdit& edit = m_ui->Control<QLineEdit>(IDC_FOLDER_EDIT);
    const QString missing = m_dir->filePath(QStringLiteral("missing"));
    edit.setText(missing);
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_FOLDER_BUTTON), Qt::LeftButton);
    QVERIFY(m_ui->folders.opened.isEmpty());
    QCOMPARE(m_ui->MessageTexts(), QStringList{QStringLiteral("The folder ") + missing +
                                               QStringLiteral(" does not exist")});
    m_ui->messages.messages.clear();
    const QString folder = m_dir->filePath(QStringLiteral("some folder; rm -rf ~"));
    QVERIFY(QDir().mkpath(folder));
    edit.setText(folder);
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_FOLDER_BUTTON), Qt::LeftButton);
    QCOMPARE(m_ui->folders.opened, QStringList{folder});
    QVERIFY(m_ui->messages.messages.empty());
  }

  void aPlatformErrorEndsTheHandlerInAStopBoxAndTheDialogGoesOn() {
    FullDisk files;
    m_ui = std::make_unique<DialogUnderTest>(&files);
    const QString path = Fixture();
    m_ui->Drop(path);
    ClickCheckBox(m_ui->boards(), 0);
    m_ui->questions.script = {Answer::Yes};  // the one board listed: saved anyway
    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);
    QCOMPARE(m_ui->messages.messages.size(), 1u);
    QCOMPARE(m_ui->messages.messages[0].kind, MessageKind::Error);
    QVERIFY2(m_ui->MessageTexts()[0].contains(QStringLiteral("restored")),
             qPrintable(m_ui->MessageTexts()[0]));
    QCOMPARE(ReadAll(path), QByteArray(kFixture));

    ClickRowText(m_ui->boards(), 0);
    QCOMPARE(m_ui->menus().RowCount(), 2);
  }

  void withoutMemoryForTheTableTheDialogSaysSoAndEnds() {
    RecordingMessageSink messages;
    DialogServices services;
    services.messages = &messages;
    services.newTable = []() -> std::unique_ptr<BoardTable> { throw std::bad_alloc(); };
    CtrimdeckDlg dialog(std::move(services));
    QCOMPARE(messages.messages.size(), 1u);
    QCOMPARE(messages.messages[0].kind, MessageKind::Error);
    QVERIFY(!dialog.acceptDrops());
    QCOMPARE(dialog.DoModal(), -1);
  }

  // Every name reads as the lists show names (ShownText, RowTip): UTF-8 decoded, a byte that is not
  // UTF-8 as its Latin-1 character, in rows and tips alike; a tip's name never turns into mojibake
  // ("48 MHz (schnell â…"). The title names a folder of such characters as they are.
  void namesReadTheSameInRowsTipsAndTheTitle() {
    const QString folder = m_dir->filePath(QStringLiteral("Carte d\u2019\u00E9valuation"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/boards.txt");
    WriteAll(path,
             "menu.cpu=Prozessor \xC3\x9C\n"
             "yun.name=Arduino Y\xC3\xBAn\n"
             "yun.menu.cpu.fast=48 MHz (schnell \xE2\x80\x94 \xC3\xBC"
             "bertaktet)\n"
             "carte.name=Carte d\xE2\x80\x99\xC3\xA9valuation \xC3\x9Cn\xC3\xB6 \xE2\x80\x94 "
             "\xE6\xB8\xAC\xE8\xA9\xA6\n"
             "cafe.name=Caf\xE9\n"
             "cafe.menu.cpu.slow=Lent \xE0 8 MHz\n");
    m_ui->Drop(path);
    const auto tips = [](const ListBox& list) {
      QStringList texts;
      for (int row = 0; row < list.RowCount(); ++row) {
        texts.append(list.model()->index(row, 0).data(Qt::ToolTipRole).toString());
      }
      return texts;
    };
    QCOMPARE(ShownTexts(m_ui->boards()),
             (QStringList{
                 QStringLiteral("Arduino Y\u00FAn"),
                 QStringLiteral("Carte d\u2019\u00E9valuation \u00DCn\u00F6 \u2014 \u6E2C\u8A66"),
                 QStringLiteral("Caf\u00E9")}));
    QCOMPARE(
        tips(m_ui->boards()),
        (QStringList{QStringLiteral("Arduino Y\u00FAn (yun)"),
                     QStringLiteral(
                         "Carte d\u2019\u00E9valuation \u00DCn\u00F6 \u2014 \u6E2C\u8A66 (carte)"),
                     QStringLiteral("Caf\u00E9 (cafe)")}));
    ClickRowText(m_ui->boards(), 0);
    QCOMPARE(ShownTexts(m_ui->menus()), QStringList{QStringLiteral("Prozessor \u00DC (1 of 1)")});
    QCOMPARE(tips(m_ui->menus()), QStringList{QStringLiteral("Prozessor \u00DC (cpu)")});
    ClickRowText(m_ui->menus(), 0);
    QCOMPARE(ShownTexts(m_ui->items()),
             QStringList{QStringLiteral("48 MHz (schnell \u2014 \u00FCbertaktet) (default)")});
    QCOMPARE(tips(m_ui->items()),
             QStringList{QStringLiteral("48 MHz (schnell \u2014 \u00FCbertaktet) (fast)")});
    ClickRowText(m_ui->boards(), 2);
    ClickRowText(m_ui->menus(), 0);
    QCOMPARE(ShownTexts(m_ui->items()), QStringList{QStringLiteral("Lent \u00E0 8 MHz (default)")});
    QCOMPARE(tips(m_ui->items()), QStringList{QStringLiteral("Lent \u00E0 8 MHz (slow)")});
    QCOMPARE(ShownTitle(m_ui->dialog()),
             QDir::toNativeSeparators(path) + QStringLiteral(" \u2014 trimdeck"));
  }

  // Escape closes the window wherever nothing else takes it, at once: at start the focus stands in
  // the empty filter box, and Escape there closes it too.
  void escapeAtStartClosesTheWindow() {
    QCOMPARE(QApplication::focusWidget(), &m_ui->Control<QLineEdit>(IDC_FILTER_EDIT));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!m_ui->dialog().isVisible(), 300);
    QVERIFY(m_ui->questions.asked.isEmpty());
  }

  // In a filter box that holds text, Escape empties it and the window stays, every board shown
  // again; the next Escape closes the window.
  void escapeInAFilterThatHoldsTextEmptiesIt() {
    m_ui->Drop(Fixture());
    QLineEdit& filter = m_ui->Control<QLineEdit>(IDC_FILTER_EDIT);
    filter.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&filter, QStringLiteral("mega"));
    QVERIFY(m_ui->boards().IsRowHidden(0));
    QTest::keyClick(&filter, Qt::Key_Escape);
    QVERIFY(filter.text().isEmpty());
    QVERIFY(m_ui->dialog().isVisible());
    QVERIFY(!m_ui->boards().IsRowHidden(0));
    QCOMPARE(QApplication::focusWidget(), &filter);
    QTest::keyClick(&filter, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!m_ui->dialog().isVisible(), 300);
  }

  // The board list's label says how many boards the filter shows; a list that shows none says why
  // inside itself, and its link, clicked or by Enter in the list, shows every board again and
  // empties the filter box. Screen readers hear the same through the names and descriptions.
  void anEmptyBoardListSaysWhyAndItsLinkShowsEveryBoard() {
    m_ui->Drop(Fixture());
    auto& label = m_ui->Control<QLabel>(IDC_BOARD_LABEL);
    auto* note = m_ui->boards().findChild<QLabel*>(QStringLiteral("emptyBoardListNote"));
    QVERIFY(note != nullptr);
    QCOMPARE(label.text(), QStringLiteral("&Boards:"));
    QVERIFY(!note->isVisible());
    const auto name = [](QWidget& widget, QAccessible::Text text) {
      return QAccessible::queryAccessibleInterface(&widget)->text(text);
    };
    QCOMPARE(name(m_ui->boards(), QAccessible::Name), QStringLiteral("Boards"));

    QLineEdit& filter = m_ui->Control<QLineEdit>(IDC_FILTER_EDIT);
    filter.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&filter, QStringLiteral("meg"));
    QCOMPARE(label.text(), QStringLiteral("&Boards (1 of 2 shown):"));
    QCOMPARE(name(m_ui->boards(), QAccessible::Name), QStringLiteral("Boards (1 of 2 shown)"));
    QVERIFY(!note->isVisible());
    QTest::keyClicks(&filter, QStringLiteral("<b>"));  // typed text is shown as it is
    const QString why = QStringLiteral("No board matches \u201Cmeg<b>\u201D.");
    QCOMPARE(label.text(), QStringLiteral("&Boards (0 of 2 shown):"));
    QVERIFY(note->isVisible());
    QVERIFY(m_ui->boards().viewport()->rect().contains(note->geometry()));
    QCOMPARE(name(*note, QAccessible::Name), why + QStringLiteral(" Show all boards"));
    QVERIFY(name(m_ui->boards(), QAccessible::Description).startsWith(why));
    QVERIFY2(note->text().contains(QStringLiteral("meg&lt;b&gt;")), qPrintable(note->text()));

    // The link, found where the pointer turns into a hand over it, and clicked.
    QPoint link(-1, -1);
    for (int y = 2; y < note->height() && link.x() < 0; y += 3) {
      for (int x = 2; x < note->width() && link.x() < 0; x += 4) {
        QTest::mouseMove(note, QPoint(x, y));
        if (note->cursor().shape() == Qt::PointingHandCursor) link = QPoint(x, y);
      }
    }
    QVERIFY2(link.x() >= 0, "no link in the note");
    QTest::mouseClick(note, Qt::LeftButton, {}, link);
    QTRY_VERIFY(!note->isVisible());
    QVERIFY(filter.text().isEmpty());
    QCOMPARE(label.text(), QStringLiteral("&Boards:"));
    QVERIFY(!m_ui->boards().IsRowHidden(0) && !m_ui->boards().IsRowHidden(1));
    QVERIFY(name(m_ui->boards(), QAccessible::Description).isEmpty());

    // By the keyboard: Enter in the empty list.
    QTest::keyClicks(&filter, QStringLiteral("nothing like it"));
    QVERIFY(note->isVisible());
    m_ui->boards().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&m_ui->boards(), Qt::Key_Return);
    QVERIFY(!note->isVisible());
    QVERIFY(filter.text().isEmpty());
    QVERIFY(!m_ui->boards().IsRowHidden(0) && !m_ui->boards().IsRowHidden(1));
    QVERIFY(m_ui->dialog().isVisible());
  }

  // Space in a list whose rows the filter hides all flips no check: none is under the caret.
  void spaceInABoardListThatShowsNoRowChangesNothing() {
    m_ui->Drop(Fixture());
    QTest::keyClicks(&m_ui->Control<QLineEdit>(IDC_FILTER_EDIT), QStringLiteral("zzz"));
    m_ui->boards().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&m_ui->boards(), Qt::Key_Space);
    QCOMPARE(Checks(m_ui->boards()), (QList<int>{1, 0}));
    QVERIFY(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
  }

  // Save's tip always says what it does or why it cannot act; a file that may not be written
  // leaves Save disabled, with the reason, whatever the checks, and Ctrl+S writes nothing.
  void saveSaysWhatItDoesAndStaysDisabledForAReadOnlyFile() {
    auto& save = m_ui->Control<QPushButton>(IDC_SAVE_BUTTON);
    QCOMPARE(save.toolTip(), QStringLiteral("Open a boards.txt first: Save writes its checks"));
    const QString path = Fixture();
    m_ui->Drop(path);
    QCOMPARE(save.toolTip(),
             QStringLiteral("boards.txt holds these checks: there is nothing to save"));
    ClickCheckBox(m_ui->boards(), 0);
    QVERIFY(save.isEnabled());
    QCOMPARE(save.toolTip(), QStringLiteral("Write the checks into boards.txt (Ctrl+S)"));

    class ReadOnlyDisk : public DiskFileSystem {
     public:
      std::string WhyNotWritable(const std::filesystem::path&) override {
        return "the package's folder is not yours to write";
      }
    } readOnly;
    m_ui = std::make_unique<DialogUnderTest>(&readOnly);
    auto& lockedSave = m_ui->Control<QPushButton>(IDC_SAVE_BUTTON);
    m_ui->Drop(path);
    ClickCheckBox(m_ui->boards(), 0);
    QVERIFY(!lockedSave.isEnabled());
    QCOMPARE(lockedSave.toolTip(),
             QStringLiteral("trimdeck cannot save boards.txt: the package's folder is not yours to "
                            "write"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&lockedSave)->text(QAccessible::Description),
             lockedSave.toolTip());
    QTest::keyClick(&m_ui->boards(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadAll(path), QByteArray(kFixture));
    m_ui.reset();  // before the disk it reads goes
  }

  // A screen reader hears each row's check and, as its description, what its tip says: the full
  // name and why the row is greyed.
  void rowsTellScreenReadersTheirCheckAndTheirReason() {
    m_ui->Drop(Fixture("a.name=Alpha\nh.name=Hidden\nh.hide=true\n"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&m_ui->boards());
    QVERIFY(list != nullptr && list->tableInterface() != nullptr);
    const auto cell = [&](int row) { return list->tableInterface()->cellAt(row, 0); };
    QVERIFY(cell(0) != nullptr && cell(1) != nullptr);
    QCOMPARE(cell(0)->text(QAccessible::Name), QStringLiteral("Alpha"));
    QVERIFY(cell(0)->state().checkable);
    QVERIFY(cell(0)->state().checked);
    QCOMPARE(cell(0)->text(QAccessible::Description), QStringLiteral("Alpha (a)"));
    QCOMPARE(cell(1)->text(QAccessible::Description),
             QStringLiteral("Hidden (h) \u2014 The IDE does not list this board; tools that build "
                            "for it by name and port detection use it"));
    ClickCheckBox(m_ui->boards(), 0);
    QVERIFY(!cell(0)->state().checked);
    QVERIFY(cell(0)->state().checkable);
  }

  // The box of a board that the IDE does not offer (hidden) is drawn as any other, since its check
  // changes; a row that is not available has a greyed box.
  void aHiddenBoardsBoxIsDrawnEnabled() {
    m_ui->Drop(Fixture("a.name=A\nh.name=H\nh.hide=true\n#c.name=C\n"));
    ListBox& boards = m_ui->boards();
    QVERIFY(!boards.model()->index(1, 0).data(ListRowsModel::kOfferedRole).toBool());
    QVERIFY(!boards.model()->index(2, 0).data(ListRowsModel::kAvailableRole).toBool());
    const auto box = [&](int row) {
      return boards.viewport()->grab().toImage().copy(boards.CheckBoxRect(row));
    };
    QCOMPARE(Checks(boards), (QList<int>{1, 1, 0}));
    QCOMPARE(box(1), box(0));
    boards.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&boards, Qt::Key_Space);  // A unchecked, as C is, without selecting it
    m_ui->Control<QLineEdit>(IDC_FILTER_EDIT).setFocus(Qt::TabFocusReason);
    QCOMPARE(Checks(boards), (QList<int>{0, 1, 0}));
    QVERIFY2(box(2) != box(0), "an unavailable row's box is greyed");
    QTest::keyClick(&boards, Qt::Key_Space);
  }

  // Every button says its name to screen readers; the filter's clear button says what it does, in
  // its tip too.
  void everyButtonHasAName() {
    QToolButton* clear = nullptr;
    for (QAbstractButton* button : m_ui->dialog().findChildren<QAbstractButton*>()) {
      const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty(), qPrintable(QString::fromLatin1(button->metaObject()->className()) +
                                           QLatin1Char(' ') + button->objectName()));
      if (button->parentWidget() == &m_ui->Control<QLineEdit>(IDC_FILTER_EDIT)) {
        clear = qobject_cast<QToolButton*>(button);
      }
    }
    QVERIFY(clear != nullptr);
    QCOMPARE(QAccessible::queryAccessibleInterface(clear)->text(QAccessible::Name),
             QStringLiteral("Clear the filter"));
    QTest::keyClicks(&m_ui->Control<QLineEdit>(IDC_FILTER_EDIT), QStringLiteral("x"));
    QCOMPARE(clear->toolTip(), QStringLiteral("Clear the filter"));
  }

  // Under a window manager too (run as window.main_dialog_under_openbox, at 200 % on a 1366x768
  // screen): once the desktop has framed the window, the whole frame, title bar included, stands
  // on the screen, and Save and the status line inside the window; so after maximising and
  // restoring, and maximised the lists take the room, leaving no blank area.
  void theFramedWindowStandsOnTheScreen() {
    QSettings kept(QStringLiteral("trimdeck"), QStringLiteral("trimdeck"));
    kept.remove(QStringLiteral("window"));
    kept.sync();
    const auto forget = qScopeGuard([&] { kept.remove(QStringLiteral("window")); });
    CtrimdeckDlg dialog(
        DialogServices{&m_ui->messages, &m_ui->questions, &m_ui->folders, nullptr, {}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.OpenFile(ToPath(Fixture()));
    const QRect available = dialog.screen()->availableGeometry();
    const bool framedByADesktop = QGuiApplication::platformName() == QStringLiteral("xcb");
    const auto where = [&] {
      return QStringLiteral("frame %1x%2 at %3,%4 (window at %7,%8) on %5x%6")
          .arg(dialog.frameGeometry().width())
          .arg(dialog.frameGeometry().height())
          .arg(dialog.frameGeometry().x())
          .arg(dialog.frameGeometry().y())
          .arg(available.width())
          .arg(available.height())
          .arg(dialog.geometry().x())
          .arg(dialog.geometry().y());
    };
    // Framed: the desktop has told the window its frame, a title bar above it.
    const auto standsOnTheScreen = [&] {
      return (!framedByADesktop || dialog.windowHandle()->frameMargins().top() > 0) &&
             available.contains(dialog.frameGeometry());
    };
    auto* save = dialog.findChild<QWidget*>(ControlObjectName(IDC_SAVE_BUTTON));
    auto* status = dialog.findChild<QWidget*>(ControlObjectName(IDC_STATUS_TEXT));
    const auto inside = [&](QWidget* control) {
      return control->isVisible() && dialog.rect().contains(control->geometry());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(standsOnTheScreen(), qPrintable(where()), 3000);
    QVERIFY(inside(save) && inside(status));

    const QSize normal = dialog.size();
    dialog.showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isMaximized() && dialog.width() > normal.width() - 1, 3000);
    QTRY_VERIFY2_WITH_TIMEOUT(available.contains(dialog.frameGeometry()), qPrintable(where()),
                              3000);
    QVERIFY(inside(save) && inside(status));
    // No blank area: the lists reach down to the buttons, the buttons to the right edge.
    auto* items = dialog.findChild<QWidget*>(ControlObjectName(IDC_ITEM_LIST));
    auto* close = dialog.findChild<QWidget*>(ControlObjectName(IDC_CANCEL));
    QVERIFY(save->geometry().top() - items->geometry().bottom() < 20);
    QVERIFY(dialog.width() - close->geometry().right() < 20);
    QVERIFY(dialog.height() - status->geometry().bottom() < 20);

    dialog.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isMaximized() && dialog.size() == normal, 3000);
    QTRY_VERIFY2_WITH_TIMEOUT(standsOnTheScreen(), qPrintable(where()), 3000);
    QVERIFY(inside(save) && inside(status));
    dialog.reject();
  }

  // A window quit while maximised comes back maximised, with the splitters where the user left
  // them as parts of the room; restored, it has the normal size it had, and the same parts.
  void aWindowQuitMaximisedComesBackMaximisedWithItsSplit() {
    QSettings kept(QStringLiteral("trimdeck"), QStringLiteral("trimdeck"));
    kept.remove(QStringLiteral("window"));
    kept.sync();
    const auto forget = qScopeGuard([&] { kept.remove(QStringLiteral("window")); });
    const QString path = Fixture();
    const auto list = [](CtrimdeckDlg& dialog, int id) {
      return dialog.findChild<QWidget*>(ControlObjectName(id));
    };
    // The board list's part of the two columns, and the menu list's of the right one.
    const auto parts = [&](CtrimdeckDlg& dialog) {
      const double boards = list(dialog, IDC_BOARD_LIST)->width();
      const double menus = list(dialog, IDC_MENU_LIST)->height();
      return QPointF(boards / (boards + list(dialog, IDC_MENU_LIST)->width()),
                     menus / (menus + list(dialog, IDC_ITEM_LIST)->height()));
    };
    const auto near = [](QPointF a, QPointF b) {
      return std::abs(a.x() - b.x()) < 0.02 && std::abs(a.y() - b.y()) < 0.02;
    };
    QSize normal;
    QPointF split;
    {
      CtrimdeckDlg dialog(
          DialogServices{&m_ui->messages, &m_ui->questions, &m_ui->folders, nullptr, {}});
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      dialog.OpenFile(ToPath(path));
      // Framed by a desktop, the window is fitted again with its frame.
      if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        QTRY_VERIFY_WITH_TIMEOUT(dialog.windowHandle()->frameMargins().top() > 0, 3000);
      }
      DragSplitter(dialog, QStringLiteral("columnsSplitter"), QPoint(-dialog.width() / 8, 0));
      DragSplitter(dialog, QStringLiteral("rowsSplitter"), QPoint(0, dialog.height() / 10));
      QTest::qWait(200);  // the frame's refit, where it has one
      normal = dialog.size();
      const QPointF before = parts(dialog);
      dialog.showMaximized();
      QTRY_VERIFY_WITH_TIMEOUT(dialog.isMaximized() && dialog.size() != normal, 3000);
      split = parts(dialog);
      QVERIFY2(near(split, before), "maximised, the lists keep their parts");
      dialog.reject();
    }
    CtrimdeckDlg next(
        DialogServices{&m_ui->messages, &m_ui->questions, &m_ui->folders, nullptr, {}});
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    next.OpenFile(ToPath(path));
    QTRY_VERIFY_WITH_TIMEOUT(next.isMaximized() && next.size() != normal, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(near(parts(next), split), 3000);
    QTest::qWait(300);  // as a user does, once the desktop has shown it maximised
    next.showNormal();
    // A desktop's window manager may settle the restored size a few pixels off, still normal.
    const int slack = QGuiApplication::platformName() == QStringLiteral("xcb") ? 16 : 0;
    QTRY_VERIFY2_WITH_TIMEOUT(
        std::abs(next.width() - normal.width()) <= slack &&
            std::abs(next.height() - normal.height()) <= slack,
        qPrintable(QStringLiteral("%1x%2").arg(next.width()).arg(next.height())), 3000);
    QVERIFY(!next.isMaximized());
    QVERIFY(near(parts(next), split));
    QTRY_VERIFY_WITH_TIMEOUT(next.screen()->availableGeometry().contains(next.frameGeometry()),
                             3000);
    next.reject();
    kept.sync();
    QVERIFY(!kept.value(QStringLiteral("window/maximized")).toBool());
  }
};

QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
