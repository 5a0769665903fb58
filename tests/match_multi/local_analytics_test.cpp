// The analytics stand-in: a trace line and a JSON line in the data folder per event, the collection
// switch, the dependency check answered between frames, and the match screen's event on every device.
#include "services/analytics/local_analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless/test_device.h"
#include "platform/device_services.h"
#include "tests/match_multi/match_cluster.h"

namespace {

std::vector<nlohmann::json> jsonLines(const std::string& folder) {
    std::vector<nlohmann::json> out;
    std::ifstream in(folder + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

struct EventCase {
    const char* event;
    const char* parameter;
    platform::AnalyticsValue value;
    const char* traced;
    nlohmann::json stored;
};

// Faults targeted: a value of one kind written as another, a real printed with lost or made-up
// digits (0.4 in single precision must read back exactly), a file rewritten instead of appended.
TEST(LocalAnalytics, EachEventIsTracedAndAppendedAsOneJsonLine) {
    const std::vector<EventCase> cases = {
        {"Player_has_entered_Ludoscreen", "Frost_charges_left", std::string("Enetred"),
         "analytics: Player_has_entered_Ludoscreen Frost_charges_left=Enetred", "Enetred"},
        {"Guest", "Welcome_guest", int64_t{0}, "analytics: Guest Welcome_guest=0", 0},
        {"Big", "n", int64_t{-9007199254740993}, "analytics: Big n=-9007199254740993", int64_t{-9007199254740993}},
        {"Login_as_Gustt", "Player_logged_in", static_cast<double>(0.4f),
         "analytics: Login_as_Gustt Player_logged_in=0.4000000059604645", static_cast<double>(0.4f)},
    };
    app::headless::TestDevice t;
    auto& a = services::installLocalAnalytics(t.device());
    for (const auto& c : cases) a.logEvent(c.event, c.parameter, c.value);
    std::vector<std::string> analytics = t.traceStartingWith("analytics: ");
    ASSERT_EQ(analytics.size(), cases.size());
    const auto lines = jsonLines(t.dataFolder());
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(analytics[i], cases[i].traced);
        EXPECT_EQ(lines[i]["event"], cases[i].event);
        EXPECT_EQ(lines[i]["parameter"], cases[i].parameter);
        EXPECT_EQ(lines[i]["value"], cases[i].stored) << cases[i].event;
    }
}

TEST(LocalAnalytics, CollectionOffKeepsTheTraceButStoresNothing) {
    app::headless::TestDevice t;
    auto& a = services::installLocalAnalytics(t.device());
    a.setAnalyticsCollectionEnabled(false);
    a.logEvent("Guest", "Welcome_guest", int64_t{0});
    EXPECT_TRUE(t.traced("analytics: Guest Welcome_guest=0"));
    EXPECT_TRUE(jsonLines(t.dataFolder()).empty());
    a.setAnalyticsCollectionEnabled(true);
    a.logEvent("Guest", "Welcome_guest", int64_t{1});
    EXPECT_EQ(jsonLines(t.dataFolder()).size(), 1u);
}

TEST(LocalAnalytics, TheDependencyCheckAnswersBetweenFramesWithTheSetStatus) {
    app::headless::TestDevice t;
    auto& a = services::installLocalAnalytics(t.device());
    EXPECT_EQ(&services::installLocalAnalytics(t.device()), &a) << "one stand-in per device";
    a.nextStatus = {false, "UnavailableMissing"};
    bool answered = false;
    platform::DependencyStatus got;
    a.checkAndFixDependencies([&](const platform::DependencyStatus& s) {
        answered = true;
        got = s;
    });
    EXPECT_FALSE(answered) << "never inside the call";
    t.runFrames(1);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(got.available);
    EXPECT_EQ(got.status, "UnavailableMissing");
}

// The match screen reports its entry on every device of the match, into each device's own folder.
TEST(LocalAnalytics, EveryDeviceOfAMatchReportsTheMatchScreen) {
    match_multi::MatchOptions o;
    o.humans = {"A", "B"};
    o.bots = 0;
    o.type = MyGameType::TwoPlayer;
    match_multi::MatchCluster m(o);
    for (platform::Device* d : m.devices) {
        EXPECT_EQ(m.countTraced(d->name(), "analytics: Player_has_entered_Ludoscreen Frost_charges_left=Enetred"), 1)
            << d->name();
        const auto lines = jsonLines(d->services().dataFolder());
        ASSERT_EQ(lines.size(), 1u) << d->name();
        EXPECT_EQ(lines[0]["event"], "Player_has_entered_Ludoscreen");
    }
}

}  // namespace
