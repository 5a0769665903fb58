// ludo-server's WebSocket listener: the upgrade request, the client frames, and a browser-like peer
// that meets the same session rules and caps as a plain TCP one.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <string>

#include "net_fixture.h"
#include "server/websocket_codec.h"
#include "services/wire/frame.h"
#include "services/wire/session_messages.h"

namespace {

using server::ws::FrameDecoder;
using server::ws::Handshake;

std::string request(const std::string& extra,
                    const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==", const std::string& version = "13") {
    // `extra` goes right before the blank line that ends the request, so it must be made of whole
    // lines, each with its own line end.
    return "GET /chat HTTP/1.1\r\nHost: server.example.com\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
           "Sec-WebSocket-Key: " +
           key + "\r\nSec-WebSocket-Version: " + version + "\r\n" + extra + "\r\n";
}

// A client's frame: masked, as browsers send them.
std::vector<uint8_t> clientFrame(uint8_t opcode, std::vector<uint8_t> payload, bool fin = true, bool masked = true) {
    // The top bit marks a message's last frame and the low four bits hold the opcode: a whole
    // binary message starts with 0x82, its first fragment with 0x02.
    std::vector<uint8_t> f{static_cast<uint8_t>((fin ? 0x80 : 0) | opcode)};
    const uint8_t maskBit = masked ? 0x80 : 0;
    // Lengths under 126 fit beside the mask bit. Longer ones put 126 there and follow with two
    // bytes, high one first: 300 becomes 0x01 0x2c. There is no longer form here, so payloads must
    // stay below 65536.
    if (payload.size() < 126) {
        f.push_back(static_cast<uint8_t>(maskBit | payload.size()));
    } else {
        f.push_back(maskBit | 126);
        f.push_back(static_cast<uint8_t>(payload.size() >> 8));
        f.push_back(static_cast<uint8_t>(payload.size()));
    }
    const uint8_t mask[4] = {0x37, 0xfa, 0x21, 0x3d};
    if (masked) f.insert(f.end(), mask, mask + 4);
    // The mask repeats every four bytes, so the fifth payload byte meets 0x37 again. The receiver
    // undoes it with the same XOR.
    for (std::size_t i = 0; i < payload.size(); ++i) f.push_back(masked ? payload[i] ^ mask[i % 4] : payload[i]);
    return f;
}

TEST(WebSocketCodec, TheUpgradeRequest) {
    // The example of RFC 6455 1.3.
    const Handshake ok = server::ws::readUpgrade(request(""));
    ASSERT_EQ(ok.status, Handshake::Status::Accepted);
    EXPECT_NE(ok.answer.find("HTTP/1.1 101 Switching Protocols\r\n"), std::string::npos);
    EXPECT_NE(ok.answer.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
    // No subprotocol was offered, and a browser fails a connection whose answer names one it did
    // not ask for.
    EXPECT_EQ(ok.answer.find("Sec-WebSocket-Protocol"), std::string::npos);
    EXPECT_EQ(ok.consumed, request("").size());

    // A client that offers subprotocols gets ours back.
    const Handshake ludo = server::ws::readUpgrade(request("Sec-WebSocket-Protocol: chat, ludo\r\n"));
    EXPECT_NE(ludo.answer.find("Sec-WebSocket-Protocol: ludo\r\n"), std::string::npos);

    // Half a request waits for the rest; frames after it are not part of it.
    const std::string whole = request("");
    // Without its last three bytes the text ends in a lone carriage return, so the blank line that
    // completes the request has not come yet.
    EXPECT_EQ(server::ws::readUpgrade(whole.substr(0, whole.size() - 3)).status, Handshake::Status::NeedMore);
    // The two extra bytes begin a frame. `consumed` must stop before them so that the caller can
    // pass them on to the frame decoder.
    EXPECT_EQ(server::ws::readUpgrade(whole + "\x82\x80").consumed, whole.size());

    struct Case {
        const char* what;
        std::string text;
        const char* status;
    };
    // The last row has no blank line at all: without the cap it would count as half a request and
    // wait for more.
    const Case refused[] = {
        {"a POST", "POST / HTTP/1.1\r\nHost: a\r\n\r\n", "400"},
        {"no upgrade", "GET / HTTP/1.1\r\nHost: a\r\nSec-WebSocket-Version: 13\r\n\r\n", "400"},
        {"another version", request("", "dGhlIHNhbXBsZSBub25jZQ==", "8"), "426"},
        {"a short key", request("", "c2hvcnQ="), "400"},
        {"no host",
         "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
         "400"},
        {"two keys", request("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"), "400"},
        {"a header line without a colon", request("nonsense\r\n"), "400"},
        {"headers past the cap", "GET / HTTP/1.1\r\n" + std::string(9000, 'a'), "431"},
    };
    for (const Case& c : refused) {
        const Handshake h = server::ws::readUpgrade(c.text);
        ASSERT_EQ(h.status, Handshake::Status::Refused) << c.what;
        // "HTTP/1.1 " takes nine characters, so the three digits of the status start at index 9.
        EXPECT_EQ(h.answer.substr(9, 3), c.status) << c.what;
        EXPECT_FALSE(h.error.empty()) << c.what;
    }
    // The index picks the row "another version"; a row inserted before it would shift it. This
    // refusal has to tell the client which version it may use instead.
    EXPECT_NE(server::ws::readUpgrade(refused[2].text).answer.find("Sec-WebSocket-Version: 13\r\n"), std::string::npos);
}

TEST(WebSocketCodec, ClientFramesInPiecesOfAnySize) {
    std::vector<uint8_t> stream;
    const std::vector<uint8_t> big(300, 7);
    // In turn: a whole message, a ping, a message in two fragments, one long enough for the
    // two-byte length, and an empty pong, which must leave no trace in either output.
    for (const auto& f : {clientFrame(2, {1, 2, 3}), clientFrame(9, {'h', 'i'}), clientFrame(2, {4}, false),
                          clientFrame(0, {5, 6}, true), clientFrame(2, big), clientFrame(10, {})})
        stream.insert(stream.end(), f.begin(), f.end());
    // The payloads come out as one run of bytes, with no mark where a message or fragment ended.
    std::vector<uint8_t> want = {1, 2, 3, 4, 5, 6};
    want.insert(want.end(), big.begin(), big.end());
    // Single bytes split every header, fives cut the 346 bytes of the stream at shifting places
    // and leave one over, and the last size gives all six frames in one call.
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, stream.size()}) {
        // Each size gets a new decoder, as one keeps a half-read frame between calls. `data` and
        // `out` live across the calls too, since feed() adds to them.
        FrameDecoder d(1000);
        std::vector<uint8_t> data, out;
        std::string error;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const auto part = std::span<const uint8_t>(stream).subspan(at, std::min(piece, stream.size() - at));
            ASSERT_EQ(d.feed(part, data, out, error), FrameDecoder::Status::Ok) << error;
        }
        EXPECT_EQ(data, want) << "pieces of " << piece;
        // The ping's answer: an unmasked pong with its payload.
        EXPECT_EQ(out, (std::vector<uint8_t>{0x8a, 2, 'h', 'i'}));
    }
}

TEST(WebSocketCodec, FaultyFramesCloseWithTheirCode) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint16_t code;
    };
    const Case cases[] = {
        {"unmasked", clientFrame(2, {1}, true, false), server::ws::kCloseProtocolError},
        {"text", clientFrame(1, {'a'}), server::ws::kCloseUnsupported},
        {"a continuation first", clientFrame(0, {1}), server::ws::kCloseProtocolError},
        {"a new message inside one",
         [] {
             // The first frame leaves its message open, so the next data frame would have to be a
             // continuation; a second opcode 2 breaks that.
             auto a = clientFrame(2, {1}, false), b = clientFrame(2, {2});
             a.insert(a.end(), b.begin(), b.end());
             return a;
         }(),
         server::ws::kCloseProtocolError},
        {"an extension bit",
         [] {
             auto f = clientFrame(2, {1});
             // This sets a reserved bit of the first byte, which has a meaning only if an
             // extension was agreed on.
             f[0] |= 0x40;
             return f;
         }(),
         server::ws::kCloseProtocolError},
        {"a fragmented ping", clientFrame(9, {1}, false), server::ws::kCloseProtocolError},
        {"a reserved opcode", clientFrame(3, {1}), server::ws::kCloseProtocolError},
        {"past the cap", clientFrame(2, std::vector<uint8_t>(200, 1)), server::ws::kCloseTooBig},
    };
    for (const Case& c : cases) {
        // The cap of 100 is exceeded only by the last row's 200 bytes; the others fail for their
        // own fault.
        FrameDecoder d(100);
        std::vector<uint8_t> data, out;
        std::string error;
        EXPECT_EQ(d.feed(c.bytes, data, out, error), FrameDecoder::Status::Failed) << c.what;
        // The checks below index up to byte 3, so a shorter answer has to end the test here.
        ASSERT_GE(out.size(), 4u) << c.what;
        EXPECT_EQ(out[0], 0x88) << c.what;
        // Byte 1 is the length; the close code follows it, high byte first.
        EXPECT_EQ(out[2] << 8 | out[3], c.code) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // A close is echoed, and nothing after it is read.
    FrameDecoder d(100);
    // The payload is close code 1000, 0x03e8. The data frame goes into the same buffer, so the
    // decoder has to stop in the middle of its input.
    std::vector<uint8_t> data, out, bytes = clientFrame(8, {0x03, 0xe8});
    const auto after = clientFrame(2, {9});
    bytes.insert(bytes.end(), after.begin(), after.end());
    std::string error;
    EXPECT_EQ(d.feed(bytes, data, out, error), FrameDecoder::Status::Closed);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x88, 2, 0x03, 0xe8}));
    EXPECT_TRUE(data.empty());
}

// A browser-like peer on the WebSocket listener: raw bytes, read without blocking.
struct WsPeer {
    // The socket is built on `io`, so `io` must be declared first; it then also outlives the
    // socket.
    asio::io_context io;
    asio::ip::tcp::socket s{io};
    std::vector<uint8_t> got;
    bool ended = false;

    explicit WsPeer(uint16_t port) {
        s.connect({asio::ip::make_address("127.0.0.1"), port});
        // Set only after the blocking connect. From here on a read with nothing to fetch returns
        // at once, so the conditions given to until() can poll it.
        s.non_blocking(true);
    }
    void write(const std::vector<uint8_t>& bytes) {
        // The error is dropped on purpose: the server may already have hung up, which a test sees
        // through closed().
        std::error_code ec;
        asio::write(s, asio::buffer(bytes), ec);
    }
    void write(const std::string& text) { write(std::vector<uint8_t>(text.begin(), text.end())); }
    // Reads all that has arrived into `got` before it answers, which is why upgraded() and
    // firstFrame() call it just to fill the buffer. Having nothing to read for now means still
    // open; any other error, the end of the stream included, counts as closed.
    bool closed() {
        for (;;) {
            uint8_t buf[4096];
            std::error_code ec;
            const std::size_t n = s.read_some(asio::buffer(buf), ec);
            got.insert(got.end(), buf, buf + n);
            if (ec == asio::error::would_block) return false;
            if (ec) return ended = true;
        }
    }
    bool upgraded() {
        closed();
        const std::string text(got.begin(), got.end());
        const std::size_t end = text.find("\r\n\r\n");
        if (end == std::string::npos || text.rfind("HTTP/1.1 101", 0) != 0) return false;
        // Only the bytes after the answer stay, so that `got` starts at a frame. A second call
        // would find no answer and return false, so stop asking once it was true.
        got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(end + 4));
        return true;
    }
    // The first wire frame inside the server's binary messages so far.
    std::optional<wire::Kind> firstFrame() {
        closed();
        std::vector<uint8_t> stream;
        // Walks the frames from the start of `got` without removing them, so repeated calls give
        // the same result. A frame that has not fully arrived ends the walk until a later poll.
        for (std::size_t at = 0; at + 2 <= got.size();) {
            std::size_t len = got[at + 1] & 0x7f, head = 2;
            if (len == 126) {
                if (at + 4 > got.size()) break;
                len = static_cast<std::size_t>(got[at + 2] << 8 | got[at + 3]), head = 4;
            }
            if (at + head + len > got.size()) break;
            // Only binary messages carry wire data. Their payloads are joined before decoding, as
            // a wire frame may span several of them.
            if ((got[at] & 0x0f) == 2)
                stream.insert(stream.end(), got.begin() + at + head, got.begin() + at + head + len);
            at += head + len;
        }
        const auto r = wire::decodeFrame(stream);
        if (r.status != wire::DecodeStatus::Frame) return std::nullopt;
        return r.frame.kind;
    }
};

nettest::NetWorld webSocketWorld(std::function<void(server::ServerConfig&)> more = {}) {
    return nettest::NetWorld([more](server::ServerConfig& c) {
        c.webSocket = true;
        // Port 0 lets the system pick a free one, which the tests then ask for with
        // webSocketPort(). `more` runs last, so it can override these settings.
        c.wsPort = 0;
        if (more) more(c);
    });
}

TEST(WebSocketListener, AHelloInsideMessagesGetsAWelcome) {
    nettest::NetWorld w = webSocketWorld();
    ASSERT_NE(w.srv->webSocketPort(), 0);
    WsPeer p(w.srv->webSocketPort());
    p.write(request("Sec-WebSocket-Protocol: ludo\r\n"));
    ASSERT_TRUE(w.until([&] { return p.upgraded(); }));
    // The Hello cut across two messages, as the stream may be.
    std::vector<uint8_t> hello;
    wire::appendHello(hello, {});
    // The cut falls inside the Hello, so the server can answer only if it joins the payloads
    // before it decodes them.
    const std::size_t half = hello.size() / 2;
    p.write(clientFrame(2, {hello.begin(), hello.begin() + static_cast<std::ptrdiff_t>(half)}));
    p.write(clientFrame(2, {hello.begin() + static_cast<std::ptrdiff_t>(half), hello.end()}));
    ASSERT_TRUE(w.until([&] { return p.firstFrame().has_value(); }));
    EXPECT_EQ(*p.firstFrame(), wire::Kind::Welcome);
}

TEST(WebSocketListener, TheServersLimitsHoldAsOverTcp) {
    // A refused upgrade is answered over HTTP and closed.
    {
        nettest::NetWorld w = webSocketWorld();
        WsPeer p(w.srv->webSocketPort());
        p.write(std::string("GET / HTTP/1.1\r\nHost: a\r\n\r\n"));
        ASSERT_TRUE(w.until([&] { return p.closed(); }));
        EXPECT_EQ(std::string(p.got.begin(), p.got.end()).rfind("HTTP/1.1 400", 0), 0u);
    }
    // The Hello deadline runs from the accept, the upgrade included.
    {
        // One peer upgrades and then says nothing, the other never sends a byte; both must be
        // dropped, well within the 3 allowed here.
        nettest::NetWorld w = webSocketWorld([](server::ServerConfig& c) { c.helloTimeoutSeconds = 0.4; });
        WsPeer upgradedOnly(w.srv->webSocketPort()), silent(w.srv->webSocketPort());
        upgradedOnly.write(request(""));
        ASSERT_TRUE(w.until([&] { return upgradedOnly.closed() && silent.closed(); }, 3));
        EXPECT_TRUE(w.logged("no Hello within 0.4 s"));
    }
    // The per-address cap counts both listeners' connections together.
    {
        nettest::NetWorld w = webSocketWorld([](server::ServerConfig& c) { c.maxConnectionsPerAddress = 2; });
        WsPeer tcp(w.config.port);
        // The peers come in through two listeners, so each one is waited for before the next
        // connects. That makes `ws2` the third and the one over the cap of 2.
        ASSERT_TRUE(w.until([&] { return w.srv->stats().connections == 1; }));
        WsPeer ws1(w.srv->webSocketPort());
        ASSERT_TRUE(w.until([&] { return w.srv->stats().connections == 2; }));
        WsPeer ws2(w.srv->webSocketPort());
        ASSERT_TRUE(w.until([&] { return ws2.closed(); }));
        // The refusal must not cost the earlier two their connections.
        EXPECT_FALSE(tcp.closed());
        EXPECT_FALSE(ws1.closed());
    }
}

}  // namespace
