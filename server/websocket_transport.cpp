// The WebSocket layer of a connection, and the layering of TLS around it.
#include "server/websocket_transport.h"

#include "services/wire/frame.h"

namespace server {

// No message of a well-behaved client is larger than the largest frame of the protocol.
WebSocketTransport::WebSocketTransport() : decoder_(wire::kLargestFrameCap + 1024) {}

// Starts as a reader of the HTTP request and turns into a frame decoder once upgraded_ is set.
// Both stages append their answers to `out`, which the caller should send even when the status is
// Failed.
ByteTransport::Status WebSocketTransport::receive(std::span<const uint8_t> in, std::vector<uint8_t>& frames,
                                                  std::vector<uint8_t>& out, std::string& error) {
    if (closed_) return Status::Closed;
    if (!upgraded_) {
        request_.append(in.begin(), in.end());
        // The request is parsed again from its start with each piece; readUpgrade refuses it once
        // it is too long, which bounds request_.
        const ws::Handshake h = ws::readUpgrade(request_);
        if (h.status == ws::Handshake::Status::NeedMore) return Status::Ok;
        out.insert(out.end(), h.answer.begin(), h.answer.end());
        if (h.status == ws::Handshake::Status::Refused) {
            error = "WebSocket upgrade refused: " + h.error;
            closed_ = true;
            return Status::Failed;
        }
        // Must be set before the call below, which would otherwise take the frames for another
        // request.
        upgraded_ = true;
        // What came after the request is already frames.
        const std::string rest = request_.substr(h.consumed);
        // `rest` is a copy, so the buffer can be given up before the frames in it are decoded.
        request_.clear();
        request_.shrink_to_fit();
        if (rest.empty()) return Status::Ok;
        in = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
        return receive(in, frames, out, error);
    }
    switch (decoder_.feed(in, frames, out, error)) {
        case ws::FrameDecoder::Status::Ok:
            return Status::Ok;
        case ws::FrameDecoder::Status::Closed:
            // The decoder has already put its close frame in `out`; closed_ keeps close() from
            // adding a second.
            closed_ = true;
            return Status::Closed;
        case ws::FrameDecoder::Status::Failed:
            closed_ = true;
            return Status::Failed;
    }
    return Status::Failed;
}

bool WebSocketTransport::send(std::span<const uint8_t> frames, std::vector<uint8_t>& out, std::string& error) {
    if (!upgraded_ || closed_) {
        error = "WebSocket: nothing may be sent now";
        return false;
    }
    // Each call makes one binary message; empty input makes none.
    if (!frames.empty()) ws::appendFrame(out, ws::Opcode::Binary, frames);
    return true;
}

void WebSocketTransport::close(std::vector<uint8_t>& out) {
    if (!upgraded_ || closed_) return;
    closed_ = true;
    ws::appendClose(out, ws::kCloseGoingAway, "");
}

ByteTransport::Status LayeredTransport::receive(std::span<const uint8_t> in, std::vector<uint8_t>& frames,
                                                std::vector<uint8_t>& out, std::string& error) {
    middle_.clear();
    // The outer status waits until the inner layer has run, since bytes decrypted before a close
    // or an error still count.
    const Status outer = outer_->receive(in, middle_, out, error);
    Status inner = Status::Ok;
    if (!middle_.empty()) {
        answer_.clear();
        inner = inner_->receive(middle_, frames, answer_, error);
        std::string sendError;
        // The answer goes out even when the inner layer failed, as it may hold the refusal or
        // close frame. The inner error is then kept over a send error.
        if (!answer_.empty() && !outer_->send(answer_, out, sendError) && inner == Status::Ok) {
            error = sendError;
            inner = Status::Failed;
        }
    }
    if (outer == Status::Failed || inner == Status::Failed) return Status::Failed;
    if (outer == Status::Closed || inner == Status::Closed) return Status::Closed;
    return Status::Ok;
}

bool LayeredTransport::send(std::span<const uint8_t> frames, std::vector<uint8_t>& out, std::string& error) {
    middle_.clear();
    // If the inner layer refuses, nothing reaches the outer one and `out` stays as it was.
    return inner_->send(frames, middle_, error) && outer_->send(middle_, out, error);
}

void LayeredTransport::close(std::vector<uint8_t>& out) {
    middle_.clear();
    // Inner first: its goodbye has to pass through the outer layer, and TlsEngine sends nothing
    // more once closed.
    inner_->close(middle_);
    std::string error;
    if (!middle_.empty()) outer_->send(middle_, out, error);
    outer_->close(out);
}

}  // namespace server
