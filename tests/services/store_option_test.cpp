// ludo-server's --store option: sqlite or a PostgreSQL URL, and a store it cannot reach stops the
// start with a clear error that shows no password.
#include <gtest/gtest.h>

#include "server/server.h"
#include "server/server_options.h"
#include "services/net/asio.h"

namespace {

TEST(StoreOption, SqliteOrAPostgresUrlAndNothingElse) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string store;
    };
    for (const auto& c : {
             Case{{}, true, ""},
             Case{{"--store", "sqlite"}, true, ""},
             Case{{"--store", "postgresql://ludo@db:5432/ludo"}, true, "postgresql://ludo@db:5432/ludo"},
             Case{{"--store", "postgres:///ludo?host=/run/postgresql"}, true, "postgres:///ludo?host=/run/postgresql"},
             Case{{"--store", "mysql://ludo:S3cret-Word@db/ludo"}, false, ""},
             Case{{"--store", ""}, false, ""},
             Case{{"--store"}, false, ""},
         }) {
        SCOPED_TRACE(c.args.empty() ? "no option" : c.args.back());
        server::ServerOptions o;
        std::string error;
        EXPECT_EQ(server::parseServerOptions(c.args, o, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(o.config.store, c.store);
        } else {
            EXPECT_NE(error.find("--store"), std::string::npos) << error;
            EXPECT_EQ(error.find("S3cret"), std::string::npos) << error;
        }
    }
    EXPECT_NE(server::serverUsage().find("postgresql://"), std::string::npos);
}

TEST(StoreOption, AnUnreachableDatabaseStopsTheStartWithoutShowingItsPassword) {
    asio::io_context io(1);
    server::ServerConfig config;
    config.port = 0;
    config.store = "postgresql://ludo:Sekrit-Pa55@127.0.0.1:1/ludo";
    std::string error;
    EXPECT_FALSE(server::Server::create(io, config, error));
    EXPECT_NE(error.find("cannot reach the PostgreSQL database postgresql://ludo:***@127.0.0.1:1/ludo"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("Sekrit"), std::string::npos) << error;
}

}  // namespace
