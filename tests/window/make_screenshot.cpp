// Makes the README's picture of the window: a real board file loaded, a board and a menu selected,
// a few boxes cleared.  make_screenshot OUTPUT.png
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "tests/window/window_test_support.h"

using namespace trimdeck;
using namespace trimdeck::test;

int main(int argc, char** argv) {
  qputenv("HOME", "/home/user");
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_screenshot OUTPUT.png\n");
    return 2;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("boards.txt"));
  if (!QFile::copy(CorpusFile("esp8266__Arduino"), path)) {
    std::fprintf(stderr, "make_screenshot: cannot copy the esp8266 board file\n");
    return 1;
  }
  DialogUnderTest ui;
  ui.Drop(path);
  for (const int row : {2, 3, 5, 6, 7}) ClickCheckBox(ui.boards(), row);
  ClickRowText(ui.boards(), 0);
  ClickRowText(ui.menus(), 2);
  ClickCheckBox(ui.items(), 1);
  ui.items().clearSelection();
  QTest::qWait(50);
  if (!ui.dialog().grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "make_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
