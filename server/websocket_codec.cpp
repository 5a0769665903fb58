// RFC 6455 for ludo-server: the upgrade request (sections 4.1 and 4.2) and the framing (section 5).
#include "server/websocket_codec.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace server::ws {

namespace {

// The fixed text RFC 6455 has every server append to the client's key; with any other value
// clients reject the answer.
constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether the comma-separated list `value` holds `token` (compared without case).
bool hasToken(std::string_view value, std::string_view token) {
    const std::string want = lower(token);
    while (!value.empty()) {
        // Without a comma, find gives npos and substr takes all that is left. "keep-alive,
        // Upgrade" is thus compared as "keep-alive" and then "upgrade".
        const std::size_t comma = value.find(',');
        if (lower(trim(value.substr(0, comma))) == want) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

// A key is the base64 of 16 bytes: 22 characters of the alphabet and "==".
bool validKey(std::string_view key) {
    // The length is tested first, since substr(22) throws on a key shorter than that.
    if (key.size() != 24 || key.substr(22) != "==") return false;
    return std::all_of(key.begin(), key.begin() + 22,
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/'; });
}

// `extra` goes in as it stands, so it must be whole header lines, each with its own CRLF.
Handshake refuse(const std::string& status, const std::string& why, const std::string& extra = "") {
    Handshake h;
    h.status = Handshake::Status::Refused;
    h.answer = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extra + "Content-Length: 0\r\n\r\n";
    h.error = why;
    return h;
}

}  // namespace

std::string acceptKey(std::string_view key) {
    const std::string text = std::string(key) + std::string(kGuid);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    unsigned char encoded[64] = {};
    // SHA-1 gives 20 bytes, which encode to 28 characters and a closing NUL, so 64 bytes are
    // enough.
    const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(std::max(0, n)));
}

// Keeps nothing between calls and parses from the first byte each time, so the caller must pass
// the whole input again until the status is no longer NeedMore.
Handshake readUpgrade(std::string_view in) {
    const std::size_t end = in.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Without this bound a client that never sends the blank line would make the caller's
        // buffer grow without end.
        if (in.size() > kMaxHandshakeBytes)
            return refuse("431 Request Header Fields Too Large", "upgrade request too long");
        return {};
    }
    // Measured up to the blank line and not by in.size(), so frames that arrive right behind a
    // short request do not count against it.
    if (end + 4 > kMaxHandshakeBytes) return refuse("431 Request Header Fields Too Large", "upgrade request too long");
    std::string_view head = in.substr(0, end);
    const std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    head = lineEnd == std::string_view::npos ? std::string_view{} : head.substr(lineEnd + 2);
    // "GET /path HTTP/1.1"
    const std::size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
    // sp1 is the first space and sp2 the last. They are the same when there is only one, as in
    // "GET /", which leaves no version to read. The test for npos comes first because the later
    // ones cut the line at these positions.
    if (sp1 == std::string_view::npos || sp2 == sp1 || requestLine.substr(0, sp1) != "GET" ||
        requestLine.substr(sp2 + 1) != "HTTP/1.1" || requestLine.substr(sp1 + 1, 1) != "/")
        return refuse("400 Bad Request", "not a GET request of HTTP/1.1");

    std::string host, upgrade, connection, version, key, protocols;
    while (!head.empty()) {
        const std::size_t next = head.find("\r\n");
        const std::string_view line = head.substr(0, next);
        head = next == std::string_view::npos ? std::string_view{} : head.substr(next + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return refuse("400 Bad Request", "a malformed header line");
        const std::string name = lower(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        // Repeated list headers join as one list; a repeated single value is a malformed request.
        auto single = [&](std::string& into) {
            if (!into.empty()) return false;
            into = std::string(value);
            return true;
        };
        // Connection sent twice, as "keep-alive" and "Upgrade", becomes "keep-alive,Upgrade",
        // which hasToken can search like a single header.
        auto list = [&](std::string& into) { into += (into.empty() ? "" : ",") + std::string(value); };
        bool ok = true;
        if (name == "host")
            ok = single(host);
        else if (name == "upgrade")
            list(upgrade);
        else if (name == "connection")
            list(connection);
        else if (name == "sec-websocket-version")
            ok = single(version);
        else if (name == "sec-websocket-key")
            ok = single(key);
        else if (name == "sec-websocket-protocol")
            list(protocols);
        if (!ok) return refuse("400 Bad Request", "the header " + name + " twice");
    }
    if (host.empty()) return refuse("400 Bad Request", "no Host header");
    if (!hasToken(upgrade, "websocket") || !hasToken(connection, "upgrade"))
        return refuse("400 Bad Request", "not a WebSocket upgrade");
    // A missing version is an empty string and ends here too. The extra header tells the client
    // which version to try again with.
    if (version != "13")
        return refuse("426 Upgrade Required", "WebSocket version " + version + " (13 is spoken)",
                      "Sec-WebSocket-Version: 13\r\n");
    if (!validKey(key)) return refuse("400 Bad Request", "a malformed Sec-WebSocket-Key");

    Handshake h;
    h.status = Handshake::Status::Accepted;
    h.consumed = end + 4;
    h.answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
        acceptKey(key) + "\r\n";
    // A client that names subprotocols needs one of them back: ours, or the "binary" of emscripten's sockets.
    for (const char* p : {"ludo", "binary"})
        if (hasToken(protocols, p)) {
            // The server's order decides, not the client's: an offer of "binary, ludo" gets
            // "ludo". Only one may be named, hence the break; with no match the header is left out
            // and the upgrade still stands.
            h.answer += std::string("Sec-WebSocket-Protocol: ") + p + "\r\n";
            break;
        }
    h.answer += "\r\n";
    return h;
}

// Sets the FIN bit, so each call makes a whole message, and leaves the mask bit clear. The length
// takes the shortest form: 125 fits the second byte, 300 becomes 126, 0x01, 0x2c, and 65536
// becomes 127 and eight bytes, high byte first.
void appendFrame(std::vector<uint8_t>& out, Opcode op, std::span<const uint8_t> payload) {
    out.push_back(static_cast<uint8_t>(0x80 | static_cast<uint8_t>(op)));
    const uint64_t n = payload.size();
    if (n < 126) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n <= 0xffff) {
        out.push_back(126);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(127);
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
    }
    out.insert(out.end(), payload.begin(), payload.end());
}

// The payload of a control frame may be 125 bytes: two for the code, high byte first (1000 is 0x03
// 0xe8), and so at most 123 of the reason. A longer reason is cut.
void appendClose(std::vector<uint8_t>& out, uint16_t code, std::string_view reason) {
    std::vector<uint8_t> body = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    body.insert(body.end(), reason.begin(),
                reason.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(reason.size(), 123)));
    appendFrame(out, Opcode::Close, body);
}

// Ends the decoder for good: with done_ set, feed reads no further byte and returns Ok, so the
// caller has to remember the failure itself.
FrameDecoder::Status FrameDecoder::fail(uint16_t code, const std::string& why, std::vector<uint8_t>& out,
                                        std::string& error) {
    appendClose(out, code, why);
    error = "WebSocket: " + why;
    done_ = true;
    return Status::Failed;
}

// Runs once the whole payload of a control frame is in control_. A pong returns the ping's bytes
// unchanged, and as they are at most 125 the answer is a valid control frame too.
FrameDecoder::Status FrameDecoder::controlDone(std::vector<uint8_t>& out, std::string& error) {
    switch (opcode_) {
        case Opcode::Ping:
            appendFrame(out, Opcode::Pong, control_);
            return Status::Ok;
        case Opcode::Pong:
            return Status::Ok;
        default: {  // Close: echo its code (RFC 6455 5.5.1) and stop reading.
            done_ = true;
            if (control_.size() == 1) return fail(kCloseProtocolError, "a close frame of one byte", out, error);
            const uint16_t code =
                control_.size() >= 2 ? static_cast<uint16_t>(control_[0] << 8 | control_[1]) : kCloseNormal;
            // The two bytes 0x03 0xe9 are 1001 and go back as 1001. A code outside 1000 to 4999 is
            // answered with a protocol error, yet the status is still Closed, because the client
            // did ask to close.
            appendClose(out, code < 1000 || code >= 5000 ? kCloseProtocolError : code, "");
            return Status::Closed;
        }
    }
}

// Alternates between collecting a header and passing on its payload. All progress is kept in
// members, so a piece may end anywhere, even inside the length or the mask.
FrameDecoder::Status FrameDecoder::feed(std::span<const uint8_t> in, std::vector<uint8_t>& data,
                                        std::vector<uint8_t>& out, std::string& error) {
    std::size_t at = 0;
    while (!done_ && at < in.size()) {
        if (!inFrame_) {
            header_[headerHave_++] = in[at++];
            if (headerHave_ < 2) continue;
            const uint8_t len7 = header_[1] & 0x7f;
            // The first two bytes tell how long the header is. A masked frame with len7 126 needs
            // 2 + 2 + 4 = 8 bytes; the longest, with len7 127, needs 14, the size of header_.
            const std::size_t need = 2 + (len7 == 126 ? 2 : len7 == 127 ? 8 : 0) + ((header_[1] & 0x80) ? 4 : 0);
            if (headerHave_ < need) continue;
            headerHave_ = 0;
            const bool fin = (header_[0] & 0x80) != 0;
            if ((header_[0] & 0x70) != 0)
                return fail(kCloseProtocolError, "an extension bit without extensions", out, error);
            if ((header_[1] & 0x80) == 0) return fail(kCloseProtocolError, "an unmasked client frame", out, error);
            const uint8_t op = header_[0] & 0x0f;
            uint64_t length = len7;
            std::size_t p = 2;
            if (len7 == 126) {
                length = static_cast<uint64_t>(header_[2]) << 8 | header_[3];
                p = 4;
            } else if (len7 == 127) {
                length = 0;
                for (int i = 0; i < 8; ++i) length = length << 8 | header_[2 + i];
                p = 10;
            }
            // The mask follows the length directly. Unmasked frames were refused above, so these
            // four bytes have been received.
            std::copy(header_ + p, header_ + p + 4, mask_);
            maskAt_ = 0;
            if (op >= 8) {
                if (op != 8 && op != 9 && op != 10)
                    return fail(kCloseProtocolError, "an unknown control frame", out, error);
                // Control frames may come between the fragments of a message, so this branch
                // leaves inMessage_ alone.
                if (!fin || length > 125)
                    return fail(kCloseProtocolError, "a fragmented or long control frame", out, error);
                opcode_ = static_cast<Opcode>(op);
                control_.clear();
            } else if (op == static_cast<uint8_t>(Opcode::Text)) {
                return fail(kCloseUnsupported, "text messages are not spoken", out, error);
            } else if (op == static_cast<uint8_t>(Opcode::Binary)) {
                if (inMessage_) return fail(kCloseProtocolError, "a new message inside a fragmented one", out, error);
                inMessage_ = !fin;
                opcode_ = Opcode::Binary;
            } else if (op == static_cast<uint8_t>(Opcode::Continuation)) {
                if (!inMessage_) return fail(kCloseProtocolError, "a continuation without a message", out, error);
                inMessage_ = !fin;
                // Set again for every fragment, since a ping in between has changed opcode_ and
                // the payload would otherwise go to control_.
                opcode_ = Opcode::Binary;
            } else {
                return fail(kCloseProtocolError, "an unknown opcode", out, error);
            }
            // Judged from the header alone, before any payload byte is stored. The limit holds for
            // one frame, not for the sum of a message's fragments.
            if (length > maxPayload_) return fail(kCloseTooBig, "a frame larger than any message needs", out, error);
            remaining_ = length;
            inFrame_ = true;
        }
        // The payload, unmasked as it arrives.
        const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(remaining_, in.size() - at));
        std::vector<uint8_t>& into = opcode_ == Opcode::Binary ? data : control_;
        // maskAt_ runs on across calls, so byte 5 of a payload meets mask_[1] even when it arrives
        // in a later piece.
        for (std::size_t i = 0; i < take; ++i) into.push_back(in[at + i] ^ mask_[maskAt_++ & 3]);
        at += take;
        remaining_ -= take;
        // Tested in the same pass as the header, so a ping without payload is answered at once,
        // even when its header ends the input.
        if (remaining_ == 0) {
            inFrame_ = false;
            if (opcode_ != Opcode::Binary) {
                const Status s = controlDone(out, error);
                // After a close, the bytes left in `in` are dropped.
                if (s != Status::Ok) return s;
            }
        }
    }
    return Status::Ok;
}

}  // namespace server::ws
