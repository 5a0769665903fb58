// Scenario commands for runs that meet other processes: `pace` (frames against the real clock),
// `until` (frames until a field holds a value, with a bound in real time) and `file` (a value
// handed to or taken from another process through a file).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "app/headless/cluster.h"
#include "app/scenario/commands.h"
#include "app/scenario/field_access.h"
#include "app/scenario/pace.h"
#include "platform/value.h"

namespace app::scenario {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps the frames of one cluster at most `speed` times real time, measured from the last change.
struct Pacer {
    double speed = 0;
    Clock::time_point since = Clock::now();
    double virtualSeconds = 0;

    void frame(float dt) {
        if (speed <= 0) return;
        virtualSeconds += dt;
        const auto due =
            since + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(virtualSeconds / speed));
        if (due > Clock::now()) std::this_thread::sleep_until(due);
    }
};

std::map<const headless::Cluster*, std::weak_ptr<Pacer>>& pacers() {
    static std::map<const headless::Cluster*, std::weak_ptr<Pacer>> m;
    return m;
}

// Runs frames until `done`, for at most `seconds` of real time.
bool runUntil(headless::Cluster& cluster, double seconds, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done()) {
        if (Clock::now() > end) return false;
        cluster.step();
    }
    return true;
}

double boundSeconds(Context& ctx, const Args& args, std::size_t i) {
    const double s = args.number(i);
    if (s <= 0 || s > 3600) ctx.fail("the bound must be from 0 to 3600 seconds of real time");
    return s;
}

void paceCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    if (args.text(0) == "off") {
        setPace(ctx.cluster(), 0);
        return;
    }
    const double speed = args.number(0);
    if (speed <= 0 || speed > 1000) ctx.fail("pace wants a speed above 0 and at most 1000, or off");
    setPace(ctx.cluster(), speed);
}

// until REF VALUE SECONDS: REF prints as VALUE (as inspect prints it) within SECONDS of real time.
void untilCommand(Context& ctx, const Args& args) {
    args.expectCount(3, 3);
    const std::string& reference = args.text(0);
    const std::string& want = args.text(1);
    const bool quoted = args[1].quoted;
    const double seconds = boundSeconds(ctx, args, 2);
    std::string last;
    auto holds = [&] {
        const FieldRef ref = resolveField(ctx, reference);
        last = platform::formatValue(readField(ctx, ref));
        return last == want || (quoted && last == "\"" + want + "\"");
    };
    if (!runUntil(ctx.cluster(), seconds, holds))
        ctx.fail(reference + " was still " + last + ", not " + want + ", after " + args.text(2) + " s");
}

void fileCommand(Context& ctx, const Args& args) {
    if (args.empty()) ctx.failUsage();
    const std::string& verb = args.text(0);
    if (verb == "write") {
        args.expectCount(3, 3);
        const std::filesystem::path path = ctx.resolvePath(args.text(1));
        // Written aside and renamed, so that a reader never sees half of it.
        const std::filesystem::path part = path.string() + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << args.text(2);
            if (!out) ctx.fail("cannot write " + part.string());
        }
        std::error_code ec;
        std::filesystem::rename(part, path, ec);
        if (ec) ctx.fail("cannot write " + path.string() + ": " + ec.message());
        return;
    }
    if (verb == "wait") {
        args.expectCount(3, 3);
        const std::filesystem::path path = ctx.resolvePath(args.text(1));
        const double seconds = boundSeconds(ctx, args, 2);
        std::string text;
        const bool found = runUntil(ctx.cluster(), seconds, [&] {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) return false;
            std::ifstream in(path, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
            return true;
        });
        if (!found) ctx.fail("no file " + args.text(1) + " after " + args.text(2) + " s");
        ctx.print("file " + args.text(1) + ": " + text);
        return;
    }
    ctx.failUsage();
}

const CommandRegistrar paceRegistrar{"pace", "pace SPEED|off", paceCommand};
const CommandRegistrar untilRegistrar{"until", "until CLASS.FIELD VALUE SECONDS", untilCommand};
const CommandRegistrar fileRegistrar{"file", "file write NAME TEXT | file wait NAME SECONDS", fileCommand};

}  // namespace

void setPace(headless::Cluster& cluster, double speed) {
    auto& table = pacers();
    std::shared_ptr<Pacer> pacer = table[&cluster].lock();
    if (!pacer) {
        // The frame hook owns it, so it goes with the cluster.
        pacer = std::make_shared<Pacer>();
        table[&cluster] = pacer;
        cluster.onFrame([pacer](float dt) { pacer->frame(dt); });
    }
    pacer->speed = speed;
    pacer->since = Clock::now();
    pacer->virtualSeconds = 0;
}

}  // namespace app::scenario
