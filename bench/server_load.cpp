// Load program for ludo-server: R rooms of 4 players, each player sending M small events that the
// server relays to the other three, in flood mode (as fast as the server takes them) or paced mode
// (N events per second per player, phases spread). Checks that every delivery arrives exactly once
// and in order, and prints one JSON line with the figures.
//
//   bench_server_load [--rooms R] [--events M] [--mode flood|paced|lobby|idle] [--rate N] [--threads T] [--tls]
//                     [--sign-ins N] [--lobby L] [--changes N] [--seconds S]
//                     [--server-threads N] [--server-cpus LIST]   (default: starts ../ludo-server of its own,
//                     with N event loops, on the cores LIST, such as 0-3)
//                     [--server HOST:PORT --pid PID]   (or loads a server already running)
//
// --mode lobby: R rooms of one player each stay listed while L lobby members (default 100) keep the
// list and N rooms a second (default 20) are left and made anew for S seconds (default 10): the
// figures say whether every member stayed connected, how many rooms each list holds at the end, the
// notices and bytes a member gets, and how long a new room takes to reach the members.
// --mode idle: the server's memory for R*4 connections before any Hello, and for as many signed in
// and connected to the room service, doing nothing.
//
// --sign-ins N: meanwhile one more connection makes N e-mail sign-ins per second (each a full password
// check on the server), so that the figures show what sign-ins cost the players already in a game.
// --tls: every player speaks TLS (the server started here gets a certificate made for the run).
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rules/match_codes.h"
#include "services/wire/backend_messages.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"
#include "services/wire/session_messages.h"
#include "tests/net/test_certificates.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Options {
    int rooms = 250;
    int events = 200;
    std::string mode = "flood";
    int rate = 20;
    int threads = 4;
    bool tls = false;
    int signIns = 0;  // e-mail sign-ins per second during the run
    // --mode lobby: `rooms` rooms of one player each stay open while `lobby` members watch the list
    // and `changes` rooms a second are left and made anew, for `seconds`.
    // The server this program starts: its event loops (0: its own default) and the cores it may use.
    int serverThreads = 0;
    std::vector<int> serverCpus;
    int lobby = 100;
    int changes = 20;
    int seconds = 10;
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    pid_t pid = 0;
};

// A steady clock cannot jump backwards. Sender and receiver live in this one process, so a stamp
// written by one player can be subtracted from the time read by another.
int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The kernel stamps received data with the wall clock; this turns such a stamp into nowNs() time.
int64_t steadyFromWallNs(const timespec& wall) {
    static const int64_t offset = [] {
        timespec w{};
        ::clock_gettime(CLOCK_REALTIME, &w);
        return w.tv_sec * 1'000'000'000LL + w.tv_nsec - nowNs();
    }();
    return wall.tv_sec * 1'000'000'000LL + wall.tv_nsec - offset;
}

// Server figures from /proc.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field of stat is the program's name in parentheses, which may itself hold spaces
    // or parentheses. Cutting at the last one makes the split into fields reliable; the text after
    // it starts at field 3.
    const auto close = stat.rfind(')');
    // A process that is gone leaves an empty string here and counts as zero seconds.
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    // The counter follows the numbering of the proc manual, where 14 is user time and 15 is system
    // time, both in clock ticks.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    // With 100 ticks per second, 250 user and 50 system ticks give 3.0 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Finds the line that starts with the key and a colon; atol skips the blanks before the number and
// stops at the unit after it. A missing key or an unreadable file gives 0.
long statusKb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// Hands every whole frame at the front of `in` to `handle` and keeps the rest for the next read.
// False on a frame the server should never send.
template <class Handle>
bool takeFrames(std::vector<uint8_t>& in, Handle&& handle) {
    std::size_t used = 0;
    for (;;) {
        const auto r = wire::decodeFrame(std::span<const uint8_t>(in).subspan(used));
        if (r.status == wire::DecodeStatus::NeedMore) break;
        if (r.status != wire::DecodeStatus::Frame) return false;
        handle(r.frame);
        used += r.consumed;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

// What main and the players' threads have in common. The options and the TLS context are set
// before the threads start and only read from then on; the counts are atomic because several
// threads raise them while main polls them.
struct Shared {
    Options options;
    std::atomic<int> joined{0};
    // Counts players, not errors. One failure is enough to end both of main's waits, for the join
    // and for the deliveries.
    std::atomic<int> failed{0};
    std::atomic<bool> go{false};
    std::atomic<long long> delivered{0};
    std::atomic<long long> lost{0}, repeated{0}, reordered{0};
    int64_t startNs = 0;
    // TLS: the players' context (they trust any certificate: this measures the cost, not the trust).
    std::unique_ptr<asio::ssl::context> tls;
};

// One simulated player: speaks the wire protocol directly, so that a thousand of them cost the
// load program little.
class Player {
public:
    // A seat of a four-player room (flood, paced); in the lobby mode the one player of a listed room,
    // or a lobby member that keeps the list.
    enum class Role { Seat, Lister, Watcher, Idler };

    Player(asio::io_context& io, Shared& shared, int room, int seat, Role role = Role::Seat)
        : io_(io), shared_(shared), room_(room), seat_(seat), role_(role), socket_(io), timer_(io), last_(4, -1) {}

    // Watcher: what it received, and the list it holds.
    struct LobbyFigures {
        long notices = 0;
        long long bytes = 0;
        std::size_t largest = 0;                  // bytes of the largest list notice
        std::vector<uint32_t> changeLatenciesUs;  // from a room's making to the watcher hearing of it
        std::map<std::string, platform::RoomInfo> list;
    } lobby;

    // Lister: leaves its room and makes it anew under a new name (a change of the list: one room
    // gone, one new). Ignored while the last change is under way.
    asio::io_context& io() { return io_; }

    void relist() {
        if (dead_ || !listed_) return;
        listed_ = false;
        request(wire::Kind::RoomLeave, {});
    }

    std::vector<uint32_t> latenciesUs;
    // Plain TCP only: from the send to the moment the kernel queued the delivery on this player's
    // socket (the server's part and the network's, without this program's own delay in reading).
    std::vector<uint32_t> toSocketUs;

    void start() {
        socket_.async_connect({asio::ip::make_address(shared_.options.host), shared_.options.port},
                              [this](std::error_code ec) {
                                  if (ec) return fail("connect: " + ec.message());
                                  socket_.set_option(tcp::no_delay(true));
                                  const int on = 1;
                                  if (!shared_.tls)
                                      ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
                                  if (!shared_.tls) return signIn();
                                  tls_ = std::make_unique<asio::ssl::stream<tcp::socket&>>(socket_, *shared_.tls);
                                  tls_->async_handshake(asio::ssl::stream_base::client, [this](std::error_code e) {
                                      if (e) return fail("TLS handshake: " + e.message());
                                      signIn();
                                  });
                              });
    }

    void signIn() {
        std::vector<uint8_t> f;
        wire::appendHello(f, {});
        wire::BackendCall login;
        login.id = 1;
        login.request = wire::backend::LoginWithCustomId{
            "LOAD", "load-" + std::to_string(room_) + "-" + std::to_string(seat_) + "-" + std::to_string(::getpid()),
            true};
        wire::appendBackendCall(f, login);
        send(f);
        read();
    }

    // Every player starts sending once all rooms are full: a burst (flood) or on its own clock (paced).
    void onStart() {
        if (shared_.options.mode == "flood") {
            floodSome();
        } else {
            // Seeding by room and seat gives each player a different phase, and the same one in
            // every run.
            std::mt19937 rng(static_cast<unsigned>(room_ * 4 + seat_));
            const double period = 1.0 / shared_.options.rate;
            // The first event falls at a random point within one period: at 20 events a second,
            // somewhere in the first 50 ms. Otherwise the players would all send at the same
            // instant.
            next_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                       std::uniform_real_distribution<double>(0, period)(rng)));
            pace();
        }
    }

private:
    // Only a player's first error is counted and printed. It closes nothing; main sees the count
    // and ends the run.
    void fail(const std::string& why) {
        if (!dead_) {
            dead_ = true;
            ++shared_.failed;
            std::cerr << "player " << room_ << "." << seat_ << ": " << why << '\n';
        }
    }

    // A stream allows one async_write at a time, so frames that arrive during a write gather in
    // out_ and leave together in the next one. Call it on the player's own thread, as nothing here
    // is locked.
    void send(const std::vector<uint8_t>& frame) {
        out_.insert(out_.end(), frame.begin(), frame.end());
        if (!writing_) write();
    }

    void write() {
        if (out_.empty()) return;
        writing_ = true;
        // The buffer handed to asio must not move or change until the write completes, so it gets
        // a vector of its own. The swap also gives out_ the previous buffer back, whose capacity
        // is reused.
        flight_.swap(out_);
        out_.clear();
        auto done = [this](std::error_code ec, std::size_t) {
            // Cleared before write is called again: if nothing is waiting, write returns at once
            // and the flag has to be down for the next send to start a new write.
            writing_ = false;
            if (ec) return fail("write: " + ec.message());
            write();
        };
        if (tls_)
            asio::async_write(*tls_, asio::buffer(flight_), done);
        else
            asio::async_write(socket_, asio::buffer(flight_), done);
    }

    void request(wire::Kind kind, const std::function<void(wire::RoomRequest&)>& fill) {
        wire::RoomRequest q;
        q.kind = kind;
        if (fill) fill(q);
        std::vector<uint8_t> f;
        wire::appendRoomRequest(f, q);
        send(f);
    }

    // Its own in every load tool: several of them may load the nodes of one cluster, which share the names.
    std::string roomName() const { return "load-" + std::to_string(::getpid()) + "-" + std::to_string(room_); }

    void read() {
        auto got = [this](std::error_code ec, std::size_t n) {
            if (ec) {
                if (!finished_) fail("read: " + ec.message());
                return;
            }
            in_.insert(in_.end(), buf_.begin(), buf_.begin() + n);
            if (!takeFrames(in_, [this](const wire::FrameView& f) { handle(f); }))
                return fail("bad frame from the server");
            read();
        };
        if (tls_) return tls_->async_read_some(asio::buffer(buf_), got);
        // Plain: read with the kernel's receive stamp (of the newest data read).
        socket_.async_wait(tcp::socket::wait_read, [this, got](std::error_code ec) {
            if (ec) return got(ec, 0);
            iovec iov{buf_.data(), buf_.size()};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            msghdr m{};
            m.msg_iov = &iov;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(socket_.native_handle(), &m, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return read();
            if (n <= 0) return got(n == 0 ? asio::error::eof : std::error_code(errno, std::generic_category()), 0);
            arrivalNs_ = 0;
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
                    arrivalNs_ = steadyFromWallNs(*reinterpret_cast<const timespec*>(CMSG_DATA(c)));
            got({}, static_cast<std::size_t>(n));
        });
    }

    void handle(const wire::FrameView& f) {
        using wire::Kind;
        if (!wire::isSequenced(f.kind)) {
            if (f.kind == Kind::Ping) {
                std::vector<uint8_t> pong;
                wire::appendHeartbeat(pong, Kind::Pong, received_);
                send(pong);
            } else if (f.kind == Kind::Error || f.kind == Kind::Bye) {
                fail(std::string("server sent ") + wire::kindName(f.kind));
            }
            return;
        }
        ++received_;
        // Acknowledged as often as the game's own client does (services/net/net_link.cpp).
        if (received_ % 64 == 0) {
            std::vector<uint8_t> ack;
            wire::appendHeartbeat(ack, Kind::Pong, received_);
            send(ack);
        }
        if (f.kind == Kind::BackendReply) {
            const auto r = wire::readBackendReply(f.payload);
            if (!r || !r->status.ok()) return fail("backend: " + (r ? r->status.message : std::string("malformed")));
            if (r->op == wire::BackendOp::LoginWithCustomId) {
                id_ = r->playFabId;
                wire::BackendCall c;
                c.id = 2;
                c.ticket = r->ticket;
                c.request = wire::backend::GetRoomServiceToken{"load-app"};
                std::vector<uint8_t> fr;
                wire::appendBackendCall(fr, c);
                send(fr);
            } else {
                platform::RoomConnectSettings s;
                s.appId = "load-app";
                s.userId = id_;
                s.authParameters = {{"username", id_}, {"Token", r->token}};
                request(Kind::RoomConnect, [&](auto& q) { q.settings = s; });
            }
            return;
        }
        if (f.kind == Kind::RoomEventNotice) return onEvent(f.payload);
        if (f.kind != Kind::RoomNotice) return;
        const auto n = wire::readRoomNotice(f.kind, f.payload);
        if (!n) return fail("malformed notice");
        using K = services::RoomNoticeKind;
        if (role_ != Role::Seat) return onLobbyNotice(f, *n);
        switch (n->kind) {
            case K::ConnectedToMaster:
                if (seat_ == 0) {
                    request(Kind::RoomCreate, [&](auto& q) {
                        q.name = roomName();
                        q.options.maxPlayers = 4;
                    });
                } else {
                    joinSoon();
                }
                break;
            case K::JoinRoomFailed:
                joinSoon();
                break;
            case K::CreatedRoom:
            case K::JoinedRoom:
            case K::PlayerEntered:
                if (n->room && n->room->playerCount() == 4 && !inFull_) {
                    inFull_ = true;
                    ++shared_.joined;
                }
                break;
            case K::PlayerLeft:
                fail("a player left the room");
                break;
            default:
                break;
        }
    }

    void onLobbyNotice(const wire::FrameView& f, const services::RoomNotice& n) {
        using K = services::RoomNoticeKind;
        if (role_ == Role::Idler) {
            // Signed in and connected to the room service: it stays so, idle.
            if (n.kind == K::ConnectedToMaster && !inFull_) {
                inFull_ = true;
                ++shared_.joined;
            }
            return;
        }
        if (role_ == Role::Lister) {
            if (n.kind == K::ConnectedToMaster) {
                // The room's name carries when it was made, for the watchers' latency.
                request(wire::Kind::RoomCreate, [&](auto& q) {
                    q.name = roomName() + "-" + std::to_string(nowNs());
                    q.options.maxPlayers = 4;
                });
            } else if (n.kind == K::CreatedRoom) {
                listed_ = true;
                if (!inFull_) {
                    inFull_ = true;
                    ++shared_.joined;
                }
            } else if (n.kind == K::CreateRoomFailed) {
                fail("could not make its room: " + n.status.message);
            }
            return;
        }
        if (n.kind == K::ConnectedToMaster) return request(wire::Kind::RoomJoinLobby, {});
        if (n.kind != K::RoomList && n.kind != K::RoomListChanges) return;
        ++lobby.notices;
        lobby.bytes += static_cast<long long>(f.payload.size());
        lobby.largest = std::max(lobby.largest, f.payload.size());
        if (n.kind == K::RoomList) lobby.list.clear();
        const int64_t now = nowNs();
        if (n.rooms)
            for (const auto& info : *n.rooms) {
                if (n.kind == K::RoomListChanges && !lobby.list.count(info.name)) {
                    const auto dash = info.name.rfind('-');
                    long long made = 0;
                    std::from_chars(info.name.data() + dash + 1, info.name.data() + info.name.size(), made);
                    if (made > 0) lobby.changeLatenciesUs.push_back(static_cast<uint32_t>((now - made) / 1000));
                }
                lobby.list[info.name] = info;
            }
        for (const auto& gone : n.removed) lobby.list.erase(gone);
        if (!inFull_) {
            inFull_ = true;
            ++shared_.joined;
        }
    }

    // Uses the same timer as pace. The two do not meet, because main starts the traffic only after
    // every player has seen its room full.
    void joinSoon() {
        timer_.expires_after(std::chrono::milliseconds(20));
        timer_.async_wait([this](std::error_code ec) {
            if (!ec) request(wire::Kind::RoomJoin, [&](auto& q) { q.name = roomName(); });
        });
    }

    // The text is seat;number;time, for example 2;17;123456789, and onEvent takes it apart again.
    // Numbers start at 0 for each sender, which matches the -1 that last_ starts from.
    void sendEvent() {
        const std::string text = std::to_string(seat_) + ";" + std::to_string(sent_) + ";" + std::to_string(nowNs());
        ++sent_;
        request(wire::Kind::RoomRaiseEvent, [&](auto& q) {
            q.code = 50;
            q.content = text;
        });
    }

    // With 200 events this makes twelve slices of 16 and one of 8. Posting the next slice instead
    // of looping puts it behind the handlers that are already waiting.
    void floodSome() {
        // In slices, so that this thread's reads keep up with its writes.
        for (int i = 0; i < 16 && sent_ < shared_.options.events; ++i) sendEvent();
        if (sent_ < shared_.options.events) asio::post(io_, [this] { floodSome(); });
    }

    void pace() {
        if (sent_ >= shared_.options.events) return;
        timer_.expires_at(next_);
        timer_.async_wait([this](std::error_code ec) {
            if (ec) return;
            sendEvent();
            // Counted from the previous due time, not from now, so delays do not add up. A player
            // that falls behind finds its due time already past and sends at once until it has
            // caught up.
            next_ +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / shared_.options.rate));
            pace();
        });
    }

    void onEvent(std::span<const uint8_t> payload) {
        const auto n = wire::readRoomNotice(wire::Kind::RoomEventNotice, payload);
        if (!n) return fail("malformed event");
        // The service's own notes (a player away or back, a turn passed) are not the players' events.
        if (n->event.senderActor == rules::codes::ServiceActor) return;
        const auto* text = std::get_if<std::string>(&n->event.content);
        if (!text) return fail("event without text");
        int seat = 0, seq = 0;
        long long t = 0;
        const char* p = text->data();
        const char* end = p + text->size();
        auto r1 = std::from_chars(p, end, seat);
        auto r2 = std::from_chars(r1.ptr + 1, end, seq);
        std::from_chars(r2.ptr + 1, end, t);
        if (seat < 0 || seat > 3 || seat == seat_) return fail("event from a wrong seat");
        const int want = last_[seat] + 1;
        if (seq == want) {
        } else if (seq < want) {
            ++shared_.repeated;
        } else {
            ++shared_.reordered;
            shared_.lost += seq - want;
        }
        last_[seat] = std::max(last_[seat], seq);
        latenciesUs.push_back(static_cast<uint32_t>(std::max<long long>(0, nowNs() - t) / 1000));
        if (arrivalNs_ > 0) toSocketUs.push_back(static_cast<uint32_t>(std::max<long long>(0, arrivalNs_ - t) / 1000));
        ++shared_.delivered;
    }

public:
    void finish() {
        finished_ = true;
        std::error_code ec;
        socket_.close(ec);
        timer_.cancel();
    }

private:
    asio::io_context& io_;
    Shared& shared_;
    int room_, seat_;
    Role role_;
    bool listed_ = false;  // Lister: in its room, not leaving it
    tcp::socket socket_;
    std::unique_ptr<asio::ssl::stream<tcp::socket&>> tls_;  // over socket_, when speaking TLS
    asio::steady_timer timer_;
    std::vector<int> last_;
    std::array<uint8_t, 16384> buf_{};
    std::vector<uint8_t> in_, out_, flight_;
    bool writing_ = false, dead_ = false, inFull_ = false, finished_ = false;
    uint64_t received_ = 0;
    int sent_ = 0;
    std::string id_;
    Clock::time_point next_;
    int64_t arrivalNs_ = 0;  // the kernel's stamp of the data being handled (0: none)
};

// One more player who keeps signing in with an e-mail address and a password, N times a second:
// each is refused as a wrong password after the server's full password check. Plain TCP only.
class SignInClient {
public:
    SignInClient(asio::io_context& io, Shared& shared) : shared_(shared), socket_(io), timer_(io) {}

    std::vector<uint32_t> answersUs;  // from each sign-in to its answer

    void start() {
        std::error_code ec;
        socket_.connect({asio::ip::make_address(shared_.options.host), shared_.options.port}, ec);
        if (ec) return fail("connect: " + ec.message());
        socket_.set_option(tcp::no_delay(true));
        std::vector<uint8_t> f;
        wire::appendHello(f, {});
        send(f);
        read();
        next_ = Clock::now();
        tick();
    }

    void finish() {
        finished_ = true;
        std::error_code ec;
        socket_.close(ec);
        timer_.cancel();
    }

private:
    void fail(const std::string& why) {
        if (finished_) return;
        finished_ = true;
        ++shared_.failed;
        std::cerr << "sign-in client: " << why << '\n';
    }

    void send(const std::vector<uint8_t>& frame) {
        std::error_code ec;
        asio::write(socket_, asio::buffer(frame), ec);  // small and rare: a blocking write is fine here
        if (ec) fail("write: " + ec.message());
    }

    void tick() {
        timer_.expires_at(next_);
        timer_.async_wait([this](std::error_code ec) {
            if (ec || finished_) return;
            wire::BackendCall c;
            c.id = ++calls_;
            c.request = wire::backend::LoginWithEmail{"LOAD", "nobody-" + std::to_string(calls_) + "@load.test",
                                                      "not the password"};
            std::vector<uint8_t> f;
            wire::appendBackendCall(f, c);
            sentAt_[c.id] = Clock::now();
            send(f);
            next_ += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / shared_.options.signIns));
            tick();
        });
    }

    void read() {
        socket_.async_read_some(asio::buffer(buf_), [this](std::error_code ec, std::size_t n) {
            if (ec) return fail("read: " + ec.message());
            in_.insert(in_.end(), buf_.begin(), buf_.begin() + n);
            if (!takeFrames(in_, [this](const wire::FrameView& f) { handle(f); }))
                return fail("bad frame from the server");
            read();
        });
    }

    void handle(const wire::FrameView& f) {
        if (f.kind == wire::Kind::Ping) {
            std::vector<uint8_t> pong;
            wire::appendHeartbeat(pong, wire::Kind::Pong, received_);
            return send(pong);
        }
        if (!wire::isSequenced(f.kind)) return;
        ++received_;
        if (f.kind != wire::Kind::BackendReply) return;
        const auto r = wire::readBackendReply(f.payload);
        if (!r || r->status.code != platform::ServiceErrorCode::InvalidCredentials)
            return fail("a sign-in with a made-up address was not refused as wrong");
        const auto it = sentAt_.find(r->id);
        if (it == sentAt_.end()) return;
        answersUs.push_back(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - it->second).count()));
        sentAt_.erase(it);
        std::vector<uint8_t> ack;
        wire::appendHeartbeat(ack, wire::Kind::Pong, received_);
        send(ack);
    }

    Shared& shared_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    Clock::time_point next_;
    std::array<uint8_t, 4096> buf_{};
    std::vector<uint8_t> in_;
    std::map<uint32_t, Clock::time_point> sentAt_;
    uint32_t calls_ = 0;
    uint64_t received_ = 0;
    bool finished_ = false;
};

// The lobby mode once every room is listed and every member holds a list: `changes` rooms a second
// are left and made anew for `seconds`, then the lists settle.
struct LobbyRun {
    double seconds = 0, serverCpu = 0, ownCpu = 0;
    long rssPeak = 0;
};

LobbyRun changeRooms(Shared& shared, std::vector<std::unique_ptr<Player>>& all, pid_t pid) {
    const Options& o = shared.options;
    const double cpu0 = cpuSeconds(pid), ownCpu0 = cpuSeconds(::getpid());
    std::cerr << "bench_server_load: " << o.rooms << " rooms listed, " << o.lobby << " lobby members; changing"
              << std::endl;
    const auto t0 = Clock::now();
    const auto period = std::chrono::duration<double>(1.0 / o.changes);
    const long total = static_cast<long>(o.changes) * o.seconds;
    for (long k = 0; k < total && shared.failed == 0; ++k) {
        std::this_thread::sleep_until(t0 + std::chrono::duration_cast<Clock::duration>(period * k));
        Player* lister = all[static_cast<std::size_t>(k % o.rooms)].get();
        asio::post(lister->io(), [lister] { lister->relist(); });
    }
    // The last changes reach the members within their interval (half a second) and a tick.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    LobbyRun run;
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.serverCpu = cpuSeconds(pid) - cpu0;
    run.ownCpu = cpuSeconds(::getpid()) - ownCpu0;
    run.rssPeak = statusKb(pid, "VmHWM");
    return run;
}

// The lobby figures as one JSON line (the players' threads have stopped); returns the status.
int printLobby(const Shared& shared, const std::vector<std::unique_ptr<Player>>& all, const LobbyRun& run, long rssIdle,
               long rssJoined) {
    const Options& o = shared.options;
    const double seconds = run.seconds;
    std::size_t fewest = SIZE_MAX, most = 0, largest = 0;
    long notices = 0;
    long long bytes = 0;
    std::vector<uint32_t> lat;
    for (std::size_t i = static_cast<std::size_t>(o.rooms); i < all.size(); ++i) {
        const auto& l = all[i]->lobby;
        fewest = std::min(fewest, l.list.size());
        most = std::max(most, l.list.size());
        largest = std::max(largest, l.largest);
        notices += l.notices;
        bytes += l.bytes;
        lat.insert(lat.end(), l.changeLatenciesUs.begin(), l.changeLatenciesUs.end());
    }
    std::sort(lat.begin(), lat.end());
    const auto pct = [&](double q) {
        return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, static_cast<std::size_t>(q * lat.size()))] / 1000.0;
    };
    const int cut = shared.failed.load();
    std::printf(
        "{\"mode\":\"lobby\",\"rooms\":%d,\"lobby_members\":%d,\"changes_per_second\":%d,\"seconds\":%.3f,"
        "\"players_failed\":%d,\"listed_rooms\":{\"fewest\":%zu,\"most\":%zu},\"notices_per_member_per_second\":%.2f,"
        "\"bytes_per_member_per_second\":%.0f,\"largest_notice_bytes\":%zu,"
        "\"change_to_member_ms\":{\"p50\":%.1f,\"p99\":%.1f,\"max\":%.1f},\"server_cpu_seconds\":%.3f,"
        "\"load_tool_cpu_seconds\":%.3f,\"server_rss_kb\":{\"idle\":%ld,\"joined\":%ld,\"peak\":%ld}}\n",
        o.rooms, o.lobby, o.changes, seconds, cut, fewest, most, static_cast<double>(notices) / o.lobby / seconds,
        static_cast<double>(bytes) / o.lobby / seconds, largest, pct(0.5), pct(0.99),
        lat.empty() ? 0.0 : lat.back() / 1000.0, run.serverCpu, run.ownCpu, rssIdle, rssJoined, run.rssPeak);
    return cut == 0 && fewest > 0 ? 0 : 1;
}

// The idle mode: what the server holds for R*4 connections that only opened (before any Hello), and
// for as many signed in and connected to the room service that then do nothing.
int measureIdle(Shared& shared, pid_t pid) {
    const Options& o = shared.options;
    const int n = o.rooms * 4;
    const long rss0 = statusKb(pid, "VmRSS");
    asio::io_context io;
    std::vector<tcp::socket> opened;
    for (int i = 0; i < n; ++i) {
        tcp::socket s(io);
        std::error_code ec;
        s.connect({asio::ip::make_address(o.host), o.port}, ec);
        if (ec) {
            std::cerr << "bench_server_load: connection " << i << ": " << ec.message() << '\n';
            return 1;
        }
        opened.push_back(std::move(s));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rssOpened = statusKb(pid, "VmRSS");
    opened.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<std::unique_ptr<asio::io_context>> ios;
    for (int t = 0; t < o.threads; ++t) ios.push_back(std::make_unique<asio::io_context>(1));
    std::vector<std::unique_ptr<Player>> all;
    for (int i = 0; i < n; ++i)
        all.push_back(std::make_unique<Player>(*ios[i % o.threads], shared, i, 0, Player::Role::Idler));
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (auto& c : ios) guards.push_back(asio::make_work_guard(*c));
    std::vector<std::thread> threads;
    for (auto& c : ios) threads.emplace_back([&c] { c->run(); });
    for (int i = 0; i < n; ++i) {
        Player* p = all[static_cast<std::size_t>(i)].get();
        asio::post(p->io(), [p] { p->start(); });
        if (i % 40 == 39) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (shared.joined < n && shared.failed == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rssSignedIn = statusKb(pid, "VmRSS");
    for (auto& p : all) asio::post(p->io(), [p = p.get()] { p->finish(); });
    for (auto& g : guards) g.reset();
    for (auto& t : threads) t.join();
    // Memory freed by the first connections is used again by the sessions: both from the idle server.
    std::printf(
        "{\"mode\":\"idle\",\"connections\":%d,\"signed_in\":%d,\"server_rss_kb\":{\"idle\":%ld,\"opened\":%ld,"
        "\"signed_in\":%ld},\"kb_per_connection_before_hello\":%.2f,\"kb_per_signed_in_connection\":%.2f}\n",
        n, shared.joined.load(), rss0, rssOpened, rssSignedIn, static_cast<double>(rssOpened - rss0) / n,
        static_cast<double>(rssSignedIn - rss0) / n);
    return shared.joined == n && shared.failed == 0 ? 0 : 1;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--rooms")
            o.rooms = std::atoi(next().c_str());
        else if (a == "--events")
            o.events = std::atoi(next().c_str());
        else if (a == "--mode")
            o.mode = next();
        else if (a == "--rate")
            o.rate = std::atoi(next().c_str());
        else if (a == "--threads")
            o.threads = std::atoi(next().c_str());
        else if (a == "--tls")
            o.tls = true;
        else if (a == "--server-threads")
            o.serverThreads = std::atoi(next().c_str());
        else if (a == "--server-cpus") {
            // A list such as 0-3 or 0,2,4-5.
            std::stringstream list(next());
            std::string part;
            while (std::getline(list, part, ',')) {
                int from = -1, to = -1;
                const auto dash = part.find('-');
                from = std::atoi(part.substr(0, dash).c_str());
                to = dash == std::string::npos ? from : std::atoi(part.substr(dash + 1).c_str());
                if (part.empty() || from < 0 || to < from || to >= CPU_SETSIZE) return false;
                for (int c = from; c <= to; ++c) o.serverCpus.push_back(c);
            }
            if (o.serverCpus.empty()) return false;
        } else if (a == "--lobby")
            o.lobby = std::atoi(next().c_str());
        else if (a == "--changes")
            o.changes = std::atoi(next().c_str());
        else if (a == "--seconds")
            o.seconds = std::atoi(next().c_str());
        else if (a == "--sign-ins")
            o.signIns = std::atoi(next().c_str());
        else if (a == "--pid")
            o.pid = std::atoi(next().c_str());
        else if (a == "--server") {
            const std::string s = next();
            const auto c = s.rfind(':');
            if (c == std::string::npos) return false;
            o.host = s.substr(0, c);
            o.port = static_cast<uint16_t>(std::atoi(s.c_str() + c + 1));
        } else {
            return false;
        }
    }
    return o.rooms > 0 && o.events > 0 && o.signIns >= 0 && o.rate > 0 && o.threads > 0 && o.lobby > 0 &&
           o.changes > 0 && o.seconds > 0 &&
           (o.mode == "flood" || o.mode == "paced" || o.mode == "lobby" || o.mode == "idle") &&
           (o.port == 0) == (o.pid == 0);
}

// Binding to port 0 lets the kernel choose a free port. The acceptor closes on return, which
// leaves the number for the server to bind.
uint16_t freePort() {
    asio::io_context io;
    tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

// One blocking connection attempt, closed again on return; main repeats it to learn when the
// server is listening.
bool reachable(const Options& o) {
    asio::io_context io;
    tcp::socket s(io);
    std::error_code ec;
    s.connect({asio::ip::make_address(o.host), o.port}, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    Shared shared;
    Options& o = shared.options;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: bench_server_load [--rooms R] [--events M] [--mode flood|paced|lobby|idle] [--rate N] "
                     "[--threads T] [--tls] [--sign-ins N] [--lobby L] [--changes N] [--seconds S] "
                     "[--server-threads N] [--server-cpus LIST] [--server HOST:PORT --pid PID]\n";
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    std::string dataDir;
    bool own = false;
    if (o.port == 0) {
        own = true;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe");
        const auto server = exe.parent_path().parent_path() / "ludo-server";
        dataDir = (std::filesystem::temp_directory_path() / ("ludo-load-" + std::to_string(::getpid()))).string();
        o.port = freePort();
        const std::string listen = "127.0.0.1:" + std::to_string(o.port);
        std::string cert, key;
        if (o.tls) {
            std::filesystem::create_directories(dataDir);
            nettest::TestCa ca(dataDir, "load-ca");
            const auto issued = ca.issue("load-server", "IP:127.0.0.1");
            cert = issued.certFile;
            key = issued.keyFile;
        }
        o.pid = ::fork();
        if (o.pid == 0) {
            std::FILE* devnull = std::freopen("/dev/null", "w", stderr);
            (void)devnull;
            if (!o.serverCpus.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (const int cpu : o.serverCpus) CPU_SET(cpu, &set);
                ::sched_setaffinity(0, sizeof set, &set);
            }
            std::vector<std::string> args = {server.string(), "--listen",       listen, "--data",
                                             dataDir,         "--peer-timeout", "30",   "--per-address",
                                             "100000",        "--event-rate",   "0"};
            if (o.tls) args.insert(args.end(), {"--tls-cert", cert, "--tls-key", key});
            if (o.serverThreads > 0) args.insert(args.end(), {"--threads", std::to_string(o.serverThreads)});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(server.c_str(), argv.data());
            std::_Exit(127);
        }
        for (int i = 0; i < 200 && !reachable(o); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!reachable(o)) {
        std::cerr << "bench_server_load: no server at " << o.host << ":" << o.port << '\n';
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rssIdle = statusKb(o.pid, "VmRSS");

    // The server this run started ends with it, and its data folder goes.
    const auto stopOwnServer = [&] {
        if (!own) return;
        ::kill(o.pid, SIGTERM);
        ::waitpid(o.pid, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    };
    if (o.tls) {
        shared.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        shared.tls->set_verify_mode(asio::ssl::verify_none);
    }
    if (o.mode == "idle") {
        const int status = measureIdle(shared, o.pid);
        stopOwnServer();
        return status;
    }
    const bool lobbyMode = o.mode == "lobby";
    const int players = lobbyMode ? o.rooms + o.lobby : o.rooms * 4;
    std::vector<std::unique_ptr<asio::io_context>> ios;
    for (int t = 0; t < o.threads; ++t) ios.push_back(std::make_unique<asio::io_context>(1));
    std::vector<std::unique_ptr<Player>> all;
    if (lobbyMode) {
        for (int r = 0; r < o.rooms; ++r)
            all.push_back(std::make_unique<Player>(*ios[r % o.threads], shared, r, 0, Player::Role::Lister));
        for (int m = 0; m < o.lobby; ++m)
            all.push_back(std::make_unique<Player>(*ios[m % o.threads], shared, o.rooms + m, 0, Player::Role::Watcher));
    } else {
        for (int r = 0; r < o.rooms; ++r)
            for (int s = 0; s < 4; ++s) all.push_back(std::make_unique<Player>(*ios[r % o.threads], shared, r, s));
    }
    std::vector<std::thread> threads;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (auto& io : ios) guards.push_back(asio::make_work_guard(*io));
    for (auto& io : ios) threads.emplace_back([&io] { io->run(); });
    for (std::size_t i = 0; i < all.size(); ++i) {
        Player* p = all[i].get();
        asio::post(p->io(), [p] { p->start(); });
        // In waves, as a crowd arriving over a few seconds would.
        if (i % 40 == 39) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto joinDeadline = Clock::now() + std::chrono::seconds(120);
    while (shared.joined < players && shared.failed == 0 && Clock::now() < joinDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (shared.joined < players) {
        std::cerr << "bench_server_load: only " << shared.joined << " of " << players << " players joined\n";
        if (own) ::kill(o.pid, SIGTERM);
        for (auto& g : guards) g.reset();
        for (auto& io : ios) io->stop();
        for (auto& t : threads) t.join();
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rssJoined = statusKb(o.pid, "VmRSS");
    if (lobbyMode) {
        const LobbyRun run = changeRooms(shared, all, o.pid);
        for (auto& p : all) asio::post(p->io(), [p = p.get()] { p->finish(); });
        for (auto& g : guards) g.reset();
        for (auto& t : threads) t.join();
        const int status = printLobby(shared, all, run, rssIdle, rssJoined);
        stopOwnServer();
        return status;
    }
    const double cpu0 = cpuSeconds(o.pid);
    const double ownCpu0 = cpuSeconds(::getpid());
    const auto t0 = Clock::now();
    // For whoever watches the server meanwhile (scripts/soak): the traffic starts now.
    std::cerr << "bench_server_load: " << players << " players joined; sending" << std::endl;
    for (std::size_t i = 0; i < all.size(); ++i) {
        Player* p = all[i].get();
        asio::post(*ios[(i / 4) % o.threads], [p] { p->onStart(); });
    }
    std::unique_ptr<SignInClient> signIns;
    if (o.signIns > 0) {
        signIns = std::make_unique<SignInClient>(*ios[0], shared);
        asio::post(*ios[0], [c = signIns.get()] { c->start(); });
    }
    const long long expected = static_cast<long long>(players) * 3 * o.events;
    const double budget = o.mode == "paced" ? static_cast<double>(o.events) / o.rate + 30 : 300;
    while (shared.delivered < expected && shared.failed == 0 &&
           Clock::now() - t0 < std::chrono::duration<double>(budget))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = cpuSeconds(o.pid) - cpu0;
    // This program's own share: near its threads' count of cores, it and not the server sets the pace.
    const double ownCpu = cpuSeconds(::getpid()) - ownCpu0;
    const long rssPeak = statusKb(o.pid, "VmHWM");
    for (std::size_t i = 0; i < all.size(); ++i) {
        Player* p = all[i].get();
        asio::post(*ios[(i / 4) % o.threads], [p] { p->finish(); });
    }
    if (signIns) asio::post(*ios[0], [c = signIns.get()] { c->finish(); });
    for (auto& g : guards) g.reset();
    for (auto& t : threads) t.join();
    stopOwnServer();

    std::vector<uint32_t> lat, sock;
    for (auto& p : all) {
        lat.insert(lat.end(), p->latenciesUs.begin(), p->latenciesUs.end());
        sock.insert(sock.end(), p->toSocketUs.begin(), p->toSocketUs.end());
    }
    std::sort(lat.begin(), lat.end());
    std::sort(sock.begin(), sock.end());
    auto pctOf = [](const std::vector<uint32_t>& v, double q) {
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))] / 1000.0;
    };
    auto pct = [&](double q) { return pctOf(lat, q); };
    // The same deliveries up to the receiving socket: what the server (and the sender) account for.
    char toSocket[160] = "null";
    if (!sock.empty())
        std::snprintf(toSocket, sizeof toSocket, "{\"p50\":%.3f,\"p90\":%.3f,\"p99\":%.3f,\"max\":%.3f}",
                      pctOf(sock, 0.5), pctOf(sock, 0.9), pctOf(sock, 0.99), sock.back() / 1000.0);
    // Sign-ins made meanwhile: how many were answered, and how long each answer took.
    char signInFigures[200] = "null";
    if (signIns) {
        auto& a = signIns->answersUs;
        std::sort(a.begin(), a.end());
        std::snprintf(signInFigures, sizeof signInFigures,
                      "{\"per_second\":%d,\"answered\":%zu,\"answer_ms\":{\"p50\":%.1f,\"p99\":%.1f,\"max\":%.1f}}",
                      o.signIns, a.size(), pctOf(a, 0.5), pctOf(a, 0.99), a.empty() ? 0.0 : a.back() / 1000.0);
    }
    const long long delivered = shared.delivered;
    const long long missing = expected - delivered;
    std::printf(
        "{\"mode\":\"%s\",\"tls\":%s,\"rooms\":%d,\"players\":%d,\"events_per_player\":%d,\"rate\":%d,\"client_"
        "threads\":%d,"
        "\"deliveries\":%lld,\"expected\":%lld,\"lost\":%lld,\"repeated\":%lld,\"reordered\":%lld,\"failed_players\":%"
        "d,"
        "\"seconds\":%.3f,\"deliveries_per_second\":%.0f,\"server_cpu_seconds\":%.3f,\"load_tool_cpu_seconds\":%.3f,"
        "\"deliveries_per_server_cpu_second\":%.0f,\"latency_ms\":{\"p50\":%.3f,\"p90\":%.3f,\"p99\":%.3f,\"max\":%.3f}"
        ",\"to_receiver_socket_ms\":%s,\"sign_ins\":%s,"
        "\"server_rss_kb\":{\"idle\":%ld,\"joined\":%ld,\"peak\":%ld},\"server_kb_per_player\":%.2f,\"exactly_once_in_"
        "order\":%s}\n",
        o.mode.c_str(), o.tls ? "true" : "false", o.rooms, players, o.events, o.rate, o.threads, delivered, expected,
        shared.lost.load() + missing, shared.repeated.load(), shared.reordered.load(), shared.failed.load(), seconds,
        delivered / seconds, cpu, ownCpu, cpu > 0 ? delivered / cpu : 0.0, pct(0.5), pct(0.9), pct(0.99),
        lat.empty() ? 0.0 : lat.back() / 1000.0, toSocket, signInFigures, rssIdle, rssJoined, rssPeak,
        static_cast<double>(rssJoined - rssIdle) / players,
        (missing == 0 && shared.repeated == 0 && shared.reordered == 0 && shared.failed == 0) ? "true" : "false");
    return missing == 0 && shared.repeated == 0 && shared.reordered == 0 && shared.failed == 0 ? 0 : 1;
}
