// A connection's bytes inside WebSocket binary messages (a browser's connection): the upgrade
// handshake first, then the frames of the byte stream in messages of any size. With TLS (wss://)
// the TLS engine is the outer layer and this the inner (LayeredTransport).
#pragma once

#include <memory>
#include <string>

#include "server/byte_transport.h"
#include "server/websocket_codec.h"

namespace server {

class WebSocketTransport : public ByteTransport {
public:
    WebSocketTransport();

    Status receive(std::span<const uint8_t> in, std::vector<uint8_t>& frames, std::vector<uint8_t>& out,
                   std::string& error) override;
    bool ready() const override { return upgraded_; }
    bool send(std::span<const uint8_t> frames, std::vector<uint8_t>& out, std::string& error) override;
    void close(std::vector<uint8_t>& out) override;

private:
    std::string request_;  // the upgrade request so far
    bool upgraded_ = false;
    bool closed_ = false;
    ws::FrameDecoder decoder_;
};

// Two transports one inside the other: the bytes of the socket pass through `outer` (TLS), what it
// unwraps through `inner` (WebSocket), and the other way on the way out.
class LayeredTransport : public ByteTransport {
public:
    LayeredTransport(std::unique_ptr<ByteTransport> outer, std::unique_ptr<ByteTransport> inner)
        : outer_(std::move(outer)), inner_(std::move(inner)) {}

    Status receive(std::span<const uint8_t> in, std::vector<uint8_t>& frames, std::vector<uint8_t>& out,
                   std::string& error) override;
    bool ready() const override { return outer_->ready() && inner_->ready(); }
    bool send(std::span<const uint8_t> frames, std::vector<uint8_t>& out, std::string& error) override;
    void close(std::vector<uint8_t>& out) override;

private:
    std::unique_ptr<ByteTransport> outer_, inner_;
    std::vector<uint8_t> middle_, answer_;
};

}  // namespace server
