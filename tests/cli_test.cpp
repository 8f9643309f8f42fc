#include "tests/test_support.h"
#include <gtest/gtest.h>
TEST(Cli, Placeholder) {}
