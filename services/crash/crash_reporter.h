// The local crash-report stand-in: once started, a fatal signal writes a report with the signal and
// a backtrace to the data folder before the process dies.
#pragma once

#include <string>

namespace services {

// Idempotent; the last folder given wins. An empty folder writes to the working directory.
void startCrashReports(const std::string& dataFolder);

}  // namespace services
