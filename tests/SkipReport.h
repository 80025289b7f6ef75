#pragma once

// A run whose cases passed but some were skipped ends with this code, which
// CTest (SKIP_RETURN_CODE) reports as skipped: counted as a pass, the cases a
// machine cannot run would vanish without a sign. Failures still fail.
namespace kelo::testing {

inline constexpr int kSkippedRunExitCode = 77;

inline int& SkippedCases() {
  static int skipped = 0;
  return skipped;
}

inline int RunExitCode(int failed, int skipped) {
  if (failed != 0) return failed;
  return skipped > 0 ? kSkippedRunExitCode : 0;
}

}  // namespace kelo::testing

// QSKIP, counted for the run's exit code.
#define KELO_QSKIP(message)                  \
  do {                                       \
    ++::kelo::testing::SkippedCases();       \
    QSKIP(message);                          \
  } while (false)

// QTEST_MAIN for a window test whose cases may be skipped.
#define KELO_QTEST_MAIN(TestObject)                                                         \
  int main(int argc, char** argv) {                                                         \
    QApplication app(argc, argv);                                                           \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                \
    TestObject test;                                                                        \
    const int failed = QTest::qExec(&test, argc, argv);                                     \
    return ::kelo::testing::RunExitCode(failed, ::kelo::testing::SkippedCases());           \
  }
