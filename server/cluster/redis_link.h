// One connection to the cluster's Redis: blocking commands with a time-out, reconnecting on the next
// command after a failure. Used from worker threads, never from a server's event loop.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace server::cluster {

// Where Redis listens: `redis://HOST:PORT` (PORT defaults to 6379) or `unix:PATH`.
struct RedisAddress {
    std::string host;
    int port = 6379;
    std::string socketPath;  // set for unix:PATH
    std::string describe() const;
};
// False with `error` naming the accepted forms.
bool parseRedisAddress(std::string_view text, RedisAddress& address, std::string& error);

struct RedisReply {
    enum class Kind { Nil, Integer, Text, Array, Status, Error };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // Text, Status and Error
    std::vector<RedisReply> elements;

    bool isNil() const { return kind == Kind::Nil; }
};

class RedisLink {
public:
    RedisLink(RedisAddress address, std::chrono::milliseconds timeout);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Sends one command. No value, with `error` saying what failed, when Redis cannot be reached or
    // the connection broke; a reply of kind Error is Redis refusing the command itself.
    std::optional<RedisReply> command(const std::vector<std::string>& args, std::string& error);
    const RedisAddress& address() const { return address_; }

private:
    bool connect(std::string& error);
    void drop();

    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
};

}  // namespace server::cluster
