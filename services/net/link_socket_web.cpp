// The link's socket in a web page: a browser WebSocket (ws://, or wss:// when the link speaks TLS)
// to ludo-server's WebSocket listener, the session's bytes inside binary messages. The browser
// calls back between frames; what it says waits in the Io until the link's next poll, so that the
// session runs exactly as over the desktop's socket.
#include <emscripten/websocket.h>

#include <algorithm>
#include <deque>
#include <string>

#include "platform/log.h"
#include "services/net/link_io.h"
#include "services/net/net_link.h"

namespace services::net {

namespace {
// One message carries at most this much of the byte stream (the server takes far larger ones).
constexpr std::size_t kMessageBytes = 64 * 1024;
}  // namespace

// What the browser's callbacks leave for the link's next poll.
struct WebSocketState {
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    bool opened = false;                       // the browser said open, the link has not heard it yet
    std::string failure;                       // the browser said error or close
    std::deque<std::vector<uint8_t>> arrived;  // binary messages not read yet
};

struct NetLink::Io : LinkBuffers, WebSocketState {};

LinkBuffers& NetLink::buffers() { return *io_; }

NetLink::NetLink(platform::Device& device, LinkConfig config)
    : device_(device),
      config_(std::move(config)),
      io_(std::make_unique<Io>()),
      peerTimeout_(config_.peerTimeoutSeconds) {}

NetLink::~NetLink() { close(); }

namespace {

// The callbacks find the link's Io by their user data; one of a socket the link has already let
// go (a close that arrives late) is ignored.
WebSocketState* ioOf(void* user, EMSCRIPTEN_WEBSOCKET_T socket) {
    auto* io = static_cast<WebSocketState*>(user);
    return io->socket == socket ? io : nullptr;
}

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent* e, void* user) {
    if (auto* io = ioOf(user, e->socket)) io->opened = true;
    return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
    auto* io = ioOf(user, e->socket);
    if (!io) return EM_TRUE;
    // Text messages are not part of the protocol: they end the connection.
    if (e->isText)
        io->failure = "the server sent a text message";
    else
        io->arrived.emplace_back(e->data, e->data + e->numBytes);
    return EM_TRUE;
}

EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent* e, void* user) {
    if (auto* io = ioOf(user, e->socket); io && io->failure.empty()) io->failure = "the WebSocket failed";
    return EM_TRUE;
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
    if (auto* io = ioOf(user, e->socket); io && io->failure.empty())
        io->failure = "the server closed the connection (WebSocket code " + std::to_string(e->code) + ")";
    return EM_TRUE;
}

}  // namespace

void NetLink::begin() {
    Io& io = *io_;
    resetSocket();
    io.attemptStarted = now();
    if (!emscripten_websocket_is_supported()) {
        lose(LinkLoss::Unreachable, "Cannot reach the server: this browser has no WebSocket");
        return;
    }
    const bool v6 = config_.host.find(':') != std::string::npos;
    const std::string url = std::string(config_.tls ? "wss://" : "ws://") + (v6 ? "[" : "") + config_.host +
                            (v6 ? "]" : "") + ":" + std::to_string(config_.port) + "/";
    const char* protocols[] = {"ludo", nullptr};
    EmscriptenWebSocketCreateAttributes attr;
    emscripten_websocket_init_create_attributes(&attr);
    attr.url = url.c_str();
    attr.protocols = protocols[0];
    attr.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attr);
    if (socket <= 0) {
        dropped("cannot open " + url);
        return;
    }
    io.socket = socket;
    WebSocketState* state = &io;
    emscripten_websocket_set_onopen_callback(socket, state, onOpen);
    emscripten_websocket_set_onmessage_callback(socket, state, onMessage);
    emscripten_websocket_set_onerror_callback(socket, state, onError);
    emscripten_websocket_set_onclose_callback(socket, state, onClose);
    state_ = State::Connecting;
}

void NetLink::onConnected() { startSession(); }

void NetLink::pollSocket() {
    Io& io = *io_;
    if (!io.socket) return;
    const uint64_t gen = io.generation;
    if (io.opened) {
        io.opened = false;
        onConnected();
        if (io.generation != gen) return;
    }
    readable();
    if (io.generation != gen) return;
    if (!io.failure.empty()) dropped(io.failure);
}

void NetLink::readable() {
    Io& io = *io_;
    const uint64_t gen = io.generation;
    while (!io.arrived.empty() && io.generation == gen) {
        std::vector<uint8_t> message = std::move(io.arrived.front());
        io.arrived.pop_front();
        for (std::size_t at = 0; at < message.size() && io.generation == gen;) {
            const std::size_t n = std::min(io.scratch.size(), message.size() - at);
            std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(at), n, io.scratch.begin());
            at += n;
            if (!received(n)) return;
        }
    }
}

void NetLink::writeOut() {
    Io& io = *io_;
    if (!takeFramesToWrite()) return;
    if (!io.socket || io.out.empty()) return;
    for (std::size_t at = 0; at < io.out.size();) {
        const std::size_t n = std::min(kMessageBytes, io.out.size() - at);
        if (emscripten_websocket_send_binary(io.socket, io.out.data() + at, static_cast<uint32_t>(n)) !=
            EMSCRIPTEN_RESULT_SUCCESS) {
            dropped("write failed");
            return;
        }
        at += n;
    }
    io.wroteOut();
    sent();
}

void NetLink::flushGoodbye() { writeOut(); }

void NetLink::resetSocket() {
    Io& io = *io_;
    io.forgetSocket();
    if (io.socket) {
        emscripten_websocket_close(io.socket, 1000, "");
        emscripten_websocket_delete(io.socket);  // its callbacks go with it
        io.socket = 0;
    }
    io.opened = false;
    io.failure.clear();
    io.arrived.clear();
}

}  // namespace services::net
