#!/usr/bin/env bash
# The threads-label check of the test command: the real tree passes, and a tree whose tests
# start threads in suites not named after THREADS fails, naming each: in a test body, through a
# helper function, a fixture's method or a header of the tests; the starts that are labelled,
# in comments or strings, or that only ask for a thread's id, are not reported.
set -u
WORK=$2
check=$GS_SOURCE_DIR/scripts/check_thread_labels.py
python3 "$check" "$GS_SOURCE_DIR" || { echo "FAIL: the tree itself starts threads unlabelled"; exit 1; }
rm -rf "$WORK" && mkdir -p "$WORK/tests/x" "$WORK/tests/shared" && cd "$WORK" || exit 1
plant() { printf '%s\n' "$2" > "$1"; }
plant tests/x/CMakeLists.txt 'gs_add_gtest(x_tests SOURCES A.cpp B.cpp  # THREADS Unlabelled in a comment
  ${CMAKE_SOURCE_DIR}/tests/shared/C.cpp LIBS gs_platform
  THREADS Labelled Sound)'
plant tests/x/A.cpp '#include <QThread>
TEST(Labelled, Starts) { std::thread t([] {}); t.join(); }
TEST(Sound, OnlyAsks) {
    std::thread::id here = std::this_thread::get_id();  // std::async in a comment
    EXPECT_NE(QThread::currentThread(), nullptr);
    const char* said = "std::jthread in a string";
}
TEST(Unlabelled, Starts) {                                      // planted: in the body
    auto f = std::async(std::launch::async, [] { return 1; });
}'
plant tests/x/B.cpp 'namespace {
void runBeside() {
    std::jthread t([] {});
}
void runTwice() { runBeside(); runBeside(); }
struct Fixture : testing::Test {
    void SetUp() override { worker = new QThread; }
    QThread* worker = nullptr;
};
struct Other : testing::Test { void SetUp() override {} };
}  // namespace
TEST(UsesHelper, Twice) { runTwice(); }                          // planted: through helpers
TEST(NoHelper, Alone) { EXPECT_TRUE(true); }
TEST_F(Fixture, SetsUp) {}                                       // planted: the fixture
TEST_F(Other, SetsUp) {}'
plant tests/shared/Material.h 'inline void spin() { QtConcurrent::run([] {}); }'
plant tests/shared/C.cpp '#include "shared/Material.h"
TEST(ViaHeader, Spins) { spin(); }                               // planted: a header
TEST(Labelled, SpinsToo) { spin(); }'
out=$(python3 "$check" "$WORK"); status=$?
echo "$out"
[ $status = 1 ] || { echo "FAIL: the planted starts passed (status $status)"; exit 1; }
failures=0
for want in "tests/x/A.cpp:9: Unlabelled starts a thread (std::async) but x_tests (tests/x/CMakeLists.txt:1)" \
            "tests/x/B.cpp:3: UsesHelper starts a thread (std::jthread)" \
            "tests/x/B.cpp:7: Fixture starts a thread (new QThread)" \
            "tests/shared/Material.h:1: ViaHeader starts a thread (QtConcurrent)"; do
  grep -qF "$want" <<<"$out" || { echo "FAIL: not reported: $want"; failures=$((failures + 1)); }
done
[ "$(grep -c 'starts a thread' <<<"$out")" = 4 ] || { echo "FAIL: a sound suite was reported"; failures=$((failures + 1)); }
exit $failures
