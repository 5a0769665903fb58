// One device's connection to ludo-server, shared by its backend, room and chat clients: the socket,
// the session handshake, heartbeats, and resuming the session after a short drop with nothing lost.
// Driven from the device's main thread once a frame; never blocks it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/device.h"
#include "services/wire/frame.h"

namespace services::net {

struct LinkBuffers;

struct LinkConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 7450;
    // Speak TLS; the server's certificate must chain to `caFile` (PEM) or, when empty, to the
    // system's trusted certificates, and name `host`.
    bool tls = false;
    std::string caFile;
    // Until the server's welcome names its own: silence this long is a drop.
    double peerTimeoutSeconds = 8.0;
    // Pause between attempts to reach the server again after a drop.
    double retrySeconds = 0.25;
    // Runs after the link has written frames. A server in the same process takes its turn there,
    // so that the devices stepped after this one hear the frames in the same frame, as with the
    // embedded hub.
    std::function<void()> afterWrite;
};

// Why the session ended (every pending request fails, every client hears it).
enum class LinkLoss {
    Unreachable,     // no connection could be made
    ServerShutdown,  // the server said goodbye
    Refused,         // the server answered a frame with an error
    ResumeRefused,   // the server no longer knows the session (its time-out, a restart)
    GaveUp,          // the server stayed out of reach longer than the resume window
};

class LinkListener {
public:
    virtual ~LinkListener() = default;
    // A sequenced frame of the server, in order, exactly once per session.
    virtual void onFrame(wire::Kind kind, std::span<const uint8_t> payload) = 0;
    virtual void onLinkLost(LinkLoss why, const std::string& message) = 0;
    // Once a frame, before the socket work.
    virtual void onPoll() {}
};

class NetLink : public std::enable_shared_from_this<NetLink> {
public:
    NetLink(platform::Device& device, LinkConfig config);
    ~NetLink();
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // Starts the once-a-frame polling on the device.
    void start();
    void addListener(LinkListener* listener);
    void removeListener(LinkListener* listener);

    // Queues a sequenced frame; it goes out at the next poll (or flush). Opens the connection when
    // there is none. Never calls a listener.
    void send(std::vector<uint8_t> frame);
    // Writes what is queued now.
    void flush();
    // How long a drop may last before the session is given up (the room's background time-out).
    void setResumeWindow(double seconds) { resumeWindow_ = seconds; }
    // Ends the session cleanly (the server takes the player out at once).
    void close();
    // Cuts the socket as a lost network would (tests): the session resumes on its own, trying again
    // after `holdSeconds` at the earliest (a network that stays away that long).
    void cutForTest(double holdSeconds = 0);
    // Writes bytes as they are, outside the session's stream (tests of malformed input).
    void writeRawForTest(const std::vector<uint8_t>& bytes);

    platform::Device& device() { return device_; }
    bool connected() const { return state_ == State::Up; }
    // Completed resumes since start (tests, logs).
    int resumes() const { return resumes_; }

    // Runs one poll: the socket's ready work, heartbeats, time-outs and the write of what is queued.
    void poll();

private:
    enum class State { Idle, Resolving, Connecting, Handshaking, Up, Waiting };
    // The socket's side (link_socket_native.cpp: asio; link_socket_web.cpp: a browser WebSocket).
    struct Io;
    LinkBuffers& buffers();
    // Runs the socket's ready work (its completions and arrivals).
    void pollSocket();
    // Writes the goodbye that close() queued, as well as the socket allows.
    void flushGoodbye();

    void begin();
    void onConnected();
    // The TCP (and TLS) connection is up: the session handshake starts.
    void startSession();
    void readable();
    void readTls();
    // Takes `n` bytes just read from io_->scratch; false when the link was reset meanwhile.
    bool received(std::size_t n);
    bool handleFrame(const wire::FrameView& f);
    // Waits (without blocking) until the socket can be written or read, then carries on.
    void await(bool forWrite);
    // Closes the socket and forgets its buffers; the session stays.
    void resetSocket();
    void dropped(const std::string& why);
    void lose(LinkLoss why, const std::string& message);
    void writeOut();
    void writeTls();
    // Whether the link writes in its state; once the session is up, the ring's unwritten frames
    // join the bytes to write.
    bool takeFramesToWrite();
    // Bytes went to the socket: the heartbeat counts from now.
    void sent();
    void control(std::vector<uint8_t> frame);
    double now() const;

    platform::Device& device_;
    LinkConfig config_;
    std::unique_ptr<Io> io_;
    std::vector<LinkListener*> listeners_;
    State state_ = State::Idle;
    std::string sessionId_;
    std::string secret_;
    std::string ticket_;  // from a redirect, for the next Hello
    uint64_t received_ = 0;
    uint64_t acked_ = 0;
    double heartbeat_ = 2.0;
    double peerTimeout_;
    double resumeWindow_ = 60.0;
    double lastHeard_ = 0;
    double lastSent_ = 0;
    double droppedAt_ = -1;  // when the socket went (a session waiting for a resume)
    double retryAt_ = 0;
    int resumes_ = 0;
    bool polling_ = false;
    bool inPoll_ = false;
};

}  // namespace services::net
