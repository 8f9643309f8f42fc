#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/folder_opener.h"
#include "dialog/qt/list_box.h"
#include "dialog/qt/qt_text.h"
#include "dialog/qt/template_widgets.h"
#include "dialog/qt/trimdeck_dlg.h"
#include "dialog/questions.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"
#include "tests/corpus/corpus_location.h"
#include "tests/recording_login_run.h"

// Skips the test, with the one line that says where the corpus was looked for, when there is none.
#define TRIMDECK_QSKIP_WITHOUT_CORPUS()                                            \
  do {                                                                             \
    if (!::trimdeck::test::CorpusFolder()) {                                       \
      QSKIP(qPrintable(QString::fromStdString(::trimdeck::test::NoCorpusText()))); \
    }                                                                              \
  } while (false)

class QAction;
class QWidget;

namespace trimdeck::test {

// A real left click in the middle of the row's check box, or of the row's text.
void ClickCheckBox(ListBox& list, int row);
void ClickRowText(ListBox& list, int row);
[[nodiscard]] QPoint RowTextPoint(const ListBox& list, int row);

// Drags `urls` onto `target` and drops them there, as a file manager does; answers whether the
// drop was accepted.
bool DropUrls(QWidget& target, const QList<QUrl>& urls);

// Opens the menu bar's menu `top` of `window` with a click, and answers its entry that begins with
// `entry` (none where there is no such menu or entry); the menu stays open.
[[nodiscard]] QAction* MenuBarEntry(QWidget& window, const QString& top, const QString& entry);

// Waits for the next modal window to open (a box, the About box), hands it to `inspect`, which
// must close it, and fails the test when none opened.
void WhenModalOpens(std::function<void(QWidget&)> inspect);

// The window's title as the desktop shows it: Qt's placeholder "[*]" a "*" while the window is
// modified, else nothing.
[[nodiscard]] QString ShownTitle(const QWidget& window);

// The texts of the list's rows as shown, and its checks.
[[nodiscard]] QStringList ShownTexts(const ListBox& list);
[[nodiscard]] QList<int> Checks(const ListBox& list);

// Answers each question with the next answer of its script (the safe answer when the script is
// done), and keeps the questions asked: their texts, and each whole with its buttons.
class ScriptedQuestions : public Questions {
 public:
  Answer Ask(const Question& question) override {
    asked.append(ToQString(question.text));
    askedWhole.push_back(question);
    if (script.isEmpty()) return question.safe;
    return script.takeFirst();
  }
  QList<Answer> script;
  QStringList asked;
  std::vector<Question> askedWhole;
};

class RecordingFolderOpener : public FolderOpener {
 public:
  bool Open(const std::filesystem::path& folder) override {
    opened.append(FromPath(folder));
    return true;
  }
  QStringList opened;
};

// Whether a new dialog waits until its start page shows the packages found, as a user who looks
// at it finds it, or is handed over while they are still being found.
enum class StartPageWait { UntilFound, None };

// The main dialog with recorders in place of message boxes and the desktop, shown and active.
class DialogUnderTest {
 public:
  explicit DialogUnderTest(FileSystem* files = nullptr,
                           StartPageWait wait = StartPageWait::UntilFound);
  ~DialogUnderTest();

  CtrimdeckDlg& dialog() { return *m_dialog; }
  ListBox& boards() { return List(1000); }
  ListBox& menus() { return List(1001); }
  ListBox& items() { return List(1002); }
  template <typename Widget>
  Widget& Control(int id) {
    return *m_dialog->findChild<Widget*>(ControlObjectName(id));
  }
  // Drops the file on the dialog.
  void Drop(const QString& path);
  // Waits until the start page shows the packages found rather than that they are being found;
  // false where it still says so after a few seconds.
  [[nodiscard]] bool WaitForStartPage();
  [[nodiscard]] QStringList MessageTexts() const;

  RecordingMessageSink messages;
  ScriptedQuestions questions;
  RecordingLoginRun loginRun;
  RecordingFolderOpener folders;
  // What the user's tools have selected, as the dialog finds them before a Save.
  SelectionsFound selectionsFound;
  // What the IDEs here need after a Save: by default, nothing to do.
  IdeNeeds ideNeeds{{"The Arduino IDE shows the change at its next start."}, false};

 private:
  ListBox& List(int id) { return Control<ListBox>(id); }
  DiskFileSystem m_disk;
  std::unique_ptr<CtrimdeckDlg> m_dialog;
};

// The whole content of the file at `path`, or "<missing>"; and a file written whole.
[[nodiscard]] QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// A real board file of the corpus, by folder name. A test that reads one starts with
// TRIMDECK_QSKIP_WITHOUT_CORPUS().
[[nodiscard]] QString CorpusFile(const char* folder);

}  // namespace trimdeck::test
