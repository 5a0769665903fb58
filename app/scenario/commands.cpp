// The command table and the shared helpers of command handlers.
#include "app/scenario/commands.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "app/headless/cluster.h"
#include "app/scenario/builtin_commands.h"
#include "platform/device.h"
#include "platform/number_text.h"
#include "platform/scene.h"

namespace app::scenario {
namespace {

std::map<std::string, Command, std::less<>>& table() {
    static std::map<std::string, Command, std::less<>> commands;
    return commands;
}

// The built-ins go in first, on first use, so that they are there whatever the order of static
// initialisation and so that a module may still replace one.
std::map<std::string, Command, std::less<>>& commands() {
    static const bool builtins = [] {
        registerBuiltinCommands();
        return true;
    }();
    (void)builtins;
    return table();
}

}  // namespace

void addCommand(std::string name, std::string usage, CommandHandler handler) {
    Command c{name, std::move(usage), std::move(handler)};
    table()[std::move(name)] = std::move(c);
}

const Command* findCommand(std::string_view name) {
    auto& t = commands();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

void Args::expectCount(std::size_t min, std::size_t max) const {
    if (words_.size() < min || words_.size() > max) ctx_.failUsage();
}

int Args::integer(std::size_t i) const {
    const std::string& t = text(i);
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const auto v = words_[i].quoted ? std::nullopt : platform::readWholeNumber(t, lo, hi);
    if (!v) ctx_.fail(platform::wholeNumberError(t, lo, hi));
    return static_cast<int>(*v);
}

double Args::number(std::size_t i) const {
    const std::string& t = text(i);
    constexpr double hi = std::numeric_limits<double>::max();
    const auto v = words_[i].quoted ? std::nullopt : platform::readRealNumber(t, -hi, hi);
    if (!v) ctx_.fail(platform::realNumberError(t, -hi, hi));
    return *v;
}

Context::Context(headless::Cluster& cluster, std::string file, std::string baseFolder)
    : cluster_(cluster), file_(std::move(file)), baseFolder_(std::move(baseFolder)) {}

platform::Device& Context::device() { return cluster_.current(); }

void Context::print(std::string_view line) { cluster_.print(device(), line); }

void Context::fail(const std::string& message) const { throw ScenarioError(message); }

void Context::failUsage() const { fail(command_ ? "usage: " + command_->usage : std::string("wrong arguments")); }

std::string Context::resolvePath(const std::string& path) const {
    std::filesystem::path p(path);
    if (p.is_absolute()) return p.string();
    // Not the data folder (where the device would put a relative path): a scenario run wants its
    // pictures where it was started.
    if (baseFolder_.empty()) return std::filesystem::absolute(p).string();
    return (std::filesystem::path(baseFolder_) / p).string();
}

platform::SceneObject& Context::object(const std::string& name) {
    platform::Device& d = device();
    platform::SceneObject* o = d.scenes().findIncludingInactive(name);
    if (!o) {
        const std::string& scene = d.scenes().activeSceneName();
        fail("no object named \"" + name + "\" in " +
             (scene.empty() ? std::string("the empty scene") : "scene \"" + scene + "\""));
    }
    return *o;
}

}  // namespace app::scenario
