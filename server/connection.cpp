// Reading, reassembling and writing one connection's bytes.
#include "server/connection.h"

#include <unistd.h>

#include <asio/post.hpp>
#include <cstdio>

namespace server {

using asio::ip::tcp;

const char* connectionStateName(ConnectionState state) {
    switch (state) {
        case ConnectionState::Handshaking:
            return "handshaking";
        case ConnectionState::AwaitingHello:
            return "awaiting Hello";
        case ConnectionState::Open:
            return "open";
        case ConnectionState::Closing:
            return "closing";
        case ConnectionState::Closed:
            return "closed";
    }
    return "?";
}

// A transport that still has to shake hands starts in Handshaking; without one, or with one that
// is ready, the connection waits for Hello at once. If the remote endpoint cannot be read, peer_
// is the address without a port.
Connection::Connection(uint64_t id, tcp::socket socket, std::string address, std::unique_ptr<ByteTransport> transport,
                       ConnectionHost& host, ConnectionShared& shared)
    : id_(id),
      socket_(std::move(socket)),
      address_(std::move(address)),
      transport_(std::move(transport)),
      host_(host),
      shared_(shared),
      state_(transport_ && !transport_->ready() ? ConnectionState::Handshaking : ConnectionState::AwaitingHello) {
    std::error_code ec;
    const auto ep = socket_.remote_endpoint(ec);
    peer_ = ec ? address_ : address_ + ":" + std::to_string(ep.port());
    // The read and write loops rely on this: they go on until the socket says would_block, and on
    // a blocking socket they would hold up the whole event loop.
    socket_.non_blocking(true, ec);
    socket_.set_option(tcp::no_delay(true), ec);
    // All clocks start together, so the Hello and silence limits count from the opening.
    opened_ = lastHeard_ = lastSent_ = lastPing_ = Clock::now();
}

// Takes over what belongs to the byte stream: the transport, unread input, unsent output and the
// clocks, so that a move gives the peer no new deadline. The flags for waits under way belong to
// the old socket and are not taken, and neither is session_: the new side attaches its own.
Connection::Connection(Connection& from, tcp::socket socket, ConnectionHost& host, ConnectionShared& shared)
    : id_(from.id_),
      socket_(std::move(socket)),
      address_(from.address_),
      peer_(from.peer_),
      transport_(std::move(from.transport_)),
      host_(host),
      shared_(shared),
      state_(from.state_),
      in_(std::move(from.in_)),
      inStart_(from.inStart_),
      control_(std::move(from.control_)),
      writing_(std::move(from.writing_)),
      writeOffset_(from.writeOffset_),
      opened_(from.opened_),
      lastHeard_(from.lastHeard_),
      lastSent_(from.lastSent_),
      lastPing_(from.lastPing_),
      frameStarted_(from.frameStarted_) {}

// Hands the socket to another event loop under a new Connection and leaves this one Closed. Call
// it only after take() has returned: until then the unhandled bytes may still lie in the shared
// read buffer rather than in in_, and would not go along. Null means that the move failed;
// host_.closed is not called for it, so the caller has to do the cleaning up.
std::shared_ptr<Connection> Connection::moveTo(asio::io_context& io, ConnectionHost& host, ConnectionShared& shared) {
    std::error_code ec;
    // Needed by assign() below, and it can only be asked while the socket still holds the
    // descriptor.
    const auto protocol = socket_.local_endpoint(ec).protocol();
    // Releasing cancels the wait for writing, if one was under way: its handler finds this closed.
    const auto fd = ec ? -1 : socket_.release(ec);
    if (ec || fd < 0) {
        state_ = ConnectionState::Closed;
        socket_.close(ec);
        return nullptr;
    }
    // Between release() and a successful assign() no socket owns fd, so the failure path closes it
    // by hand.
    tcp::socket moved(io);
    moved.assign(protocol, fd, ec);
    if (ec) {
        state_ = ConnectionState::Closed;
        ::close(fd);
        return nullptr;
    }
    moved.non_blocking(true, ec);
    auto c = std::shared_ptr<Connection>(new Connection(*this, std::move(moved), host, shared));
    state_ = ConnectionState::Closed;
    return c;
}

// To be called once on the new loop. Output left over from the old loop goes first, to keep the
// stream in order. Then the frames kept in in_ are handled, starting with the one that caused the
// move, and resumeBacklog() goes on to start reading.
void Connection::resumeAfterMove() {
    if (writeOffset_ < writing_.size()) writeSome();
    if (closed()) return;
    resumeBacklog();
}

std::string Connection::name() const { return "connection " + std::to_string(id_) + " (" + peer_ + ")"; }

void Connection::start() { read(); }

// Leaving AwaitingHello ends both the strict check of the first frame in handleFrames() and the
// Hello deadline in overdue().
void Connection::attach(Session* session) {
    session_ = session;
    if (state_ == ConnectionState::AwaitingHello) state_ = ConnectionState::Open;
}

// --- reading ---

void Connection::read() {
    // At most one wait at a time, and none while whole frames are still to be handled: further
    // bytes then stay in the socket, which slows the sender down.
    if (reading_ || backlog_ || closing()) return;
    reading_ = true;
    // Waits for readiness without giving a buffer, so an idle connection ties up no read memory;
    // the bytes later go into the buffer shared through shared_.
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](std::error_code ec) {
        self->reading_ = false;
        if (self->closed()) return;
        if (ec) {
            // An aborted wait was cancelled on our side and is no failure of the peer.
            if (ec != asio::error::operation_aborted) self->close("read failed: " + ec.message());
            return;
        }
        self->onReadable();
    });
}

// One turn of reading, bounded twice, by 16 chunks and by framesPerTurn, so that a busy peer
// cannot keep the loop from the other connections.
void Connection::onReadable() {
    budget_ = shared_.limits.framesPerTurn;
    // Drain what the socket holds now, a chunk at a time, until this turn's frames are used up.
    for (int chunks = 0; chunks < 16 && !backlog_; ++chunks) {
        std::error_code ec;
        const std::size_t n = socket_.read_some(asio::buffer(shared_.scratch), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) break;
        if (ec) {
            close(ec == asio::error::eof ? "closed by the peer" : "read failed: " + ec.message());
            return;
        }
        lastHeard_ = Clock::now();
        const std::span<const uint8_t> bytes(shared_.scratch.data(), n);
        if (!transport_) {
            if (!take(bytes) || moving_) return;
        } else {
            // The buffer is taken out of shared_ while take() calls into the host, and put back
            // afterwards so that its capacity is used again.
            std::vector<uint8_t> plain = std::move(shared_.plain);
            plain.clear();
            std::string error;
            const std::size_t before = writing_.size();
            const ByteTransport::Status status = transport_->receive(bytes, plain, writing_, error);
            const bool answered = writing_.size() > before;  // handshake records, an alert
            if (status == ByteTransport::Status::Ok && state_ == ConnectionState::Handshaking && transport_->ready()) {
                state_ = ConnectionState::AwaitingHello;
                host_.wantsFlush(*this);  // what waited for the handshake (a stop that came meanwhile)
            }
            bool open = true;
            if (status == ByteTransport::Status::Ok && !plain.empty()) open = take(plain);
            shared_.plain = std::move(plain);
            if (status != ByteTransport::Status::Ok) {
                if (answered && !writeWaiting_) writeSome();  // the alert, if the socket takes it now
                if (!closed()) close(status == ByteTransport::Status::Closed ? "closed by the peer" : error);
                return;
            }
            // If a wait for writing is under way, the answer just stays at the end of writing_:
            // the wait's handler sends it in its turn.
            if (answered && !writeWaiting_ && !closed()) writeSome();
            if (!open || closed() || moving_) return;
        }
        // A chunk that does not fill the buffer means that the socket is empty for now, which
        // saves a read that would only say would_block.
        if (n < shared_.scratch.size()) break;
    }
    if (backlog_) {
        // Posting instead of looping lets other work on this loop run in between. With
        // framesPerTurn at 10 and 25 small frames read at once, 10 are handled now, 10 in the next
        // turn and 5 in the one after, which then reads again.
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->resumeBacklog(); });
        return;
    }
    read();
}

void Connection::resumeBacklog() {
    if (closing()) return;
    // Cleared before take(), which sets it again if whole frames are left over; read() would
    // refuse to wait while it is set.
    backlog_ = false;
    budget_ = shared_.limits.framesPerTurn;
    if (!take({}) || moving_) return;
    if (backlog_) {
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->resumeBacklog(); });
        return;
    }
    read();
}

// Handles the whole frames among the waiting and the new bytes and keeps the rest. False means
// that the connection was refused or closed, and the caller must stop there. An empty span just
// goes on with what waits in in_.
bool Connection::take(std::span<const uint8_t> bytes) {
    if (inStart_ == in_.size()) {
        // Nothing waits: the frames are handled where they are; only an unfinished tail is kept.
        const auto used = handleFrames(bytes);
        if (!used) return false;
        keep(bytes.subspan(*used));
        return true;
    }
    // The start of a frame waits: the new bytes join it in place, and decoding goes on from where the
    // handled frames end, so that a frame arriving in many pieces is copied once, not once a piece.
    in_.insert(in_.end(), bytes.begin(), bytes.end());
    // The span looks into in_, so nothing may change in_ while handleFrames() runs, the host's
    // frameArrived included.
    const auto used = handleFrames(std::span<const uint8_t>(in_).subspan(inStart_));
    if (!used) return false;
    inStart_ += *used;
    if (inStart_ == in_.size()) {
        // An idle connection keeps no buffer.
        std::vector<uint8_t>().swap(in_);
        inStart_ = 0;
    } else if (*used > 0) {
        // A new frame has begun: it has its own deadline, and the handled ones leave the buffer.
        frameStarted_ = Clock::now();
        // Handled bytes are cut off only when they are more than half, so an erase moves fewer
        // bytes than it frees. With 1000 bytes held and 600 handled, 400 move to the front; with
        // 400 handled only inStart_ advances.
        if (inStart_ > in_.size() / 2) {
            in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(inStart_));
            inStart_ = 0;
        }
    }
    return true;
}

void Connection::keep(std::span<const uint8_t> rest) {
    if (rest.empty()) return;
    in_.assign(rest.begin(), rest.end());
    inStart_ = 0;
    frameStarted_ = Clock::now();
}

// Returns how many bytes the handled frames took, or nothing when the connection was refused or
// closed meanwhile. Bytes past that count are the caller's to keep.
std::optional<std::size_t> Connection::handleFrames(std::span<const uint8_t> bytes) {
    std::size_t used = 0;
    while (used < bytes.size()) {
        const std::span<const uint8_t> rest = bytes.subspan(used);
        if (state_ == ConnectionState::AwaitingHello || state_ == ConnectionState::Handshaking) {
            // Before Hello nothing is known of the peer: a frame other than a small Hello is refused
            // from its header alone, before its payload costs anything.
            if (rest.size() >= wire::kHeaderSize) {
                const uint32_t length = (uint32_t(rest[0]) << 24) | (uint32_t(rest[1]) << 16) |
                                        (uint32_t(rest[2]) << 8) | uint32_t(rest[3]);
                const bool hello = rest[5] == static_cast<uint8_t>(wire::Kind::Hello);
                // The header holds the length in four bytes, highest first, then the version, then
                // the kind: 0, 0, 1, 44 is a length of 300. Another version is let through here so
                // that decodeFrame() below can report it as BadVersion, not as a wrong first
                // frame.
                if (rest[4] == wire::kProtocolVersion && (!hello || length > kPreHelloFrameCap)) {
                    refuse(hello ? wire::ErrorCode::Oversize : wire::ErrorCode::ProtocolViolation,
                           hello ? "a Hello of " + std::to_string(length) + " bytes" : "the first frame must be Hello");
                    return std::nullopt;
                }
            }
        }
        // With the turn used up, a look ahead tells a whole frame, which needs another turn, from
        // a partial one, which needs more bytes. Anything else falls through and is refused now.
        if (budget_ == 0) {
            const wire::DecodeResult peek = wire::decodeFrame(rest);
            if (peek.status == wire::DecodeStatus::Frame) backlog_ = true;  // handled next turn
            if (peek.status == wire::DecodeStatus::Frame || peek.status == wire::DecodeStatus::NeedMore) return used;
        }
        const wire::DecodeResult r = wire::decodeFrame(rest);
        switch (r.status) {
            case wire::DecodeStatus::Frame:
                ++shared_.framesIn;
                --budget_;
                if (!host_.frameArrived(*this, r.frame) || closing()) {
                    // used does not count this frame yet, so take() keeps it in in_ and the moved
                    // connection decodes it afresh.
                    if (moving_ && !closing()) return used;  // this frame and the rest wait for the next loop
                    return std::nullopt;
                }
                used += r.consumed;
                continue;
            case wire::DecodeStatus::NeedMore:
                return used;
            case wire::DecodeStatus::Oversize:
                refuse(wire::ErrorCode::Oversize, std::string("refused ") + wire::decodeStatusText(r.status));
                return std::nullopt;
            case wire::DecodeStatus::BadVersion:
                refuse(wire::ErrorCode::BadVersion, "this server speaks protocol version " +
                                                        std::to_string(wire::kProtocolVersion) + ", the client " +
                                                        std::to_string(r.version));
                return std::nullopt;
            default:
                refuse(wire::ErrorCode::Malformed, std::string("refused ") + wire::decodeStatusText(r.status));
                return std::nullopt;
        }
    }
    return used;
}

// Only reports the first limit that is passed, as text for the reason; closing is up to the
// caller. "%g" prints 10 as "10" and 2.5 as "2.5".
std::optional<std::string> Connection::overdue(Clock::time_point now) const {
    const auto seconds = [](double s) { return std::chrono::duration<double>(s); };
    const auto text = [](double s) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", s);
        return std::string(t);
    };
    const ConnectionLimits& l = shared_.limits;
    if (closing()) return std::nullopt;
    if ((state_ == ConnectionState::Handshaking || state_ == ConnectionState::AwaitingHello) &&
        now - opened_ > seconds(l.helloTimeoutSeconds))
        return "no Hello within " + text(l.helloTimeoutSeconds) + " s";
    // frameStarted_ is not renewed by further pieces of the same frame, so sending byte by byte
    // does not stretch the limit. Under a backlog whole frames are waiting for us, which is not
    // the peer's delay.
    if (inStart_ < in_.size() && !backlog_ && now - frameStarted_ > seconds(l.frameTimeoutSeconds))
        return "a frame took over " + text(l.frameTimeoutSeconds) + " s to arrive";
    // lastHeard_ moves with any bytes read, even a part of a frame.
    if (now - lastHeard_ > seconds(l.peerTimeoutSeconds)) return "silent for " + text(l.peerTimeoutSeconds) + " s";
    return std::nullopt;
}

// --- writing ---

void Connection::sendControl(std::span<const uint8_t> frame) {
    control_.insert(control_.end(), frame.begin(), frame.end());
    host_.wantsFlush(*this);
}

// The first refusal counts; later ones find the connection closing. The error frame must be in
// control_ before closeAfterWriting(), because from then on a flush sends what is there and
// closes.
void Connection::refuse(wire::ErrorCode code, const std::string& message) {
    if (closing()) return;
    host_.log(name() + " refused: " + message);
    host_.refusing(*this, message);
    std::vector<uint8_t> frame;
    wire::appendError(frame, {code, message});
    control_.insert(control_.end(), frame.begin(), frame.end());
    closeAfterWriting();
}

void Connection::closeAfterWriting() {
    if (closing()) return;
    state_ = ConnectionState::Closing;
    host_.wantsFlush(*this);
}

// Gathers what is queued and writes it. While a wait for writing is under way it does nothing, as
// that wait's handler calls it again.
void Connection::flush() {
    if (closed() || writeWaiting_) return;
    if (transport_ && !transport_->ready()) {
        // Nothing can go out before the handshake: a connection told to close just closes.
        if (state_ == ConnectionState::Closing) close("closed before its handshake finished");
        return;
    }
    // Only a fully sent buffer is emptied; unsent bytes stay in front and the new ones follow
    // them. Capacity beyond 64 KiB is given back, so one large burst does not stay in memory.
    if (writeOffset_ >= writing_.size()) {
        writing_.clear();
        writeOffset_ = 0;
        if (writing_.capacity() > 64 * 1024) writing_.shrink_to_fit();
    }
    // Through a transport the frames are gathered first and go out wrapped, in as few pieces as fit.
    std::vector<uint8_t>& out = transport_ ? shared_.gather : writing_;
    if (transport_) out.clear();
    if (!control_.empty()) {
        out.insert(out.end(), control_.begin(), control_.end());
        control_.clear();
        control_.shrink_to_fit();
    }
    // A closing connection takes nothing more from the host: its control frames are the last to go
    // out.
    if (state_ != ConnectionState::Closing) host_.takeOutgoing(*this, out);
    if (transport_) {
        std::string error;
        if (!transport_->send(out, writing_, error)) {
            close(error);
            return;
        }
        // Comes after send(), so that what the transport writes to end the stream follows the last
        // frames.
        if (state_ == ConnectionState::Closing) transport_->close(writing_);
    }
    writeSome();
}

// Writes until everything is out or the socket is full. If it takes 6000 of 10000 bytes,
// writeOffset_ stands at 6000 and the other 4000 go out when the socket is writable again.
void Connection::writeSome() {
    while (writeOffset_ < writing_.size()) {
        std::error_code ec;
        const std::size_t n =
            socket_.write_some(asio::buffer(writing_.data() + writeOffset_, writing_.size() - writeOffset_), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            writeWaiting_ = true;
            socket_.async_wait(tcp::socket::wait_write, [self = shared_from_this()](std::error_code e) {
                self->writeWaiting_ = false;
                if (self->closed()) return;
                if (e) {
                    self->close("write failed: " + e.message());
                    return;
                }
                self->writeSome();
                if (!self->writeWaiting_) self->flush();  // what was queued meanwhile
            });
            return;
        }
        if (ec) {
            close("write failed: " + ec.message());
            return;
        }
        writeOffset_ += n;
        lastSent_ = Clock::now();
    }
    written();
}

void Connection::written() {
    ++shared_.writes;
    // control_ may have been filled while an older write was waiting. The socket then stays open,
    // and the flush() after that wait sends those frames and comes back here to close.
    if (state_ == ConnectionState::Closing && control_.empty()) {
        std::error_code ec;
        // Ends our sending side first, so that the peer sees the end of the stream after the last
        // frames.
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        close("closed after its last frames");
    }
}

void Connection::close(const std::string& why) {
    if (closed()) return;
    // Set before the host hears of it, so a close() called from within host_.closed returns at
    // once and the host is told a single time. Closing the socket also cancels the waits, whose
    // handlers check closed() first.
    state_ = ConnectionState::Closed;
    std::error_code ec;
    socket_.close(ec);
    host_.closed(*this, why);  // handlers still holding the connection keep it alive until they run
}

}  // namespace server
