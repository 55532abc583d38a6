// A question asked with a bound: its answer when it comes, no answer once the wait runs out
// while the question hangs, and a stop that ends the wait at once however long it was to be.
// A question left hanging is released at the end and its thread waited for (through what it
// held): its late answer must harm nothing.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "platform/BoundedQuestion.h"

using namespace gs;
using namespace std::chrono_literals;
using TKind = TBoundedAnswer::TKind;

TEST(BoundedQuestion, AnAnswerInTimeIsTheQuestionsOwnAndAFailureAnswersZero) {
    const TBoundedAnswer answered = AskWithin([] { return 42; }, 1h, -1);
    EXPECT_EQ(answered.Kind, TKind::Answered);
    EXPECT_EQ(answered.Value, 42);
    const TBoundedAnswer failed = AskWithin([]() -> int { throw std::runtime_error("no"); }, 1h, -1);
    EXPECT_EQ(failed.Kind, TKind::Answered);
    EXPECT_EQ(failed.Value, 0);
}

TEST(BoundedQuestion, AHangingQuestionIsLeftAtTheBoundOrAtAStop) {
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    for (const bool stopped : {false, true}) {
        std::promise<void> release, ended;
        std::shared_future<void> released = release.get_future().share();
        std::shared_ptr<void> held(nullptr, [&ended](void*) { ended.set_value(); });
        // The stop arrives while the question hangs, as a signal's wake-up byte would.
        const TBoundedAnswer answer = AskWithin(
            [released, held, stopped, fd = stop[1]] {
                if (stopped) (void)!::write(fd, "s", 1);
                released.wait();
                return 7;
            },
            stopped ? 1h : 20ms, stopped ? stop[0] : -1);
        EXPECT_EQ(answer.Kind, stopped ? TKind::Stopped : TKind::NoAnswer);
        held.reset();
        release.set_value();
        ended.get_future().wait();
    }
    // A stop asked for before the question is seen at once, before any answer.
    EXPECT_EQ(AskWithin([] { return 1; }, 1h, stop[0]).Kind, TKind::Stopped);
    ::close(stop[0]);
    ::close(stop[1]);
}
