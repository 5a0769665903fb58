// A small blocking client of ludo-server for the crash tests: opens a session and makes backend
// calls over the wire protocol, one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/wire/backend_messages.h"

namespace crashtest {

class WireClient {
public:
    // Connects to 127.0.0.1:port and opens a session; check ok().
    explicit WireClient(uint16_t port);
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Sends a call (its id is set here) without waiting for the answer.
    bool send(wire::BackendCall call);
    // The reply to the last call sent; none when the connection ends first.
    std::optional<wire::BackendReply> reply();
    std::optional<wire::BackendReply> call(wire::BackendCall c) { return send(std::move(c)) ? reply() : std::nullopt; }

private:
    bool writeAll(const std::vector<uint8_t>& bytes);
    // The next frame's kind and payload; false when the connection ends.
    bool nextFrame(uint8_t& kind, std::vector<uint8_t>& payload);

    int fd_ = -1;
    uint32_t lastId_ = 0;
    uint64_t received_ = 0;  // sequenced frames received, acknowledged with every ping
    std::vector<uint8_t> buffer_;
};

}  // namespace crashtest
