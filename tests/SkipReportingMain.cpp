#include <gtest/gtest.h>

#include "SkipReport.h"

// gtest_main, but a run with skipped cases is reported to CTest as skipped.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  return kelo::testing::RunExitCode(failed, ::testing::UnitTest::GetInstance()->skipped_test_count());
}
