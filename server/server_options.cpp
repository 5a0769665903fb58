// ludo-server's command line: listening address, data folder, store, time-outs, TLS.
#include "server/server_options.h"

#include <sched.h>

#include <algorithm>
#include <asio/ip/address.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/number_text.h"
#include "server/cluster/join_ticket.h"
#include "server/cluster/redis_link.h"
#include "services/backend/backend_store.h"

namespace server {
namespace {

// Besides seconds this reads counts, rates and milliseconds, so a caller that needs a whole number
// checks for one itself. `lo` and `hi` go to the reader, which gives nothing for text it refuses;
// `out` is then left as it was.
bool parseSeconds(const std::string& text, double lo, double hi, double& out) {
    const auto v = platform::readRealNumber(text, lo, hi);
    if (!v) return false;
    out = *v;
    return true;
}

// Splits at the last colon, so "[::1]:7450" gives host "[::1]" and port "7450", the colons inside
// the address staying with the host. The host must be an IP address: a name is refused, not looked
// up. `host` and `port` are written only once both halves have passed. Port 0 is accepted here; a
// caller that cannot use it must refuse it itself.
bool parseListen(const std::string& text, std::string& host, uint16_t& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    // The brackets only keep an IPv6 address apart from its port, and make_address wants the bare
    // form. "[]" is too short to be unwrapped and fails there as it stands.
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    const std::string p = text.substr(colon + 1);
    unsigned value = 0;
    // Reading into an unsigned rather than a uint16_t lets 65536 be seen as too large instead of
    // wrapping to 0. from_chars takes no sign or leading space, and the test that `ptr` reached
    // the end refuses a tail, as in "7450x".
    const auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    if (p.empty() || ec != std::errc() || ptr != p.data() + p.size() || value > 65535) return false;
    std::error_code bad;
    asio::ip::make_address(h, bad);
    if (bad) return false;
    host = h;
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

// The defaults in this text are written out by hand, apart from the core count, so a default
// changed in ServerConfig or in parseServerOptions must be changed here too.
std::string serverUsage() {
    return "usage: ludo-server [options]\n"
           "  --listen HOST:PORT        address to listen on (default 127.0.0.1:7450; port 0 picks a free one)\n"
           "  --data DIR                records, signing key and mail outbox (default: ludo-server under the\n"
           "                            XDG data home)\n"
           "  --store URL               where records live: sqlite (default, in the data folder) or a\n"
           "                            PostgreSQL database, postgresql://USER@HOST:PORT/DATABASE (keep its\n"
           "                            password in ~/.pgpass or PGPASSWORD rather than in the URL)\n"
           "  --peer-timeout SECONDS    a silent peer is dropped after this long (default 8, 1 to 60)\n"
           "  --background-timeout SECONDS\n"
           "                            how long a dropped client may take to resume by default (default 60)\n"
           "  --per-address N           connections, and sessions, one remote address may hold (default 128);\n"
           "                            its shares of wrong guesses, sign-ins and new accounts grow with it\n"
           "  --new-accounts N          new accounts an hour one address may make, in bursts as many (default\n"
           "                            20, as --per-address scales it; 0: no limit)\n"
           "  --event-rate N            room events a second one player may raise (default 50, bursts of 500;\n"
           "                            0: no limit)\n"
           "  --threads N               event loops, one a core (default: the cores this process may use, " +
           std::to_string(coresAvailable()) +
           " here;\n"
           "                            1 to 256)\n"
           "  --busy-write-window MS    a loop that stays at 90 % of its core lets each connection's frames\n"
           "                            wait up to MS to go out in one write (default 0: never; 2 is a good value)\n"
           "  --cluster redis://HOST:PORT\n"
           "                            a node of a cluster: the nodes share the records (--store postgresql://),\n"
           "                            and through this Redis their rooms, codes and players; needs\n"
           "                            --node-address and the cluster's key (LUDO_CLUSTER_KEY or --cluster-key-file)\n"
           "  --node-address HOST:PORT  where clients reach this node (other nodes send players here)\n"
           "  --cluster-ttl SECONDS     a node silent this long is dead, its rooms leave the lists (default 6)\n"
           "  --cluster-prefix TEXT     the start of this cluster's keys in Redis (default ludo:)\n"
           "  --cluster-key-file FILE   the cluster's shared key, 64 hex digits (else LUDO_CLUSTER_KEY)\n"
           "  --signing-key-file FILE   the key that signs the backend's tokens, 64 hex digits (else\n"
           "                            LUDO_SIGNING_KEY, else the data folder's key file); every node's the same\n"
           "  --title ID                serve only this backend title id (default: any)\n"
           "  --hidden-code TEXT        the hidden name code that adds coins, as the game's release settings\n"
           "                            name it (default Trick:MoreGold; \"\" turns it off)\n"
           "  --tls-cert FILE           speak TLS, showing this certificate chain (PEM); needs --tls-key\n"
           "  --tls-key FILE            the certificate's private key (PEM)\n"
           "  --ws-listen HOST:PORT     also listen for browsers: the same protocol inside WebSocket binary\n"
           "                            messages (ws://, or wss:// with --tls-cert and --tls-key)\n"
           "  --insecure-listen         allow a non-loopback address without TLS (passwords and tokens would\n"
           "                            cross the network in the clear)\n"
           "  --help                    this text\n";
}

// Counts the CPUs this process may run on, not those of the machine: pinned to 2 CPUs of 16, it
// gives 2, and so two event loops by default. The result is at least 1, which the thread count
// relies on.
int coresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // Reached when the affinity call fails, as it does where the kernel's CPU mask is larger than
    // a cpu_set_t. hardware_concurrency may answer 0 for "unknown", hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A variable that is set but empty counts as unset; otherwise the path would start at the file
// system's root. With neither variable the folder is relative to the working directory. Nothing is
// created here.
std::string defaultServerDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ludo-server";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ludo-server";
    return "ludo-server-data";
}

// Text that is not an IP address, "localhost" included, counts as not loopback. That is the strict
// answer: parseServerOptions then asks for TLS or --insecure-listen.
bool isLoopbackHost(const std::string& host) {
    std::error_code ec;
    const auto a = asio::ip::make_address(host, ec);
    return !ec && a.is_loopback();
}

// One pass over the arguments, then the checks that need several options at once, so options may
// come in any order; where one is repeated, the later value wins. The first error ends the parse
// with `error` set and `o` partly filled, so `o` is of use only after true. Fields that no option
// names keep what the caller put in them, apart from the defaults set below.
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& o, std::string& error) {
    o.config.dataFolder.clear();
    // The program's own defaults, which differ from those of a server inside another program. They
    // must be set before the loop, or they would overwrite what the options ask for.
    o.config.eventsPerSecond = ServerConfig::kEventsPerSecond;
    o.config.threads = coresAvailable();
    o.config.roomListSeconds = ServerConfig::kRoomListSeconds;
    // Kept out of the config until the loop is over: --new-accounts gives the count and
    // --per-address its scale, in either order, and the two are multiplied at the end.
    double newAccounts = AbuseLimits::kNewAccountsPerHour;
    double newAccountsScale = 1;
    bool dataGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option. It is taken whatever it looks like, leading dashes included.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Does not end the loop: the arguments after it are still read and may still fail. The
            // cluster and loopback checks further down are skipped when it is set.
            o.help = true;
        } else if (a == "--listen") {
            if (!value(v)) return false;
            if (!parseListen(v, o.config.host, o.config.port)) {
                error = "--listen wants HOST:PORT with an IP address and a port 0 to 65535, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--ws-listen") {
            if (!value(v)) return false;
            if (!parseListen(v, o.config.wsHost, o.config.wsPort)) {
                error = "--ws-listen wants HOST:PORT with an IP address and a port 0 to 65535, not \"" + v + "\"";
                return false;
            }
            // This switch opens the second listener; the config's default WebSocket host alone
            // does not.
            o.config.webSocket = true;
        } else if (a == "--data") {
            if (!value(o.config.dataFolder)) return false;
            // An empty folder would mean records kept in memory and lost with the server, so the
            // command line refuses it.
            if (o.config.dataFolder.empty()) {
                error = "--data needs a folder";
                return false;
            }
            dataGiven = true;
        } else if (a == "--store") {
            if (!value(v)) return false;
            if (services::isPostgresLocation(v)) {
                o.config.store = v;
            } else if (v == "sqlite") {
                // An empty store stands for the SQLite file in the data folder. Clearing it also
                // undoes an earlier --store with a database URL.
                o.config.store.clear();
            } else {
                // The value is not echoed: it may be a mistyped URL with a password in it.
                error = "--store wants sqlite or a postgresql://USER@HOST:PORT/DATABASE URL";
                return false;
            }
        } else if (a == "--peer-timeout") {
            if (!value(v)) return false;
            if (!parseSeconds(v, 1, 60, o.config.peerTimeoutSeconds)) {
                error = "--peer-timeout wants seconds from 1 to 60, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--background-timeout") {
            if (!value(v)) return false;
            double s = 0;
            if (!parseSeconds(v, 0, 3600, s)) {
                error = "--background-timeout wants seconds from 0 to 3600, not \"" + v + "\"";
                return false;
            }
            o.config.defaultBackgroundTimeout = static_cast<float>(s);
        } else if (a == "--per-address") {
            if (!value(v)) return false;
            double n = 0;
            // The cast drops the fraction, so 12.5 becomes 12, differs from `n` and is refused.
            // The range test comes first, so the cast only sees values that fit.
            if (!parseSeconds(v, 1, 1000000, n) || n != static_cast<double>(static_cast<std::size_t>(n))) {
                error = "--per-address wants a whole number from 1 to 1000000, not \"" + v + "\"";
                return false;
            }
            o.config.maxConnectionsPerAddress = o.config.maxSessionsPerAddress = static_cast<std::size_t>(n);
            // The players behind one address share its limits: they grow in the defaults' proportions.
            const ServerConfig defaults;
            // With --per-address 256 the scale is 256 / 128 = 2 and the limits below double; with
            // 64 they halve. Working from fresh defaults, not from the current config, keeps a
            // repeated option from scaling twice.
            const double scale = n / static_cast<double>(defaults.maxSessionsPerAddress);
            // In this block `a` is the limits and hides the argument's text of the same name.
            AbuseLimits& a = o.config.abuse;
            // Rounding up keeps a small share from vanishing: at --per-address 1 the scale is
            // 1/128, and any positive default still comes to at least 1.
            a.roomGuessesPerAddress.freeFailures =
                static_cast<int>(std::ceil(defaults.abuse.roomGuessesPerAddress.freeFailures * scale));
            a.passwordsPerAddress.freeFailures =
                static_cast<int>(std::ceil(defaults.abuse.passwordsPerAddress.freeFailures * scale));
            a.signInsPerAddress = static_cast<std::size_t>(std::ceil(double(defaults.abuse.signInsPerAddress) * scale));
            newAccountsScale = scale;
        } else if (a == "--new-accounts") {
            if (!value(v)) return false;
            if (!parseSeconds(v, 0, 1000000, newAccounts)) {
                error = "--new-accounts wants accounts an hour from 0 (no limit) to 1000000, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--event-rate") {
            if (!value(v)) return false;
            double n = 0;
            if (!parseSeconds(v, 0, 1000000, n)) {
                error = "--event-rate wants events a second from 0 (no limit) to 1000000, not \"" + v + "\"";
                return false;
            }
            // The burst and the byte limits grow with the rate, in the defaults' proportions.
            const ServerConfig defaults;
            // At --event-rate 100 the scale is 2: the burst goes from 500 to 1000 events, the byte
            // rate from 32768 to 65536 and the byte burst from 262144 to 524288. At 0 all four
            // become 0, and it is the zero rate that means no limit.
            const double scale = n / ServerConfig::kEventsPerSecond;
            o.config.eventBurst = defaults.eventBurst * scale;
            o.config.eventBytesPerSecond = defaults.eventBytesPerSecond * scale;
            o.config.eventByteBurst = defaults.eventByteBurst * scale;
            o.config.eventsPerSecond = n;
        } else if (a == "--busy-write-window") {
            if (!value(v)) return false;
            if (!parseSeconds(v, 0, 50, o.config.busyWriteWindowMs)) {
                error = "--busy-write-window wants milliseconds from 0 (never) to 50, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--threads") {
            if (!value(v)) return false;
            double n = 0;
            if (!parseSeconds(v, 1, 256, n) || n != static_cast<double>(static_cast<int>(n))) {
                error = "--threads wants a whole number from 1 to 256, not \"" + v + "\"";
                return false;
            }
            o.config.threads = static_cast<int>(n);
        } else if (a == "--cluster") {
            if (!value(o.config.cluster)) return false;
            std::string why;
            // Parsed only to report a bad address at once; the result is dropped and the config
            // keeps the text.
            cluster::RedisAddress redis;
            if (!cluster::parseRedisAddress(o.config.cluster, redis, why)) {
                error = "--cluster: " + why;
                return false;
            }
        } else if (a == "--node-address") {
            if (!value(v)) return false;
            std::string host;
            uint16_t port = 0;
            // The parsed parts serve only as a check, since the node is known in the cluster by
            // the text as typed. Port 0 is refused because clients are sent to this very address
            // and could not connect to a port still to be picked.
            if (!parseListen(v, host, port) || port == 0) {
                error = "--node-address wants HOST:PORT with an IP address and a port 1 to 65535, not \"" + v + "\"";
                return false;
            }
            o.config.nodeAddress = v;
        } else if (a == "--cluster-ttl") {
            if (!value(v)) return false;
            double n = 0;
            if (!parseSeconds(v, 1, 600, n) || n != static_cast<double>(static_cast<int>(n))) {
                error = "--cluster-ttl wants whole seconds from 1 to 600, not \"" + v + "\"";
                return false;
            }
            o.config.clusterTtlSeconds = static_cast<int>(n);
        } else if (a == "--cluster-prefix") {
            if (!value(o.config.clusterPrefix)) return false;
        } else if (a == "--cluster-key-file" || a == "--signing-key-file") {
            if (!value(v)) return false;
            std::ifstream in(v);
            std::string key;
            // Only the first line is read, with or without a newline at its end; an empty file
            // fails here. The message names the option and the path, never the file's content.
            if (!in || !std::getline(in, key)) {
                error = "cannot read " + a.substr(2) + " " + v;
                return false;
            }
            (a == "--cluster-key-file" ? o.config.clusterKeyHex : o.config.signingKeyHex) = key;
        } else if (a == "--title") {
            if (!value(o.config.titleId)) return false;
        } else if (a == "--hidden-code") {
            if (!value(o.config.hiddenCode)) return false;
        } else if (a == "--tls-cert" || a == "--tls-key") {
            // Each option fills its own field, and whether both were given is checked after the
            // loop, so either may come first. An empty name is refused because that check takes
            // empty for "not given".
            std::string& file = a == "--tls-cert" ? o.config.tlsCertFile : o.config.tlsKeyFile;
            if (!value(file)) return false;
            if (file.empty()) {
                error = a + " needs a file";
                return false;
            }
        } else if (a == "--insecure-listen") {
            o.insecureListen = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Set even when the records live in a database, as the signing key and the mail outbox still
    // use this folder.
    if (!dataGiven) o.config.dataFolder = defaultServerDataFolder();
    // The keys are secrets: from a file or the environment, never from the command line.
    if (const char* k = std::getenv("LUDO_CLUSTER_KEY"); k && o.config.clusterKeyHex.empty())
        o.config.clusterKeyHex = k;
    // The environment only fills a gap: a key read from a file wins.
    if (const char* k = std::getenv("LUDO_SIGNING_KEY"); k && o.config.signingKeyHex.empty())
        o.config.signingKeyHex = k;
    // Drops trailing white space, such as the carriage return of a file with Windows line ends,
    // which would not count as a hex digit. The cast is needed because isspace is undefined for a
    // negative char.
    while (!o.config.signingKeyHex.empty() && std::isspace(static_cast<unsigned char>(o.config.signingKeyHex.back())))
        o.config.signingKeyHex.pop_back();
    // Must come after the environment is read, since the cluster's key may come from there.
    if (!o.help && !o.config.cluster.empty()) {
        if (o.config.nodeAddress.empty()) {
            error = "--cluster needs --node-address (where clients reach this node)";
            return false;
        }
        if (!cluster::parseClusterKey(o.config.clusterKeyHex)) {
            error = "--cluster needs the cluster's key: 64 hex digits in LUDO_CLUSTER_KEY or --cluster-key-file";
            return false;
        }
    }
    // --new-accounts 10 with --per-address 256 gives 10 * 2 = 20, as the hourly rate and as the
    // burst. Rounding up matters for small products: 1 account at a scale of 1/128 becomes 1, not
    // the 0 that means no limit. A 0 asked for stays 0 at any scale.
    o.config.abuse.newAccountsPerHour = o.config.abuse.newAccountsBurst = std::ceil(newAccounts * newAccountsScale);
    // True when exactly one of the two is given, and the message then names the missing one. Past
    // this point both are set or neither is, so the certificate alone tells whether TLS is on.
    if (o.config.tlsCertFile.empty() != o.config.tlsKeyFile.empty()) {
        error = o.config.tlsCertFile.empty() ? "--tls-key needs --tls-cert (the certificate it belongs to)"
                                             : "--tls-cert needs --tls-key (the certificate's private key)";
        return false;
    }
    const bool tls = !o.config.tlsCertFile.empty();
    // Each listener is checked on its own, as one may be on loopback while the other is not. The
    // WebSocket host counts only when that listener was asked for; the main one below is always
    // open and has no such condition.
    if (!o.help && !tls && !o.insecureListen && o.config.webSocket && !isLoopbackHost(o.config.wsHost)) {
        error = "--ws-listen " + o.config.wsHost +
                " is not a loopback address: without TLS, passwords and tokens would cross the network in the clear "
                "(give --tls-cert and --tls-key, or add --insecure-listen to do it anyway)";
        return false;
    }
    if (!o.help && !tls && !o.insecureListen && !isLoopbackHost(o.config.host)) {
        error = "--listen " + o.config.host +
                " is not a loopback address: without TLS, passwords and tokens would cross the network in the clear "
                "(give --tls-cert and --tls-key, or add --insecure-listen to do it anyway)";
        return false;
    }
    // The options agree with one another, but no address has been bound and no certificate file
    // opened yet, so starting the server can still fail.
    return true;
}

}  // namespace server
