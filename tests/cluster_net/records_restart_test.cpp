// PostgreSQL restarted at once (as after a crash) while players on every node keep writing their
// records: writes meanwhile fail with a clear answer, the nodes take the database up again on their
// own, and every write that was acknowledged is there afterwards, read through another node.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "tests/cluster_net/namespaced_cluster.h"
#include "tests/net/net_fixture.h"

using nettest::NetWorld;

namespace clusternet {
namespace {

struct Writer {
    platform::Device* device = nullptr;
    std::string customId;
    int next = 0;          // the key being written
    bool waiting = false;  // a write not answered yet
    double retryAt = 0;    // after a refusal
    std::map<std::string, std::string> acknowledged;
    int refused = 0;
};

TEST_F(NamespacedCluster, APostgresRestartUnderLoadLosesNoAcknowledgedWrite) {
    constexpr int kKeys = 150;
    const std::string run = std::to_string(::getpid());
    std::vector<Writer> writers(6);
    for (std::size_t i = 0; i < writers.size(); ++i) {
        writers[i].customId = "w" + std::to_string(i) + "-" + run;
        writers[i].device = &device("W" + std::to_string(i), static_cast<int>(i % 3));
        ASSERT_NE(online(*writers[i].device, writers[i].customId), "");
    }
    const auto start = std::chrono::steady_clock::now();
    const auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // Each writer keeps one write in flight: the next key, or the refused one again a little later.
    const auto pump = [&] {
        for (auto& w : writers) {
            if (w.waiting || w.next >= kKeys || now() < w.retryAt) continue;
            const std::string key = "Load" + std::to_string(w.next);
            const std::string value = w.customId + "/" + std::to_string(w.next);
            w.waiting = true;
            NetWorld::backend(*w.device).updateUserData(
                {{key, value}}, platform::UserDataPermission::Private,
                [&w, key, value, &now](const platform::ServiceStatus& s) {
                    w.waiting = false;
                    if (s.ok()) {
                        w.acknowledged[key] = value;
                        ++w.next;
                    } else {
                        // The store's clear answer, nothing else (no lost session, no garbage).
                        EXPECT_EQ(s.code, platform::ServiceErrorCode::StorageFailed) << s.message;
                        ++w.refused;
                        w.retryAt = now() + 0.05;
                    }
                });
        }
        return false;
    };
    const auto written = [&] {
        int n = 0;
        for (auto& w : writers) n += static_cast<int>(w.acknowledged.size());
        return n;
    };
    ASSERT_TRUE(until([&] { return pump() || written() >= kKeys; }, 30));
    // Restarted beside the writing players, who keep writing all along.
    const int beforeRestart = written();
    std::atomic<bool> restarted{false};
    std::thread restart([&] {
        restartPostgres();
        restarted = true;
    });
    const bool all =
        until([&] { return pump() || (restarted && written() == kKeys * static_cast<int>(writers.size())); }, 60);
    restart.join();
    ASSERT_TRUE(all) << "writes did not come back after the restart: " << written() << logOf(0);
    int refused = 0;
    for (auto& w : writers) refused += w.refused;
    std::printf("%d writes acknowledged before the restart began, %d refused meanwhile, all %d in %.1f s\n",
                beforeRestart, refused, written(), now());

    // Read back through another node than the writer's, signed in again as the same account.
    for (std::size_t i = 0; i < writers.size(); ++i) {
        auto& reader = device("R" + std::to_string(i), static_cast<int>((i + 1) % 3));
        ASSERT_NE(online(reader, writers[i].customId), "");
        platform::UserData stored;
        bool read = false;
        NetWorld::backend(reader).getUserData("", [&](const platform::UserDataResult& r) {
            EXPECT_TRUE(r.status.ok()) << r.status.message;
            stored = r.data;
            read = true;
        });
        ASSERT_TRUE(until([&] { return read; }));
        for (const auto& [key, value] : writers[i].acknowledged) {
            const auto it = stored.find(key);
            ASSERT_NE(it, stored.end()) << writers[i].customId << " lost " << key;
            EXPECT_EQ(it->second, value);
        }
    }
}

}  // namespace
}  // namespace clusternet
