// The crash-report stand-in: once started, a process that dies of a fatal signal leaves a report
// with the signal and a backtrace in the data folder, and still dies of that signal.
#include "services/crash/crash_reporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "app/headless/test_device.h"
#include "platform/device_services.h"
#include "services/analytics/local_analytics.h"

namespace {

std::string readReport(const std::string& folder) {
    std::ifstream in(folder + "/crash-report.txt");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SignalCase {
    int signal;
    const char* header;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.header; }

class CrashReport : public testing::TestWithParam<SignalCase> {
protected:
    // The child is forked from this very point, so it shares the folder made here.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_P(CrashReport, AFatalSignalWritesTheSignalAndABacktrace) {
    const SignalCase c = GetParam();
    app::headless::TestDevice t;
    const std::string folder = t.dataFolder();
    // Started the way the game starts it: through the analytics provider's default connection.
    EXPECT_EXIT(
        {
            services::installLocalAnalytics(t.device()).obtainDefaultConnection();
            std::raise(c.signal);
        },
        testing::KilledBySignal(c.signal), "");
    const std::string report = readReport(folder);
    EXPECT_EQ(report.rfind(c.header, 0), 0u) << report;
    const auto bt = report.find("\nbacktrace:\n");
    ASSERT_NE(bt, std::string::npos) << report;
    EXPECT_GT(report.size(), bt + 13) << "at least one frame";
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReport,
                         testing::Values(SignalCase{SIGSEGV, "fatal signal 11 (SIGSEGV)"},
                                         SignalCase{SIGABRT, "fatal signal 6 (SIGABRT)"},
                                         SignalCase{SIGFPE, "fatal signal 8 (SIGFPE)"},
                                         SignalCase{SIGBUS, "fatal signal 7 (SIGBUS)"},
                                         SignalCase{SIGILL, "fatal signal 4 (SIGILL)"}),
                         [](const testing::TestParamInfo<SignalCase>& i) { return std::to_string(i.param.signal); });

}  // namespace
