// The inbox's thread: subscribe, then wait on the socket with a short poll so that it can stop.
#include "server/cluster/node_inbox.h"

#include <hiredis/hiredis.h>
#include <poll.h>
#include <sys/time.h>

#include <chrono>

#include "server/cluster/sigpipe_guard.h"

namespace server::cluster {

namespace {

// Bounds how long run() takes to notice stop_ while idle: one poll or one sleep step, so about 100
// ms.
constexpr int pollMilliseconds = 100;

// A non-empty socketPath wins over host and port. The attempt is given up after 1 s. The result
// may be null or carry an err, so the caller checks both, and it owns the context.
redisContext* connectTo(const RedisAddress& a) {
    timeval tv{1, 0};
    return a.socketPath.empty() ? redisConnectWithTimeout(a.host.c_str(), a.port, tv)
                                : redisConnectUnixWithTimeout(a.socketPath.c_str(), tv);
}

// A pub/sub "message" reply: {"message", channel, payload}.
bool isMessage(const redisReply* r) {
    return r->type == REDIS_REPLY_ARRAY && r->elements == 3 && r->element[0]->type == REDIS_REPLY_STRING &&
           std::string_view(r->element[0]->str, r->element[0]->len) == "message" &&
           r->element[2]->type == REDIS_REPLY_STRING;
}

}  // namespace

// The thread starts in the body, once the members run() reads are built. From then on onMessage_
// may be called, even before the constructor returns.
NodeInbox::NodeInbox(RedisAddress redis, std::string channel, Handler onMessage)
    : redis_(std::move(redis)), channel_(std::move(channel)), onMessage_(std::move(onMessage)) {
    thread_ = std::thread([this] { run(); });
}

// Must not run on the inbox's own thread, so not from inside onMessage_: a thread cannot join
// itself.
NodeInbox::~NodeInbox() {
    stop_ = true;
    thread_.join();
}

void NodeInbox::run() {
    SigpipeGuard noSigpipe;  // for the thread's whole life
    while (!stop_) {
        redisContext* c = connectTo(redis_);
        bool healthy = c && !c->err;
        if (healthy) {
            const char* argv[] = {"SUBSCRIBE", channel_.c_str()};
            size_t lengths[] = {9, channel_.size()};
            healthy = redisAppendCommandArgv(c, 2, argv, lengths) == REDIS_OK;
            // One write may send only part of the command; done turns 1 when the output buffer is
            // empty. The confirmation is not awaited here but arrives in the loop below like any
            // other reply.
            int done = 0;
            while (healthy && !done) healthy = redisBufferWrite(c, &done) == REDIS_OK;
        }
        while (healthy && !stop_) {
            pollfd p{c->fd, POLLIN, 0};
            int ready = poll(&p, 1, pollMilliseconds);
            if (ready < 0) break;
            if (ready == 0) continue;
            if (redisBufferRead(c) != REDIS_OK) break;
            void* reply = nullptr;
            // One read can bring several replies or a piece of one. Whole ones are handed out
            // until reply stays null; a piece stays in the reader for the next read.
            while (redisGetReplyFromReader(c, &reply) == REDIS_OK && reply) {
                auto* r = static_cast<redisReply*>(reply);
                if (r->type == REDIS_REPLY_ARRAY && r->elements == 3 && r->element[0]->type == REDIS_REPLY_STRING &&
                    std::string_view(r->element[0]->str, r->element[0]->len) == "subscribe")
                    subscribed_ = true;
                else if (isMessage(r))
                    onMessage_(std::string(r->element[2]->str, r->element[2]->len));
                freeReplyObject(r);
                reply = nullptr;
            }
            if (c->err) break;
        }
        subscribed_ = false;
        if (c) redisFree(c);
        // Redis is away: try again shortly, without spinning.
        for (int i = 0; i < 5 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
    }
}

}  // namespace server::cluster
