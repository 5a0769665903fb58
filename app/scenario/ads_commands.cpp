// The scenario command `ads`: how the ad network stand-in's loads end and how long they take.
#include "app/scenario/commands.h"
#include "services/ad_network/local_ad_network.h"

namespace app::scenario {
namespace {

// Changes how the current device's local ad network answers, one setting for each `ads` line. The
// first word picks the setting; load time and the interstitial cap belong to the whole network,
// while `fill` and `fail` go through a lookup that turns the format name into that format's own
// record. The lookup returns a reference into the network, so writing to it changes the network
// itself, and an unknown name ends the scenario.
services::AdFill& format(Context& ctx, services::LocalAdNetwork& net, const std::string& name) {
    if (name == "banner") return net.banner;
    if (name == "interstitial") return net.interstitial;
    if (name == "rewarded") return net.rewarded;
    ctx.fail("unknown ad format \"" + name + "\" (banner, interstitial, rewarded)");
}

void adsCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 4);
    auto& net = services::installLocalAdNetwork(ctx.device());
    const std::string& verb = args.text(0);
    if (verb == "load-time") {
        args.expectCount(2, 2);
        const double s = args.number(1);
        if (s < 0 || s > 3600) ctx.fail("a load takes 0 to 3600 seconds");
        net.loadSeconds = static_cast<float>(s);
    } else if (verb == "fill") {
        args.expectCount(3, 3);
        const std::string& v = args.text(2);
        // Checked before the record is touched, so a mistyped word leaves the earlier setting in
        // place.
        if (v != "yes" && v != "no") ctx.fail("expected yes or no, got \"" + v + "\"");
        services::AdFill& f = format(ctx, net, args.text(1));
        f.fill = v == "yes";
        // Drops the message an earlier `ads fail` left on this format.
        f.failure.clear();
    } else if (verb == "cap") {
        // ads cap off | ads cap GAMES SECONDS INTERVAL (the interstitials' frequency cap)
        if (args.size() == 2 && args.text(1) == "off") {
            // An empty pair of braces passes a default-constructed cap.
            net.setInterstitialCap({});
            return;
        }
        // `ads cap 5` ends here with the usage, since a lone word other than "off" is no cap.
        args.expectCount(4, 4);
        const double games = args.number(1), seconds = args.number(2), interval = args.number(3);
        if (games < 0 || seconds < 0 || interval < 0) ctx.fail("a frequency cap cannot be negative");
        net.setInterstitialCap({static_cast<int>(games), static_cast<float>(seconds), static_cast<float>(interval)});
    } else if (verb == "fail") {
        args.expectCount(3, 3);
        format(ctx, net, args.text(1)).failure = args.text(2);
    } else {
        ctx.failUsage();
    }
}

const CommandRegistrar registrar{
    "ads",
    "ads fill banner|interstitial|rewarded yes|no | ads fail FORMAT MESSAGE | ads load-time SECONDS | ads cap "
    "off|GAMES SECONDS INTERVAL",
    adsCommand};

}  // namespace
}  // namespace app::scenario
