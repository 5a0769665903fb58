// One blocking Redis connection over hiredis.
#include "server/cluster/redis_link.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <charconv>

#include "server/cluster/sigpipe_guard.h"

namespace server::cluster {

namespace {

constexpr std::string_view redisScheme = "redis://";
constexpr std::string_view unixScheme = "unix:";

// Copies a hiredis reply into a value of our own, so that the caller can free the original at
// once. Arrays are converted element by element through recursion, to any depth. Strings are taken
// by length, not up to a zero byte, so binary data survives. Types without a case of their own
// become Nil.
RedisReply convert(const redisReply& r) {
    RedisReply out;
    switch (r.type) {
        case REDIS_REPLY_STRING:
            out.kind = RedisReply::Kind::Text;
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::Status;
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = RedisReply::Kind::Error;
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = r.integer;
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            out.elements.reserve(r.elements);
            for (size_t i = 0; i < r.elements; ++i) out.elements.push_back(convert(*r.element[i]));
            break;
        default:
            out.kind = RedisReply::Kind::Nil;
    }
    return out;
}

// Splits the time because tv_usec holds only the part below a second: 1500 ms becomes 1 s and
// 500000 us.
timeval toTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

}  // namespace

std::string RedisAddress::describe() const {
    if (!socketPath.empty()) return "unix:" + socketPath;
    return "redis://" + host + ":" + std::to_string(port);
}

// Works on a local copy and assigns address only on success, so a refused text leaves the caller's
// address as it was. A port that is not given keeps the default of RedisAddress.
bool parseRedisAddress(std::string_view text, RedisAddress& address, std::string& error) {
    const std::string forms = "use redis://HOST:PORT or unix:/PATH/TO/SOCKET";
    RedisAddress parsed;
    if (text.starts_with(unixScheme)) {
        std::string_view path = text.substr(unixScheme.size());
        if (path.empty() || path.front() != '/') {
            error = "the Redis socket path must be absolute: " + forms;
            return false;
        }
        parsed.socketPath = std::string(path);
        address = parsed;
        return true;
    }
    if (!text.starts_with(redisScheme)) {
        error = "unknown Redis address \"" + std::string(text.substr(0, 200)) + "\": " + forms;
        return false;
    }
    std::string_view rest = text.substr(redisScheme.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view host = rest;
    size_t colon = rest.rfind(':');
    // Brackets keep the colons of an IPv6 host apart from the one before the port. In "[::1]:7000"
    // the bracket closes at 4, the host is "::1" and the colon at 5 starts the port. "[::1]" alone
    // keeps the default port, and "[::1]x" is refused.
    if (rest.starts_with('[')) {
        size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            error = "the Redis address has an unclosed [: " + forms;
            return false;
        }
        host = rest.substr(1, close - 1);
        colon = close + 1 < rest.size() && rest[close + 1] == ':' ? close + 1 : std::string_view::npos;
        if (close + 1 < rest.size() && colon == std::string_view::npos) {
            error = "unexpected text after the Redis host: " + forms;
            return false;
        }
    } else if (colon != std::string_view::npos) {
        host = rest.substr(0, colon);
    }
    if (colon != std::string_view::npos) {
        std::string_view port = rest.substr(colon + 1);
        int value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first character that is no digit, so end must be the end of the
        // text: "63a" is refused, not read as 63. A number too large for int comes back in ec.
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            error = "the Redis port must be a number from 1 to 65535: " + forms;
            return false;
        }
        parsed.port = value;
    }
    if (host.empty() || host.size() > 253) {
        error = "the Redis address needs a host: " + forms;
        return false;
    }
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                  c == ':' || c == '_';
        if (!ok) {
            error = "the Redis host may hold only letters, digits, '.', '-', '_' and ':': " + forms;
            return false;
        }
    }
    parsed.host = std::string(host);
    address = parsed;
    return true;
}

RedisLink::RedisLink(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisLink::~RedisLink() { drop(); }

// Null in context_ means not connected. Calling this twice is harmless, and the next command()
// connects again.
void RedisLink::drop() {
    if (context_) redisFree(context_);
    context_ = nullptr;
}

// Called only while context_ is null, since it overwrites the pointer. After a failure context_ is
// null again, so no half-open context is left for a later command.
bool RedisLink::connect(std::string& error) {
    timeval tv = toTimeval(timeout_);
    context_ = address_.socketPath.empty() ? redisConnectWithTimeout(address_.host.c_str(), address_.port, tv)
                                           : redisConnectUnixWithTimeout(address_.socketPath.c_str(), tv);
    if (!context_ || context_->err) {
        // The message is built before drop(), which frees the context that errstr belongs to.
        error = "Redis at " + address_.describe() + " cannot be reached" +
                (context_ ? std::string(": ") + context_->errstr : std::string());
        drop();
        return false;
    }
    // The connect time-out covers only connecting; this sets the same limit for the reads and
    // writes of the commands that follow.
    redisSetTimeout(context_, tv);
    return true;
}

// Connects on first use or after a failure, sends the arguments and blocks for the reply. A
// command that fails is not sent again here: Redis may have carried it out before the connection
// broke, so repeating it is the caller's choice.
std::optional<RedisReply> RedisLink::command(const std::vector<std::string>& args, std::string& error) {
    SigpipeGuard noSigpipe;
    if (!context_ && !connect(error)) return std::nullopt;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(args.size());
    lengths.reserve(args.size());
    for (const std::string& a : args) {
        // The pointers lead into args, which outlives the call, and the lengths go along so that
        // an argument may hold zero bytes.
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // Null means that the connection failed. Redis refusing a command is a reply of its own, which
    // convert() passes on as Error, and the connection stays in use.
    if (!reply) {
        error = "Redis at " + address_.describe() + " stopped answering: " + context_->errstr;
        drop();  // a broken context cannot be reused; the next command reconnects
        return std::nullopt;
    }
    RedisReply out = convert(*reply);
    freeReplyObject(reply);
    return out;
}

}  // namespace server::cluster
