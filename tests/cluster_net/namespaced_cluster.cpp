/*
 * Brings up and tears down a real three-node cluster for each test, driving shell scripts, forked
 * servers and in-process devices. The scripts leave their results as small files under the state
 * folder, and SetUp reads names, addresses and URLs from them before it forks the nodes. The order
 * matters: network first, then Redis on the bridge, then PostgreSQL, then the nodes that are given
 * all three; TearDown goes the other way. Tests then wait through until(), which steps the shared
 * device list, while node pids and the "up" flags record what must be cleaned away.
 */
#include "tests/cluster_net/namespaced_cluster.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/net/net_fixture.h"

using namespace std::chrono_literals;
using nettest::NetWorld;

namespace clusternet {

// A file that is absent or empty gives "", so callers that need a value have to check for the file
// themselves.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// Blank lines are dropped, so the counts checked in SetUp are counts of real entries.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// One blocking connection attempt, closed again on return. A refusal comes back through `ec` as
// false, but `host` must be a numeric address, since make_address throws on anything else.
bool reachable(const std::string& host, uint16_t port) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    std::error_code ec;
    s.connect({asio::ip::make_address(host), port}, ec);
    return !ec;
}

bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Returns the raw status of std::system, so callers compare it with 0 only: the shell ran and the
// command succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

void NamespacedCluster::SetUp() {
    scripts_ = std::string(LUDO_SOURCE_DIR) + "/scripts/";
    const std::string net = state_.path() + "/net";
    // Set before the script runs, as are redisUp_ and postgresUp_ below: googletest calls TearDown
    // even when SetUp fails or skips, and a half-made network must still be taken down.
    netUp_ = true;
    const int made = run(scripts_ + "test-cluster-net up " + net);
    // Looked at before the exit status, so a machine without namespaces skips (or fails in CI)
    // with the script's reason instead of a bare status mismatch.
    if (std::ifstream(net + "/missing")) {
        if (inCi()) FAIL() << firstLine(net + "/missing");
        GTEST_SKIP() << "no network namespaces: " << firstLine(net + "/missing");
    }
    ASSERT_EQ(made, 0);
    const auto names = lines(net + "/names"), hosts = lines(net + "/addresses");
    ASSERT_EQ(names.size(), 3u);
    ASSERT_EQ(hosts.size(), 3u);
    redisHost_ = firstLine(net + "/host");

    const std::string redisState = state_.path() + "/redis";
    redisUp_ = true;
    ASSERT_EQ(run(scripts_ + "test-redis start " + redisState + " " + redisHost_ + " >/dev/null"), 0);
    if (std::ifstream(redisState + "/missing")) GTEST_SKIP() << firstLine(redisState + "/missing");
    redisUrl_ = firstLine(redisState + "/address");
    // The port is what follows the last colon: an address ending in ":6379" gives "6379".
    // cutFromRedis puts it in its rule.
    redisPort_ = redisUrl_.substr(redisUrl_.rfind(':') + 1);

    const std::string pgState = state_.path() + "/postgres";
    postgresUp_ = true;
    ASSERT_EQ(run(scripts_ + "test-postgres start " + pgState + " >/dev/null"), 0);
    if (std::ifstream(pgState + "/missing")) GTEST_SKIP() << firstLine(pgState + "/missing");
    postgresUrl_ = firstLine(pgState + "/url");

    // The process id keeps this run's Redis keys apart from another's; openFor must use the same
    // prefix to find them.
    prefix_ = "net-" + std::to_string(::getpid()) + ":";
    for (int i = 0; i < 3; ++i) {
        Node n;
        n.ns = names[static_cast<std::size_t>(i)];
        n.host = hosts[static_cast<std::size_t>(i)];
        n.folder = std::make_unique<app::headless::TempFolder>("ludo-net-node-");
        nodes_.push_back(std::move(n));
    }
    for (int i = 0; i < 3; ++i) startNode(i);
}

void NamespacedCluster::TearDown() {
    // Devices go before the servers they are linked to.
    devices_.clear();
    if (frontDoor_ > 0) {
        ::kill(frontDoor_, SIGTERM);
        ::waitpid(frontDoor_, nullptr, 0);
    }
    // nodes_ can be short or hold nodes that never started if SetUp ended early; killNode passes
    // over those. The stores stop only after the nodes that use them.
    for (std::size_t i = 0; i < nodes_.size(); ++i) killNode(static_cast<int>(i), SIGTERM);
    if (postgresUp_) run(scripts_ + "test-postgres stop " + state_.path() + "/postgres");
    if (redisUp_) run(scripts_ + "test-redis stop " + state_.path() + "/redis");
    if (netUp_) run(scripts_ + "test-cluster-net down " + state_.path() + "/net");
}

void NamespacedCluster::startNode(int i) {
    Node& n = nodes_[static_cast<std::size_t>(i)];
    // killNode puts the pid back to 0, so a node can be started again after it but never twice at
    // once.
    ASSERT_EQ(n.pid, 0) << "node " << i << " runs already";
    const std::string program = std::string(LUDO_BINARY_DIR) + "/ludo-server";
    const std::string listen = address(i);
    std::vector<std::string> args{program, "--listen", listen, "--insecure-listen", "--node-address", listen, "--data",
                                  n.folder->path() + "/data", "--store", postgresUrl_, "--cluster", redisUrl_,
                                  "--cluster-prefix", prefix_, "--cluster-ttl", std::to_string(kTtlSeconds),
                                  "--threads", "2",
                                  // Every client of these tests comes from the bridge's one address.
                                  "--per-address", "4096", "--new-accounts", "0"};
    const std::string nsPath = "/run/netns/" + n.ns;
    const std::string log = n.folder->path() + "/log";
    n.pid = ::fork();
    if (n.pid == 0) {
        // Into the node's namespace, then the program.
        const int fd = ::open(nsPath.c_str(), O_RDONLY | O_CLOEXEC);
        // setns moves only the child, and the namespace survives execv. The test process stays
        // outside and reaches the node over the bridge.
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) std::_Exit(126);
        // Appending keeps the log of earlier runs of the same node, so logOf after a restart shows
        // both.
        std::FILE* out = std::freopen(log.c_str(), "a", stderr);
        (void)out;
        ::setenv("LUDO_CLUSTER_KEY", std::string(64, 'c').c_str(), 1);
        ::setenv("LUDO_SIGNING_KEY", std::string(64, 'd').c_str(), 1);
        // The pointers lead into the strings of `args`, which must stay unchanged until execv; the
        // closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        // Reached only if execv failed. _Exit skips the exit handlers and buffered output copied
        // from the test process.
        std::_Exit(127);
    }
    bool up = false;
    // Up to 400 tries with 25 ms between them, so about 10 s for a node that refuses connections.
    for (int k = 0; k < 400 && !(up = reachable(n.host, kNodePort)); ++k) std::this_thread::sleep_for(25ms);
    ASSERT_TRUE(up) << "node " << i << " did not start: " << logOf(i);
}

void NamespacedCluster::killNode(int i, int signal) {
    Node& n = nodes_[static_cast<std::size_t>(i)];
    // A pid of 0 or -1 must not reach kill, where it would mean the whole process group or every
    // process allowed.
    if (n.pid <= 0) return;
    ::kill(n.pid, signal);
    ::waitpid(n.pid, nullptr, 0);
    // Cleared only after waitpid has reaped the process, so a following startNode finds the old
    // one gone.
    n.pid = 0;
}

std::string NamespacedCluster::logOf(int i) const {
    return fileText(nodes_[static_cast<std::size_t>(i)].folder->path() + "/log");
}

bool NamespacedCluster::have(const std::string& program) {
    if (run("command -v " + program + " >/dev/null") == 0) return true;
    if (inCi()) ADD_FAILURE() << program << " is missing (scripts/setup installs it)";
    return false;
}

void NamespacedCluster::cutFromRedis(int i) {
    const std::string ns = nodes_[static_cast<std::size_t>(i)].ns;
    // The rule matches outgoing packets by address and port alone, so open connections are cut
    // too. Packets vanish without a reset, and the node notices only by its own timeouts. The
    // quotes in the command keep the shell off the semicolons and braces.
    const std::string rules =
        "add table inet cut; add chain inet cut out { type filter hook output priority 0; }; "
        "add rule inet cut out ip daddr " +
        redisHost_ + " tcp dport " + redisPort_ + " drop";
    ASSERT_EQ(run("ip netns exec " + ns + " nft '" + rules + "'"), 0)
        << "nft refused the rules (scripts/setup installs nftables)";
}

// Deleting the table takes its chain and rule along; it fails if the node was not cut before.
void NamespacedCluster::healFromRedis(int i) {
    ASSERT_EQ(run("ip netns exec " + nodes_[static_cast<std::size_t>(i)].ns + " nft delete table inet cut"), 0);
}

void NamespacedCluster::restartRedis() {
    ASSERT_EQ(run(scripts_ + "test-redis restart " + state_.path() + "/redis"), 0);
}

// Reads no member but state_ and scripts_-free paths, so a test can run it on a second thread
// while the main one steps the devices.
void NamespacedCluster::restartPostgres() {
    const std::string pg = state_.path() + "/postgres";
    const std::string folder = firstLine(pg + "/folder");
    const std::string bin = firstLine(pg + "/bin");
    // PostgreSQL refuses to run as root, so root hands the commands to the postgres user.
    const std::string as = ::getuid() == 0 ? "runuser -u postgres -- " : "";
    // Immediate: no checkpoint, every client cut, as a crash of the server would.
    ASSERT_EQ(run(as + bin + "/pg_ctl -D " + folder + "/data -m immediate -w stop >/dev/null"), 0);
    ASSERT_EQ(run(as + bin + "/pg_ctl -D " + folder + "/data -l " + folder + "/server.log -w -t 30 -o \"-k " + folder +
                  " -c listen_addresses= -c max_connections=200\" start >/dev/null"),
              0);
    // The new server has a new pid; the state folder must carry it for the stop script in
    // TearDown.
    std::ofstream(pg + "/pid") << firstLine(folder + "/data/postmaster.pid") << '\n';
}

uint16_t NamespacedCluster::startFrontDoor() {
    uint16_t port = 0;
    {
        asio::io_context io;
        // Port 0 lets the system pick a free port; the scope closes the acceptor so that HAProxy
        // can bind it.
        asio::ip::tcp::acceptor a(io, {asio::ip::make_address(redisHost_), 0});
        port = a.local_endpoint().port();
    }
    const std::string config = state_.path() + "/haproxy.cfg";
    {
        std::ofstream out(config);
        out << "global\n  maxconn 4096\n"
               "defaults\n  mode tcp\n  timeout connect 1s\n  timeout client 120s\n  timeout server 120s\n"
               "  retries 2\n  option redispatch\n"
               "frontend players\n  bind "
            << redisHost_ << ":" << port
            << "\n  default_backend nodes\n"
               "backend nodes\n  balance source\n  hash-type consistent\n";
        // One failed check takes a node out, two good ones bring it back, about half a second at
        // 250 ms. With "balance source" above, connections from one address go to the same live
        // node.
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            out << "  server node" << i + 1 << " " << nodes_[i].host << ":" << kNodePort
                << " check inter 250ms fall 1 rise 2\n";
    }
    const std::string log = state_.path() + "/haproxy.log";
    frontDoor_ = ::fork();
    if (frontDoor_ == 0) {
        std::FILE* out = std::freopen(log.c_str(), "w", stderr);
        (void)out;
        ::execlp("haproxy", "haproxy", "-db", "-f", config.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    bool up = false;
    for (int k = 0; k < 200 && !(up = reachable(redisHost_, port)); ++k) std::this_thread::sleep_for(25ms);
    if (!up) {
        ADD_FAILURE() << "HAProxy did not start (scripts/setup installs haproxy): " << fileText(log);
        // 0 tells the caller there is no front door; the failure is already recorded.
        return 0;
    }
    return port;
}

platform::Device& NamespacedCluster::device(const std::string& name, const std::string& host, uint16_t port) {
    platform::DeviceConfig dc;
    dc.name = name;
    // The first device gets seed 1, the second 2, and so on as the list grows.
    dc.seed = 1 + devices_.size();
    devices_.push_back(std::make_unique<platform::Device>(dc));
    services::net::LinkConfig link;
    link.host = host;
    link.port = port;
    services::net::connectToServer(*devices_.back(), link);
    // The reference outlasts growth of the vector, which moves only the owning pointers;
    // dropDevice ends it.
    return *devices_.back();
}

void NamespacedCluster::dropDevice(platform::Device& d) {
    for (auto it = devices_.begin(); it != devices_.end(); ++it)
        if (it->get() == &d) {
            devices_.erase(it);
            return;
        }
}

bool NamespacedCluster::until(const std::function<bool()>& done, double seconds) {
    return nettest::stepUntil(devices_, done, seconds);
}

// Three steps, each needing the last: the login gives the id, the token call needs the login, and
// the room connection needs both. `failed` ends a wait at once on a refusal instead of letting it
// run out.
std::string NamespacedCluster::online(platform::Device& d, const std::string& customId) {
    std::string id, token;
    bool failed = false;
    NetWorld::backend(d).loginWithCustomId(nettest::kTitle, customId, true, [&](const platform::LoginResult& r) {
        EXPECT_TRUE(r.status.ok()) << r.status.message;
        failed = !r.status.ok();
        id = r.playFabId;
    });
    if (!until([&] { return !id.empty() || failed; }) || failed) return "";
    NetWorld::backend(d).getRoomServiceToken(nettest::kRoomApp, [&](const platform::TokenResult& r) {
        EXPECT_TRUE(r.status.ok()) << r.status.message;
        failed = !r.status.ok();
        token = r.token;
    });
    if (!until([&] { return !token.empty() || failed; }) || failed) return "";
    NetWorld::rooms(d).connect(NetWorld::roomSettings(id, token));
    // Only the state is watched here, so a refused connection shows as a timeout and "".
    if (!until([&] { return NetWorld::rooms(d).state() == platform::RoomClientState::ConnectedToMaster; })) return "";
    return id;
}

void NamespacedCluster::chatOnline(platform::Device& d, const std::string& id) { nettest::chatOnline(devices_, d, id); }

// Error text lands in the same file as the answer, so callers search the result. The command is
// split into words by the shell, and each call overwrites the last output.
std::string NamespacedCluster::redis(const std::string& command) const {
    const std::string out = state_.path() + "/redis-cli.out";
    run("redis-cli -u " + redisUrl_ + " " + command + " >" + out + " 2>&1");
    return fileText(out);
}

}  // namespace clusternet
