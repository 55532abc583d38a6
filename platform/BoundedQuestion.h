#pragma once
// A question that may never be answered (a connection to a server that took it and then
// stopped, a dead tunnel), asked so that the one who asks does not hang with it: the
// question runs on a thread of its own, and the asker waits for its answer at most a given
// time, or until a descriptor it names becomes readable (a stop signal's wake-up). A
// question left unanswered keeps its thread, blocked where it is, until the process ends;
// it must therefore touch nothing but what it owns.
#include <chrono>
#include <functional>

namespace gs {

struct TBoundedAnswer {
    enum class TKind {
        Answered,  // Value holds the question's answer
        NoAnswer,  // the wait ran out (or no thread could be made to ask it)
        Stopped,   // the stop descriptor became readable first
    };
    TKind Kind = TKind::NoAnswer;
    int Value = 0;
};

// Asks `question` on a thread of its own and waits at most `wait` for the answer (a question
// that throws answers 0). A `stopFd` of -1 is not watched.
TBoundedAnswer AskWithin(std::function<int()> question, std::chrono::milliseconds wait, int stopFd);

}  // namespace gs
