// The test programs' main: GoogleTest's, plus a guard against a test that
// passes by ending the process. The door runtime ends the program on a lost
// caller or an idle time-out with exit code 0; a test that reaches such an
// end by mistake would stop half-way and count as passed. The guard turns
// an exit during a running test into a failure with exit code 1; a test
// that means to end the process says so with EXPECT_EXIT.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The test under way (empty between tests) and the process that runs it: a
// forked child (a death test, a harness child) ends as it likes.
std::string gRunningTest;
pid_t gRunner = 0;

void ExitDuringATest() {
  if (gRunningTest.empty() || getpid() != gRunner || ::testing::internal::InDeathTestChild()) return;
  std::fprintf(stderr,
               "[  FAILED  ] %s ended the process in the middle of the test (an exit the test did not "
               "expect; use EXPECT_EXIT where ending is the point)\n",
               gRunningTest.c_str());
  std::fflush(stderr);
  _exit(1);
}

class ExitGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    gRunningTest = std::string(test.test_suite_name()) + "." + test.name();
    gRunner = getpid();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { gRunningTest.clear(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ExitGuard);
  std::atexit(ExitDuringATest);
  return RUN_ALL_TESTS();
}
