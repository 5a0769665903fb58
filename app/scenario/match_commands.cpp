// The scenario command `match setup`: seats the named devices and bots in one online match.
#include <limits>
#include <sstream>

#include "app/headless/cluster.h"
#include "app/scenario/commands.h"
#include "app/scenario/match_setup.h"
#include "platform/number_text.h"

namespace app::scenario {
namespace {

// Empty items are dropped, so "A,,B," gives A and B, while spaces stay part of a name. A text of
// commas alone gives an empty list, which setupMatch refuses for want of a device.
std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Options overwrite the defaults of MatchSetup in the order given, so a repeated key keeps its
// last value. Limits that depend on several options, such as the seat count, are left to
// setupMatch.
void matchCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 8);
    if (args.text(0) != "setup") ctx.failUsage();
    MatchSetup s;
    s.players = splitNames(args.text(1));
    for (const auto& n : s.players)
        if (!headless::validDeviceName(n)) ctx.fail("bad device name \"" + n + "\"");
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& w = args.text(i);
        // Only the first '=' splits the word: "bt=a=b" has the value "a=b".
        const auto eq = w.find('=');
        if (eq == std::string::npos) ctx.fail("expected KEY=VALUE, got \"" + w + "\"");
        const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        // Called only by the keys that take a number. Reading within the limits of int keeps the
        // cast from changing the value.
        auto number = [&] {
            constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
            const auto v = platform::readWholeNumber(value, lo, hi);
            if (!v) ctx.fail(key + ": " + platform::wholeNumberError(value, lo, hi));
            return static_cast<int>(*v);
        };
        if (key == "bots") {
            s.bots = number();
        } else if (key == "mode") {
            auto m = myGameModeFromName(value);
            if (!m) ctx.fail("mode must be Classic, Master or Quick");
            s.mode = *m;
        } else if (key == "type") {
            auto t = myGameTypeFromName(value);
            if (!t) ctx.fail("type must be TwoPlayer, FourPlayer or Private");
            s.type = *t;
        } else if (key == "stake") {
            s.stake = number();
        } else if (key == "fp") {
            s.firstPlayer = number();
            // In MatchSetup -1 means a drawn first player, so a draw is had by leaving fp out. The
            // upper bound needs the seat count, which setupMatch works out.
            if (s.firstPlayer < 0) ctx.fail("fp must be a player index from 0");
        } else if (key == "bt") {
            s.botScript = value;
        } else if (key == "dice") {
            if (value != "service" && value != "devices") ctx.fail("dice must be service or devices");
            s.serviceDice = value == "service";
        } else {
            ctx.fail("unknown option \"" + key + "\"");
        }
    }
    // Runs the cluster's frames itself while it waits for the services, so the scenario's clock
    // has moved on when it returns.
    const std::string error = setupMatch(ctx.cluster(), s);
    if (!error.empty()) ctx.fail(error);
}

const CommandRegistrar registrar{
    "match",
    "match setup PLAYERS [bots=N] [mode=Classic|Master|Quick] "
    "[type=TwoPlayer|FourPlayer|Private] [stake=N] [fp=N] [bt=random|SCRIPT] [dice=service|devices]",
    matchCommand};

}  // namespace
}  // namespace app::scenario
