// Fuzz target: ludo-server's WebSocket layer on any bytes a browser-side peer may send.
// - The upgrade request: never more than its cap is taken; an accepted one names a length within
//   the input, ends in the blank line, and answers 101 with an accept key; a refusal answers an
//   HTTP error and says why.
// - The frames after it, fed whole and in pieces of every size the first byte picks: the same
//   status, the same data and the same answers either way; a failure always sends a close frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/check.h"
#include "server/websocket_codec.h"

namespace {

using server::ws::FrameDecoder;

struct Run {
    FrameDecoder::Status status = FrameDecoder::Status::Ok;
    std::vector<uint8_t> data, out;
};

Run feed(const uint8_t* bytes, std::size_t size, std::size_t piece) {
    FrameDecoder d(4096);
    Run r;
    std::string error;
    for (std::size_t at = 0; at < size && r.status == FrameDecoder::Status::Ok; at += piece) {
        const std::size_t n = size - at < piece ? size - at : piece;
        r.status = d.feed({bytes + at, n}, r.data, r.out, error);
        if (r.status == FrameDecoder::Status::Failed) FUZZ_CHECK(!error.empty());
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const server::ws::Handshake h = server::ws::readUpgrade(text);
    using Status = server::ws::Handshake::Status;
    if (h.status == Status::Accepted) {
        FUZZ_CHECK(h.consumed <= size && h.consumed <= server::ws::kMaxHandshakeBytes);
        FUZZ_CHECK(text.substr(0, h.consumed).ends_with("\r\n\r\n"));
        FUZZ_CHECK(h.answer.starts_with("HTTP/1.1 101 ") &&
                   h.answer.find("Sec-WebSocket-Accept: ") != std::string::npos);
    } else if (h.status == Status::Refused) {
        FUZZ_CHECK(h.answer.starts_with("HTTP/1.1 4") && !h.error.empty());
    } else {
        FUZZ_CHECK(size <= server::ws::kMaxHandshakeBytes && text.find("\r\n\r\n") == std::string_view::npos);
    }

    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 7;
    const Run whole = feed(data + 1, size - 1, size), pieces = feed(data + 1, size - 1, piece);
    FUZZ_CHECK(whole.status == pieces.status);
    FUZZ_CHECK(whole.data == pieces.data);
    FUZZ_CHECK(whole.out == pieces.out);
    if (whole.status == FrameDecoder::Status::Failed) FUZZ_CHECK(whole.out.size() >= 4);
    return 0;
}
