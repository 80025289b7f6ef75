#include <gtest/gtest.h>

#include "SkipReport.h"
#include "foundation/MessageLanguage.h"

// gtest_main, but a run with skipped cases is reported to CTest as skipped.
// The messages are Czech, with their forms of counts, as in the programs.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kelo::SetMessageLanguage(kelo::Language::Czech);
  const int failed = RUN_ALL_TESTS();
  return kelo::testing::RunExitCode(failed, ::testing::UnitTest::GetInstance()->skipped_test_count());
}
