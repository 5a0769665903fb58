/*
 * Callers queue closures, and one worker thread runs them together with the heartbeat and the
 * periodic jobs. The queueing methods only add work under the mutex; run lets go of it around each
 * job, so callers do not wait for Redis and a job may queue more work itself. users_ is read and
 * changed only on the worker thread, which is why it has no lock. On stop the worker withdraws the
 * node as its last step.
 */
#include "server/cluster/cluster_node.h"

#include <asio/io_context.hpp>
#include <asio/post.hpp>

namespace server::cluster {

ClusterNode::ClusterNode(RedisAddress redis, NodeIdentity self, std::chrono::seconds ttl, std::string prefix,
                         ClusterKey key, Log log)
    : directory_(std::move(redis), std::move(self), ttl, std::move(prefix)),
      key_(key),
      log_(std::move(log)),
      thread_([this] { run(); }) {}

ClusterNode::~ClusterNode() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ClusterNode::ask(asio::io_context& loop, std::shared_ptr<bool> alive, std::function<void(ClusterDirectory&)> call,
                      std::function<void()> done) {
    tell([this, &loop, alive = std::move(alive), call = std::move(call), done = std::move(done)](ClusterDirectory& d) {
        call(d);
        // The flag is read on the loop and not on the worker, so an owner that clears it on the
        // loop's thread gets no later done. The loop is held by reference and must outlive the
        // queued call.
        asio::post(loop, [alive, done] {
            if (*alive) done();
        });
    });
}

void ClusterNode::tell(std::function<void(ClusterDirectory&)> call) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back([this, call = std::move(call)] { call(directory_); });
    }
    wake_.notify_one();
}

void ClusterNode::every(std::chrono::milliseconds period, std::function<void(ClusterDirectory&)> job) {
    {
        std::lock_guard lock(mutex_);
        periodic_.push_back({period, std::chrono::steady_clock::now() + period, std::move(job)});
    }
    wake_.notify_one();
}

void ClusterNode::userHere(const std::string& user) {
    tell([this, user](ClusterDirectory& d) {
        // Noted before the round trip, so a placement that fails is tried again by the next beat.
        users_.insert(user);
        std::string error;
        d.placeUser(user, error);
    });
}

void ClusterNode::userGone(const std::string& user) {
    tell([this, user](ClusterDirectory& d) {
        users_.erase(user);
        std::string error;
        d.removeUser(user, error);
    });
}

void ClusterNode::beat() {
    std::string error;
    bool known = true;
    bool ok = directory_.announce(error, &known);
    // Back from out of reach, or forgotten by Redis (counted dead, or Redis restarted): what this
    // node holds goes back, so that its rooms are found and its codes stay its own.
    if (ok && (!known || !reachable_)) {
        std::vector<std::string> lost;
        ok = directory_.restore(lost, error);
        for (const auto& code : lost)
            log_("the code " + code + " of a room here was taken by another node while this node counted as dead");
    }
    for (const auto& user : users_)
        if (ok) directory_.placeUser(user, error);
    // exchange returns the previous state, so a line is logged on a change only.
    if (ok != reachable_.exchange(ok))
        log_(ok ? "the cluster's Redis is reachable again: matchmaking and cross-node joins work again"
                : "the cluster's Redis is out of reach (" + error +
                      "): matchmaking and joins across nodes are refused until it is back; matches under way go on");
}

void ClusterNode::run() {
    // A ttl of 30 s gives a beat every 10 s; below 600 ms the floor of 200 ms holds.
    const auto period = std::max(std::chrono::milliseconds(200),
                                 std::chrono::duration_cast<std::chrono::milliseconds>(directory_.ttl()) / 3);
    std::unique_lock lock(mutex_);
    for (;;) {
        // nextBeat_ starts at the clock's epoch, so the first beat comes before the first job.
        if (std::chrono::steady_clock::now() >= nextBeat_) {
            lock.unlock();
            beat();
            lock.lock();
            nextBeat_ = std::chrono::steady_clock::now() + period;
        }
        auto wakeAt = nextBeat_;
        for (const auto& p : periodic_) wakeAt = std::min(wakeAt, p.next);
        wake_.wait_until(lock, wakeAt, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < periodic_.size(); ++i) {
            if (now < periodic_[i].next) continue;
            // Counted from now, so missed turns are not made up: with a period of 1 s, a job due
            // at 5 s but reached at 8.5 s runs once and is next due at 9.5 s.
            periodic_[i].next = now + periodic_[i].period;
            // Copied, and the loop goes by index, because every may grow the vector while the
            // mutex is free.
            auto job = periodic_[i].job;
            lock.unlock();
            job(directory_);
            lock.lock();
        }
        // The beat goes first once it is due, however many calls wait: a node that is busy is alive.
        while (!jobs_.empty() && std::chrono::steady_clock::now() < nextBeat_) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }
    lock.unlock();
    std::string error;
    if (!directory_.withdraw(error)) log_("could not take this node out of the cluster: " + error);
}

}  // namespace server::cluster
