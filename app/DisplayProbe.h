#pragma once
// Whether the display Qt would connect to can be reached. Qt ends the process when its
// platform cannot connect, so the question is asked first, without Qt: a connection to
// the X server and one request answered on it (through the X client library, loaded only
// for this) or to the Wayland socket. Platforms that need no server (offscreen, tests) are
// always reachable. A server that takes the connection and never answers it or the request
// (one stopped, a dead tunnel) is waited for a few seconds only, and a stop signal (Ctrl-C,
// SIGTERM, SIGHUP) ends the wait at once: the display then counts as not reachable.
#include <chrono>
#include <string>

namespace gs {

// How long a display may take to answer the connection and a request.
constexpr std::chrono::seconds kDisplayAnswerWait{5};

struct TDisplayProbe {
    enum class TSilence {
        None,      // the display answered, or refused at once, or none is named
        NoAnswer,  // it said nothing within kDisplayAnswerWait
        Stopped,   // a stop signal came while it was waited for
    };
    bool Reachable = false;
    std::string Name;  // the display that was tried, for the message when it cannot be reached
    bool Seen = false;  // a screen someone looks at: an X or Wayland display, not offscreen
    TSilence Silence = TSilence::None;
};

TDisplayProbe ProbeDisplay();

}  // namespace gs
