// ludo-server's --busy-write-window: off unless asked, milliseconds from 0 to 50, anything else refused
// with the value and the range.
#include <gtest/gtest.h>

#include "server/server_options.h"

namespace {

TEST(BusyWriteWindowOption, OffByDefaultAndMillisecondsInItsRange) {
    server::ServerOptions defaults;
    std::string error;
    ASSERT_TRUE(server::parseServerOptions({}, defaults, error)) << error;
    EXPECT_EQ(defaults.config.busyWriteWindowMs, 0);
    struct Case {
        const char* value;
        bool ok;
        double ms;
    };
    for (const auto& c : {Case{"2", true, 2}, Case{"0", true, 0}, Case{"0.5", true, 0.5}, Case{"50", true, 50},
                          Case{"51", false, 0}, Case{"-1", false, 0}, Case{"2ms", false, 0}}) {
        SCOPED_TRACE(c.value);
        server::ServerOptions o;
        EXPECT_EQ(server::parseServerOptions({"--busy-write-window", c.value}, o, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(o.config.busyWriteWindowMs, c.ms);
        } else {
            EXPECT_NE(error.find(c.value), std::string::npos) << error;
        }
    }
}

}  // namespace
