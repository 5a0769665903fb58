// ludo-server's --peer-timeout and --background-timeout: plain decimal seconds in their ranges, and
// every other spelling refused with the value and the range.
#include <gtest/gtest.h>

#include <cmath>

#include "server/server_options.h"

namespace {

TEST(TimeOutOption, OnlyPlainDecimalSecondsInTheirRange) {
    struct Case {
        const char* option;
        const char* value;
        bool ok;
        double seconds;
    };
    for (const auto& c : {
             Case{"--peer-timeout", "5", true, 5},
             Case{"--peer-timeout", "2.5", true, 2.5},
             Case{"--peer-timeout", "60", true, 60},
             Case{"--peer-timeout", "0.5", false, 0},
             Case{"--peer-timeout", " 5", false, 0},
             Case{"--peer-timeout", "5 ", false, 0},
             Case{"--peer-timeout", "+5", false, 0},
             Case{"--peer-timeout", "0x10", false, 0},
             Case{"--peer-timeout", "1e1", false, 0},
             Case{"--peer-timeout", "inf", false, 0},
             Case{"--background-timeout", "0", true, 0},
             Case{"--background-timeout", "-0", false, 0},
             Case{"--background-timeout", "1e-400", false, 0},
             Case{"--background-timeout", "0.000", true, 0},
             Case{"--background-timeout", "3600.1", false, 0},
         }) {
        SCOPED_TRACE(std::string(c.option) + " \"" + c.value + "\"");
        server::ServerOptions o;
        std::string error;
        EXPECT_EQ(server::parseServerOptions({c.option, c.value}, o, error), c.ok) << error;
        if (c.ok) {
            const double got = std::string(c.option) == "--peer-timeout" ? o.config.peerTimeoutSeconds
                                                                         : o.config.defaultBackgroundTimeout;
            EXPECT_EQ(got, c.seconds);
            EXPECT_FALSE(std::signbit(got));
        } else {
            EXPECT_NE(error.find(std::string("\"") + c.value + "\""), std::string::npos) << error;
            EXPECT_NE(error.find(" to "), std::string::npos) << "names the range: " << error;
        }
    }
}

}  // namespace
