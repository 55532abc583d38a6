#include "platform/BoundedQuestion.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace gs {

namespace {

// Shared by the asker and the thread; whichever lets go of it last closes the descriptor,
// so a thread answering after the asker gave up still writes into an open one.
struct TAnswerBox {
    TAnswerBox() : Ready(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~TAnswerBox() {
        if (Ready >= 0) ::close(Ready);
    }
    TAnswerBox(const TAnswerBox&) = delete;
    TAnswerBox& operator=(const TAnswerBox&) = delete;

    const int Ready;  // readable once Value is set
    std::atomic<int> Value{0};
};

// Waits for `box` or `stopFd` until `deadline`, through interruptions by signals.
TBoundedAnswer::TKind waitFor(const TAnswerBox& box, int stopFd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return TBoundedAnswer::TKind::NoAnswer;
        pollfd watched[2] = {{box.Ready, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(watched, 2, int(std::min<std::int64_t>(left.count(), 60'000)));
        if (ready < 0 && errno != EINTR) return TBoundedAnswer::TKind::NoAnswer;
        // A stop asked for wins over an answer that came with it: the asker is to end.
        if (ready > 0 && watched[1].revents != 0) return TBoundedAnswer::TKind::Stopped;
        if (ready > 0 && watched[0].revents != 0) return TBoundedAnswer::TKind::Answered;
    }
}

}  // namespace

TBoundedAnswer AskWithin(std::function<int()> question, std::chrono::milliseconds wait, int stopFd) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto box = std::make_shared<TAnswerBox>();
    if (box->Ready < 0) return {};
    try {
        std::thread([box, question = std::move(question)] {
            int value = 0;
            try {
                value = question();
            } catch (...) {
                // A question that fails answers 0, as one that says no.
            }
            box->Value.store(value, std::memory_order_release);
            const std::uint64_t one = 1;
            (void)!::write(box->Ready, &one, sizeof one);
        }).detach();
    } catch (const std::system_error&) {
        return {};  // without a thread the question cannot be bounded, so it is not asked
    }
    TBoundedAnswer answer;
    answer.Kind = waitFor(*box, stopFd, deadline);
    if (answer.Kind == TBoundedAnswer::TKind::Answered) answer.Value = box->Value.load(std::memory_order_acquire);
    return answer;
}

}  // namespace gs
