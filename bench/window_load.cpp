// Loads a board file into the real window, headless, as a drop does, and ends: what the window's
// load takes, for the memory benchmark.  trimdeck_window_load FILE
#include <QApplication>
#include <cstdio>

#include "tests/window/window_test_support.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: trimdeck_window_load FILE\n");
    return 2;
  }
  trimdeck::test::DialogUnderTest ui;
  ui.Drop(QString::fromLocal8Bit(argv[1]));
  return ui.boards().RowCount() > 0 ? 0 : 1;
}
