// The local analytics stand-in: JSON lines in the data folder and a trace line per event.
#include "services/analytics/local_analytics.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/device_services.h"
#include "platform/std_compat.h"
#include "services/crash/crash_reporter.h"

namespace services {

// Turns each event into a trace line and, while collection is on and the device has a data folder,
// one JSON object appended to a file there. Dependency checks are answered later through the
// device's queue with a preset status, and obtaining the default connection starts the crash
// reports in the same folder.
LocalAnalytics::LocalAnalytics(platform::Device& device) : device_(device) {}

// The shortest text that reads back as the same double (0.4f widened prints 0.4000000059604645).
static std::string formatNumber(double d) {
    char buf[40];
    const auto r = platform::toChars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

void LocalAnalytics::logEvent(const std::string& name, const std::string& parameter,
                              const platform::AnalyticsValue& value) {
    std::string shown;
    nlohmann::json line{{"event", name}, {"parameter", parameter}};
    if (auto* s = std::get_if<std::string>(&value)) {
        shown = *s;
        line["value"] = *s;
    } else if (auto* i = std::get_if<int64_t>(&value)) {
        shown = std::to_string(*i);
        line["value"] = *i;
    } else {
        // What is neither string nor int64_t has to be a double; std::get throws for any other
        // type.
        const double d = std::get<double>(value);
        shown = formatNumber(d);
        line["value"] = d;
    }
    device_.trace("analytics: " + name + " " + parameter + "=" + shown);
    // Comes after the trace, so switching collection off stops only the file.
    if (!collecting_) return;
    const std::string& folder = device_.services().dataFolder();
    if (folder.empty()) return;
    std::ofstream out(folder + "/analytics.jsonl", std::ios::app);
    // dump() escapes line breaks inside strings, which keeps one event to one line.
    out << line.dump() << '\n';
}

void LocalAnalytics::checkAndFixDependencies(std::function<void(const platform::DependencyStatus&)> done) {
    // Copied now, so a later change of nextStatus does not alter an answer already queued.
    const platform::DependencyStatus st = nextStatus;
    device_.post([done = std::move(done), st] {
        if (done) done(st);
    });
}

void LocalAnalytics::obtainDefaultConnection() { startCrashReports(device_.services().dataFolder()); }

LocalAnalytics& installLocalAnalytics(platform::Device& device) {
    struct Holder {
        std::unique_ptr<LocalAnalytics> a;
    };
    auto& h = device.global<Holder>();
    if (!h.a) h.a = std::make_unique<LocalAnalytics>(device);
    platform::analyticsProvider(device) = h.a.get();
    return *h.a;
}

}  // namespace services
