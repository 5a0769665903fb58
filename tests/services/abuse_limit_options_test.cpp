// ludo-server's --new-accounts and --per-address: the players behind one address share its limits,
// so --per-address scales every per-address share, whichever option comes first.
#include <gtest/gtest.h>

#include "server/server_options.h"

namespace {

TEST(AbuseLimitOptions, PerAddressScalesTheSharesOfAnAddressInEitherOrder) {
    struct Case {
        std::vector<std::string> args;
        double newAccounts;  // an hour, and at once
        std::size_t signIns;
        int wrongPasswords, roomGuesses;  // free per address
    };
    const Case cases[] = {
        {{}, 20, 8, 20, 50},
        {{"--new-accounts", "0"}, 0, 8, 20, 50},
        {{"--per-address", "256"}, 40, 16, 40, 100},
        {{"--per-address", "256", "--new-accounts", "5"}, 10, 16, 40, 100},
        {{"--new-accounts", "5", "--per-address", "256"}, 10, 16, 40, 100},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const auto& a : c.args) all += a + " ";
        SCOPED_TRACE(all);
        server::ServerOptions o;
        std::string error;
        ASSERT_TRUE(server::parseServerOptions(c.args, o, error)) << error;
        EXPECT_EQ(o.config.abuse.newAccountsPerHour, c.newAccounts);
        EXPECT_EQ(o.config.abuse.newAccountsBurst, c.newAccounts);
        EXPECT_EQ(o.config.abuse.signInsPerAddress, c.signIns);
        EXPECT_EQ(o.config.abuse.passwordsPerAddress.freeFailures, c.wrongPasswords);
        EXPECT_EQ(o.config.abuse.roomGuessesPerAddress.freeFailures, c.roomGuesses);
    }
    server::ServerOptions o;
    std::string error;
    EXPECT_FALSE(server::parseServerOptions({"--new-accounts", "-1"}, o, error));
    EXPECT_NE(error.find("\"-1\""), std::string::npos) << error;
}

}  // namespace
