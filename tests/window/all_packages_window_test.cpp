// The window's view of every installed package as a user works it: typing at the start, the start
// page's first row and View, several boards selected by Ctrl+click, Undo, Save of each changed
// package, a package that cannot be saved, board sets, and leaving the view for one file.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialog/dialog_logic.h"
#include "dialog/qt/qt_text.h"
#include "res/resource.h"
#include "tests/board_fixtures.h"
#include "tests/window/window_test_support.h"

using namespace trimdeck;
using namespace trimdeck::test;

namespace {

constexpr const char* kEsp32 = test::kEsp32Boards;
constexpr const char* kPico = test::kPicoBoards;
constexpr const char* kAvr = test::kAvrBoards;

const QString kEsp32Name = QStringLiteral("ESP32 Arduino 3.1.1");
const QString kPicoName = QStringLiteral("Raspberry Pi Pico/RP2040 4.0.0");
const QString kAvrName = QStringLiteral("Arduino AVR Boards 1.8.6");

// "ESP32S3 Dev Module — ESP32 Arduino 3.1.1": a row of the view as the board list shows it.
QString RowText(const char* board, const QString& package) {
  return QString::fromUtf8(board) + QStringLiteral(" \u2014 ") + package;
}

// The disk, where root too is held to the permission bits of a package's file: a test that makes
// a file read-only then means the same whoever runs it (root may write any file).
class PermissionBitsDisk : public DiskFileSystem {
 public:
  std::string WhyNotWritable(const std::filesystem::path& path) override {
    std::string why = DiskFileSystem::WhyNotWritable(path);
    if (!why.empty() || ::geteuid() != 0) return why;
    const auto readOnly = [](const std::filesystem::path& what) {
      struct stat status {};
      return ::stat(what.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
    };
    if (readOnly(path)) return "it is read-only: its permissions do not let you change it";
    if (readOnly(path.parent_path())) {
      return "its folder " + path.parent_path().string() +
             " is read-only: its permissions do not let you add files to it (a Save keeps its "
             "backup and its copy there)";
    }
    return why;
  }
};

// What trimdeck-cli's apply makes of a copy of `file` with `arguments`: the bytes that a Save of
// that file alone with the same checks writes.
QByteArray AppliedAlone(const QString& file, const QStringList& arguments) {
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("boards.txt"));
  if (!QFile::copy(file, copy)) return "<no copy>";
  QProcess cli;
  cli.start(QStringLiteral(TRIMDECK_CLI), QStringList{QStringLiteral("apply"), copy} + arguments);
  if (!cli.waitForFinished(30000) || cli.exitCode() != 0) {
    return "<apply failed: " + cli.readAllStandardError() + ">";
  }
  return ReadAll(copy);
}

}  // namespace

class AllPackagesWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_home;
  QString m_esp32, m_pico, m_avr;  // the packages' boards.txt
  PermissionBitsDisk m_disk;
  std::unique_ptr<DialogUnderTest> m_ui;

  QString Install(const char* vendor, const char* arch, const char* version, const char* boards,
                  const char* name) {
    const QString release = m_home->filePath(
        QStringLiteral(".arduino15/packages/%1/hardware/%2/%3").arg(vendor, arch, version));
    [&] { QVERIFY(QDir().mkpath(release)); }();
    WriteAll(release + QStringLiteral("/boards.txt"), boards);
    WriteAll(release + QStringLiteral("/platform.txt"),
             QByteArray("name=") + name + "\nversion=" + version + "\n");
    return release + QStringLiteral("/boards.txt");
  }
  QString Status() { return m_ui->Control<QLabel>(IDC_STATUS_TEXT).text(); }
  QLineEdit& FilterBox() { return m_ui->Control<QLineEdit>(IDC_FILTER_EDIT); }
  ListBox& StartList() { return m_ui->Control<ListBox>(IDC_START_LIST); }
  // The board list's row that shows `text`; -1, failing the test, where none does.
  int RowOf(const QString& text) {
    const int row = static_cast<int>(ShownTexts(m_ui->boards()).indexOf(text));
    if (row < 0) qWarning("no board row %s", qPrintable(text));
    return row;
  }
  QStringList ShownRows() {
    QStringList shown;
    const QStringList texts = ShownTexts(m_ui->boards());
    for (int row = 0; row < texts.size(); ++row) {
      if (!m_ui->boards().IsRowHidden(row)) shown.append(texts[row]);
    }
    return shown;
  }
  // The boards checked in the list, by their rows' texts.
  QStringList Kept() {
    QStringList kept;
    const QStringList texts = ShownTexts(m_ui->boards());
    for (int row = 0; row < texts.size(); ++row) {
      if (m_ui->boards().Check(row) == 1) kept.append(texts[row]);
    }
    return kept;
  }
  QAction* MenuBarEntry(const QString& top, const QString& entry) {
    return test::MenuBarEntry(m_ui->dialog(), top, entry);
  }
  // Clicks `action` of the open menu, or closes the menu with Escape for none.
  static void Choose(QAction* action) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    if (action == nullptr) {
      QTest::keyClick(menu, Qt::Key_Escape);
    } else {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  }
  // The view, shown from View ▸ All Installed Packages.
  void ShowTheView() {
    QAction* all = MenuBarEntry(QStringLiteral("&View"), QStringLiteral("&All Installed Packages"));
    QVERIFY(all != nullptr);
    Choose(all);
    QCOMPARE(m_ui->boards().RowCount(), 6);
  }
  // Ctrl+click on the rows of `boards`, then a right click on the first of them: the context menu
  // of the board list, open.
  QMenu* SelectAndOpenMenu(const QStringList& boards) {
    ListBox& list = m_ui->boards();
    for (const QString& board : boards) {
      QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                        RowTextPoint(list, RowOf(board)));
    }
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowTextPoint(list, RowOf(boards[0])));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static QAction* EntryOf(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
  // Check Only These Boards of esp32s3 and rpipico, by Ctrl+clicks and the context menu.
  void CheckOnlyS3AndPico() {
    QMenu* menu = SelectAndOpenMenu(
        {RowText("ESP32S3 Dev Module", kEsp32Name), RowText("Raspberry Pi Pico", kPicoName)});
    QVERIFY(menu != nullptr);
    QAction* only = EntryOf(*menu, QStringLiteral("Check Only These Boards (2)"));
    QVERIFY(only != nullptr && only->isEnabled());
    Choose(only);
  }
  // Whether the window shows the view, and nothing of the start page.
  void VerifyTheViewIsShown() {
    QCOMPARE(ShownTitle(m_ui->dialog()).remove(QLatin1Char('*')),
             ToQString(kAllPackagesTitle) + QStringLiteral(" \u2014 trimdeck"));
    QVERIFY(m_ui->boards().isVisible() && m_ui->menus().isVisible() && m_ui->items().isVisible());
    QVERIFY(!StartList().isVisible());
    QVERIFY(!m_ui->Control<QLabel>(IDC_INSTRUCTION).isVisible());
  }

 private slots:
  void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }
  void init() {
    // A fresh home with its data folder named, as the IDE's settings would: no IDE of this
    // machine is looked in.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral(".config"))));
    qputenv("ARDUINO_DIRECTORIES_DATA",
            QFile::encodeName(m_home->filePath(QStringLiteral(".arduino15"))));
    m_esp32 = Install("esp32", "esp32", "3.1.1", kEsp32, "ESP32 Arduino");
    m_pico = Install("rp2040", "rp2040", "4.0.0", kPico, "Raspberry Pi Pico/RP2040");
    m_avr = Install("arduino", "avr", "1.8.6", kAvr, "Arduino AVR Boards");
    m_ui = std::make_unique<DialogUnderTest>(&m_disk);
  }
  void cleanup() {
    m_ui.reset();
    qunsetenv("ARDUINO_DIRECTORIES_DATA");
    m_home.reset();
  }

  // What is typed into the filter box at the start searches the boards of every package: the
  // lists take the start page's place, the rows name their packages, and the focus and the text
  // stay in the box, so that the user types on.
  void typingAtTheStartSearchesEveryPackage() {
    QCOMPARE(QApplication::focusWidget(), &FilterBox());
    QVERIFY(StartList().isVisible());
    QTest::keyClicks(&FilterBox(), QStringLiteral("o"));
    VerifyTheViewIsShown();
    QCOMPARE(QApplication::focusWidget(), &FilterBox());
    QCOMPARE(
        ShownRows(),
        (QStringList{
            RowText("Arduino Uno", kAvrName), RowText("Arduino Mega", kAvrName),
            RowText("ESP32S3 Dev Module", kEsp32Name), RowText("ESP32C3 Dev Module", kEsp32Name),
            RowText("Raspberry Pi Pico", kPicoName), RowText("Raspberry Pi Pico W", kPicoName)}));
    // Typed on, letter by letter into the same box: the rows of the board whose name holds it.
    QTest::keyClicks(&FilterBox(), QStringLiteral(" W"));
    QCOMPARE(FilterBox().text(), QStringLiteral("o W"));
    QCOMPARE(ShownRows(), QStringList{RowText("Raspberry Pi Pico W", kPicoName)});
    QCOMPARE(QApplication::focusWidget(), &FilterBox());
    FilterBox().setText(QStringLiteral("dev"));
    QCOMPARE(ShownRows(), (QStringList{RowText("ESP32S3 Dev Module", kEsp32Name),
                                       RowText("ESP32C3 Dev Module", kEsp32Name)}));
    QCOMPARE(m_ui->Control<QLabel>(IDC_BOARD_LABEL).text(),
             QStringLiteral("&Boards (2 of 6 shown):"));
    QVERIFY(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
    QVERIFY(m_ui->messages.messages.empty());
  }

  // The start page's first row shows the view at a click, and the focus goes to the board list
  // as after opening a package; View ▸ All Installed Packages is checked while it is shown.
  void theStartPagesFirstRowAndViewShowTheView() {
    QCOMPARE(ShownTexts(StartList()).value(0), ToQString(kAllPackagesTitle));
    QAction* all = MenuBarEntry(QStringLiteral("&View"), QStringLiteral("&All Installed Packages"));
    QVERIFY(all != nullptr && all->isCheckable() && all->isEnabled() && !all->isChecked());
    Choose(nullptr);

    ClickRowText(StartList(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui->boards().RowCount(), 6, 2000);
    VerifyTheViewIsShown();
    QCOMPARE(QApplication::focusWidget(), &m_ui->boards());
    QVERIFY(Status().startsWith(QStringLiteral("Loaded: 6 of 6 boards kept in 3 packages")));
    // The clicks checked nothing.
    QCOMPARE(Kept().size(), 6);
    QVERIFY(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
    // Chosen again while shown, the view stays as it is, with its checks.
    ClickCheckBox(m_ui->boards(), RowOf(RowText("Arduino Mega", kAvrName)));
    all = MenuBarEntry(QStringLiteral("&View"), QStringLiteral("&All Installed Packages"));
    QVERIFY(all != nullptr && all->isChecked());
    Choose(all);
    QCOMPARE(Kept().size(), 5);
    QVERIFY(m_ui->questions.asked.isEmpty());
  }

  // A row of the view lists its board's menus and items; an item's box changes the checks of
  // that package alone, which the status line and the title's mark say, and Save writes that
  // package as a Save of its file alone, and no other.
  void anItemsBoxChangesItsPackageAndSaveWritesThatOneAlone() {
    ShowTheView();
    ClickRowText(m_ui->boards(), RowOf(RowText("ESP32S3 Dev Module", kEsp32Name)));
    QCOMPARE(ShownTexts(m_ui->menus()), QStringList{QStringLiteral("Partition Scheme (2 of 2)")});
    ClickRowText(m_ui->menus(), 0);
    QCOMPARE(ShownTexts(m_ui->items()),
             (QStringList{QStringLiteral("Default 4MB (default)"), QStringLiteral("Huge APP")}));
    QCOMPARE(Checks(m_ui->items()), (QList<int>{1, 1}));
    QVERIFY(!ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    ClickCheckBox(m_ui->items(), 1);
    QCOMPARE(Checks(m_ui->items()), (QList<int>{1, 0}));
    QVERIFY(ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    QVERIFY2(Status().endsWith(QStringLiteral("1 package not saved")), qPrintable(Status()));
    auto& save = m_ui->Control<QPushButton>(IDC_SAVE_BUTTON);
    QVERIFY(save.isEnabled());

    const QByteArray expected =
        AppliedAlone(m_esp32, {QStringLiteral("--uncheck-item"), QStringLiteral("esp32s3"),
                               QStringLiteral("PartitionScheme"), QStringLiteral("huge_app")});
    QTest::mouseClick(&save, Qt::LeftButton);
    QCOMPARE(ReadAll(m_esp32), expected);
    QVERIFY(QFile::exists(m_esp32 + QStringLiteral(".original")));
    // The other packages are as they were, with no backup beside them.
    QCOMPARE(ReadAll(m_pico), QByteArray(kPico));
    QCOMPARE(ReadAll(m_avr), QByteArray(kAvr));
    QVERIFY(!QFile::exists(m_pico + QStringLiteral(".original")));
    QVERIFY(!QFile::exists(m_avr + QStringLiteral(".original")));
    QVERIFY2(Status().startsWith(QStringLiteral("Saved: ") + kEsp32Name), qPrintable(Status()));
    QVERIFY(!ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    QVERIFY(!save.isEnabled());
    QVERIFY(m_ui->MessageTexts().isEmpty());
  }

  // Boards of two packages selected by Ctrl+click: the context menu of one of them offers Check
  // Only These Boards, which keeps those two and unchecks every other board of every package;
  // Undo brings every box back, Redo again; Save writes each package as a Save of its file alone
  // with the same checks.
  void checkOnlyTheseBoardsActsAcrossPackagesAndSaveWritesEachOne() {
    ShowTheView();
    const QStringList all = Kept();
    const QString s3 = RowText("ESP32S3 Dev Module", kEsp32Name);
    const QString pico = RowText("Raspberry Pi Pico", kPicoName);
    // Ctrl+click takes the only selected row out: its menus and items go with it.
    ClickRowText(m_ui->boards(), RowOf(s3));
    QCOMPARE(m_ui->menus().RowCount(), 1);
    QTest::mouseClick(m_ui->boards().viewport(), Qt::LeftButton, Qt::ControlModifier,
                      RowTextPoint(m_ui->boards(), RowOf(s3)));
    QVERIFY(m_ui->boards().SelectedRows().empty());
    QCOMPARE(m_ui->menus().RowCount() + m_ui->items().RowCount(), 0);
    QMenu* menu = SelectAndOpenMenu({s3, pico});
    QVERIFY(menu != nullptr);
    // The right click kept both selected, and made its row the one whose menus are listed.
    QCOMPARE(m_ui->boards().SelectedRows(), (std::vector<int>{RowOf(s3), RowOf(pico)}));
    QCOMPARE(m_ui->boards().SelectedRow(), RowOf(s3));
    QCOMPARE(ShownTexts(m_ui->menus()), QStringList{QStringLiteral("Partition Scheme (2 of 2)")});
    QVERIFY(EntryOf(*menu, QStringLiteral("Check Only This Board")) == nullptr);
    QAction* only = EntryOf(*menu, QStringLiteral("Check Only These Boards (2)"));
    QVERIFY(only != nullptr && only->isEnabled());
    Choose(only);
    QCOMPARE(Kept(), (QStringList{s3, pico}));
    QVERIFY(ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    QVERIFY2(Status().endsWith(QStringLiteral("3 packages not saved")), qPrintable(Status()));

    QTest::keyClick(&m_ui->boards(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Kept(), all);
    QVERIFY(!ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    QTest::keyClick(&m_ui->boards(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Kept(), (QStringList{s3, pico}));

    const QByteArray esp32 =
        AppliedAlone(m_esp32, {QStringLiteral("--only"), QStringLiteral("esp32s3")});
    const QByteArray rp2040 =
        AppliedAlone(m_pico, {QStringLiteral("--only"), QStringLiteral("rpipico")});
    const QByteArray avr =
        AppliedAlone(m_avr, {QStringLiteral("--uncheck-all"), QStringLiteral("--allow-no-boards")});
    QTest::keyClick(&m_ui->boards(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadAll(m_esp32), esp32);
    QCOMPARE(ReadAll(m_pico), rp2040);
    QCOMPARE(ReadAll(m_avr), avr);
    QVERIFY(!ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    QVERIFY(!m_ui->Control<QPushButton>(IDC_SAVE_BUTTON).isEnabled());
  }

  // A package whose folder was made read-only after the load, among two changed: the box names
  // it with its reason, the other is saved, and the title keeps the mark of unsaved checks. (The
  // file itself keeps its mode: a chmod changes its stamp, and the Save would refuse it as a file
  // changed since the load.)
  void aPackageThatCannotBeSavedIsNamedAndTheOtherIsSaved() {
    ShowTheView();
    ClickCheckBox(m_ui->boards(), RowOf(RowText("ESP32C3 Dev Module", kEsp32Name)));
    ClickCheckBox(m_ui->boards(), RowOf(RowText("Raspberry Pi Pico W", kPicoName)));
    const QString picoFolder = QFileInfo(m_pico).absolutePath();
    QVERIFY(QFile::setPermissions(picoFolder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::ExeOther));
    const auto writable = qScopeGuard([&] {
      QFile::setPermissions(picoFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QByteArray esp32 =
        AppliedAlone(m_esp32, {QStringLiteral("--uncheck"), QStringLiteral("esp32c3")});

    QTest::mouseClick(&m_ui->Control<QPushButton>(IDC_SAVE_BUTTON), Qt::LeftButton);
    QCOMPARE(ReadAll(m_esp32), esp32);
    QCOMPARE(ReadAll(m_pico), QByteArray(kPico));
    QVERIFY(!QFile::exists(m_pico + QStringLiteral(".original")));
    QCOMPARE(ReadAll(m_avr), QByteArray(kAvr));
    QCOMPARE(m_ui->messages.messages.size(), std::size_t{1});
    QCOMPARE(m_ui->messages.messages[0].kind, MessageKind::Error);
    const QString said = m_ui->MessageTexts()[0];
    QVERIFY2(said.contains(kPicoName + QStringLiteral(": ")), qPrintable(said));
    QVERIFY2(
        said.contains(QStringLiteral("is read-only: its permissions do not let you add files")),
        qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Saved: ") + kEsp32Name), qPrintable(said));
    QVERIFY2(Status().contains(QStringLiteral("Not saved: ") + kPicoName), qPrintable(Status()));
    QVERIFY(ShownTitle(m_ui->dialog()).contains(QLatin1Char('*')));
    QVERIFY(!Kept().contains(RowText("Raspberry Pi Pico W", kPicoName)));
  }

  // Save Board Set As… suggests board-set.json and writes the checks of every package; Open
  // Board Set… sets them again, as one step that Undo takes back.
  void aBoardSetSavedFromTheViewOpensIntoIt() {
    ShowTheView();
    ClickCheckBox(m_ui->boards(), RowOf(RowText("Arduino Mega", kAvrName)));
    const QStringList kept = Kept();
    const QString set = m_home->filePath(QStringLiteral("room.json"));
    QString suggested;
    QStringList filters;
    WhenModalOpens([&](QWidget& modal) {
      auto* files = qobject_cast<QFileDialog*>(&modal);
      QVERIFY(files != nullptr);
      QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      suggested = name->text();
      filters = files->nameFilters();
      name->setText(set);
      static_cast<QDialog*>(files)->done(QDialog::Accepted);
    });
    Choose(MenuBarEntry(QStringLiteral("&File"), QStringLiteral("Save Board Set &As")));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(suggested, QStringLiteral("board-set.json"));
    QCOMPARE(filters.value(0), QStringLiteral("Board sets (*.json)"));
    QVERIFY(QFile::exists(set));
    QVERIFY2(Status().startsWith(QStringLiteral("Board set saved: ")), qPrintable(Status()));

    ClickCheckBox(m_ui->boards(), RowOf(RowText("Arduino Uno", kAvrName)));
    ClickCheckBox(m_ui->boards(), RowOf(RowText("ESP32S3 Dev Module", kEsp32Name)));
    QVERIFY(Kept() != kept);
    WhenModalOpens([&](QWidget& modal) {
      auto* files = qobject_cast<QFileDialog*>(&modal);
      QVERIFY(files != nullptr);
      QCOMPARE(files->acceptMode(), QFileDialog::AcceptOpen);
      files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(set);
      static_cast<QDialog*>(files)->done(QDialog::Accepted);
    });
    Choose(MenuBarEntry(QStringLiteral("&File"), QStringLiteral("Open &Board Set")));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(Kept(), kept);
    QVERIFY(m_ui->MessageTexts().join(QLatin1Char('\n')).contains(QStringLiteral("room.json")));
    // The headless platform gives the window no focus back after the file dialog, as a desktop
    // does.
    QApplication::setActiveWindow(&m_ui->dialog());
    QVERIFY(QTest::qWaitForWindowActive(&m_ui->dialog()));
    QTest::keyClick(&m_ui->boards(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!Kept().contains(RowText("Arduino Uno", kAvrName)));
  }

  // A file opened after the view, by a drop or File ▸ Open, brings back the window of one file:
  // its name in the title, its boards alone, View's entry unchecked.
  void aFileOpenedAfterTheViewShowsThatFileAlone() {
    for (const bool byDrop : {true, false}) {
      ShowTheView();
      if (byDrop) {
        m_ui->Drop(m_pico);
      } else {
        WhenModalOpens([&](QWidget& modal) {
          auto* files = qobject_cast<QFileDialog*>(&modal);
          QVERIFY(files != nullptr);
          files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_pico);
          static_cast<QDialog*>(files)->done(QDialog::Accepted);
        });
        QTest::keyClick(&m_ui->boards(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
      }
      QCOMPARE(ShownTexts(m_ui->boards()), (QStringList{QStringLiteral("Raspberry Pi Pico"),
                                                        QStringLiteral("Raspberry Pi Pico W")}));
      QCOMPARE(ShownTitle(m_ui->dialog()), QStringLiteral("boards.txt \u2014 ") + kPicoName +
                                               QStringLiteral(" \u2014 trimdeck"));
      QVERIFY(m_ui->boards().isVisible() && !StartList().isVisible());
      QAction* all =
          MenuBarEntry(QStringLiteral("&View"), QStringLiteral("&All Installed Packages"));
      QVERIFY(all != nullptr && !all->isChecked());
      Choose(nullptr);
    }
  }
};

QTEST_MAIN(AllPackagesWindowTest)
#include "all_packages_window_test.moc"
