// Starts the real window, headless, in the home that the environment names, and writes to OUTPUT
// how long its thread was held up at most, from the process's start until a moment after the start
// page showed the installed packages (the longest time between two turns of a timer of a
// millisecond, the window's making and showing included), then when the packages showed and how
// many rows: "FREEZE_MS ROWS_MS ROWS". With --file-menu, it then opens the File menu twice and
// writes the longest hold of either opening (the menu's making and showing included) after those:
// "FREEZE_MS ROWS_MS ROWS MENU_MS". For the benchmark of a home of many packages.
//   trimdeck_window_start_freeze OUTPUT [--file-menu]
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "dialog/start_page.h"
#include "res/resource.h"
#include "tests/window/window_test_support.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool fileMenu = argc == 3 && std::strcmp(argv[2], "--file-menu") == 0;
  if (argc != 2 && !fileMenu) {
    std::fprintf(stderr, "usage: trimdeck_window_start_freeze OUTPUT [--file-menu]\n");
    return 2;
  }
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  ticks.start();
  trimdeck::test::DialogUnderTest ui(nullptr, trimdeck::test::StartPageWait::None);
  auto& start = ui.Control<trimdeck::ListBox>(IDC_START_LIST);
  const QStringList looking{trimdeck::ToQString(trimdeck::kLookingForPackages)};
  constexpr int kMostMilliseconds = 600000;
  if (!QTest::qWaitFor([&] { return trimdeck::test::ShownTexts(start) != looking; },
                       kMostMilliseconds)) {
    return 1;
  }
  const qint64 rows = clock.elapsed();
  // The rows' fill, and the load ahead of every package that they start, within the moment after.
  QTest::qWait(300);
  std::ofstream output(argv[1]);
  output << longest << ' ' << rows << ' ' << start.RowCount();
  if (fileMenu) {
    auto* bar = ui.dialog().findChild<QMenuBar*>();
    QMenu* file =
        bar != nullptr && !bar->actions().isEmpty() ? bar->actions().front()->menu() : nullptr;
    if (file == nullptr) return 1;
    longest = 0;
    for (int opening = 0; opening < 2; ++opening) {
      last = clock.elapsed();
      file->popup(ui.dialog().mapToGlobal(QPoint(0, 0)));
      QTest::qWait(300);
      file->hide();
      QTest::qWait(100);
    }
    output << ' ' << longest;
  }
  output << '\n';
  return 0;
}
