#!/usr/bin/env bash
# Runs a command (the tests) once Wine's desktop stands on this X server: the first window of a
# fresh Wine starts the desktop, and programs that start together meanwhile wait for it, some for
# a minute. One window test, run alone first, starts it.
#   with_wine_desktop.sh WINDOW_TESTS_EXE COMMAND...
set -euo pipefail
window_tests=$1
shift
wine "$window_tests" --gtest_filter=Win32DialogTest.TheWindowAtStart >/dev/null 2>&1 || true
exec "$@"
