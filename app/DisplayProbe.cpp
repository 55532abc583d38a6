#include "app/DisplayProbe.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/BoundedQuestion.h"
#include "platform/StopSignals.h"

namespace gs {

namespace {

enum TServer : int { kNoServer = 0, kXServer = 1, kWaylandServer = 2 };

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The X client library's calls for a connection and one round trip on it, looked up at run
// time so that the program does not depend on it for runs that never show a window. A
// server is reachable when it answers a request, not only the connection's setup: the
// windows' library waits for its first reply without end. Runs on the probe's own thread:
// a server that never answers leaves it blocked, with the library loaded, until the
// process ends.
bool xServerReachable(const std::string& display) {
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return false;
    struct Cookie {  // the library's request cookie: the request's sequence number
        unsigned int Sequence;
    };
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    using AskFocus = Cookie (*)(void*);
    using FocusReply = void* (*)(void*, Cookie, void**);
    auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    auto askFocus = reinterpret_cast<AskFocus>(::dlsym(xcb, "xcb_get_input_focus"));
    auto focusReply = reinterpret_cast<FocusReply>(::dlsym(xcb, "xcb_get_input_focus_reply"));
    bool reachable = false;
    if (connect && hasError && disconnect && askFocus && focusReply) {
        void* connection = connect(display.c_str(), nullptr);
        if (connection && hasError(connection) == 0) {
            void* error = nullptr;
            void* reply = focusReply(connection, askFocus(connection), &error);
            reachable = reply != nullptr;
            std::free(reply);
            std::free(error);
        }
        if (connection) disconnect(connection);  // a failed connection is freed the same way
    }
    ::dlclose(xcb);
    return reachable;
}

// The Wayland socket's path, read from the environment here, on the asking thread.
std::optional<std::string> waylandSocket(const std::string& display) {
    if (display.starts_with('/')) return display;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return std::nullopt;
    return runtime + "/" + display;
}

bool waylandReachable(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reachable = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reachable;
}

}  // namespace

TDisplayProbe ProbeDisplay() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    const std::string x = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
    const bool wantsX = platform.starts_with("xcb"), wantsWayland = platform.starts_with("wayland");
    if (!platform.empty() && !wantsX && !wantsWayland) return {true, platform, false};  // offscreen and the like
    TDisplayProbe probe{false, !x.empty() && !wantsWayland ? x : wayland};
    const bool tryX = !wantsWayland && !x.empty();
    const std::optional<std::string> waylandPath = !wantsX && !wayland.empty() ? waylandSocket(wayland) : std::nullopt;
    if (!tryX && !waylandPath) return probe;
    if (StopSignalReceived()) {
        probe.Silence = TDisplayProbe::TSilence::Stopped;
        return probe;
    }
    const TBoundedAnswer answer = AskWithin(
        [tryX, x, waylandPath] {
            if (tryX && xServerReachable(x)) return int(kXServer);
            if (waylandPath && waylandReachable(*waylandPath)) return int(kWaylandServer);
            return int(kNoServer);
        },
        kDisplayAnswerWait, StopSignalWakeFd());
    switch (answer.Kind) {
    case TBoundedAnswer::TKind::NoAnswer: probe.Silence = TDisplayProbe::TSilence::NoAnswer; return probe;
    case TBoundedAnswer::TKind::Stopped: probe.Silence = TDisplayProbe::TSilence::Stopped; return probe;
    case TBoundedAnswer::TKind::Answered: break;
    }
    if (answer.Value == kXServer) return {true, x, true};
    if (answer.Value == kWaylandServer) {
        // Qt is told which one answered, lest it try the X server that did not.
        if (platform.empty()) ::setenv("QT_QPA_PLATFORM", "wayland", 1);
        return {true, wayland, true};
    }
    return probe;
}

}  // namespace gs
