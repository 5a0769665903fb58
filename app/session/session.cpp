// The start-up session: device set-up in a fixed order, the online source, stepping and the merged trace.
#include "app/session/session.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "app/headless/temp_folder.h"
#include "app/scenes/help_window.h"
#include "app/scenes/scenes.h"
#include "app/session/online_source.h"
#include "app/session/server_setting.h"
#include "app/session/sign_in_stand_ins.h"
#include "app/session/stand_ins.h"
#include "platform/device.h"

namespace app {

// Gathers one run's data folder, online source and devices behind a single owner. The constructor
// settles the folder first, then the server settings read from it, then the online source; devices
// come later, when device() meets a new name. owned_ holds their lifetimes, while order_ lists the
// same devices as plain pointers for step(), find() and print(). Trace lines pass from a device's
// sink through print() to one shared output.
struct Session::Temp {
    headless::TempFolder folder{"ludo-run-"};
};

// The name becomes a folder under the data root, so dots and slashes are refused: ".." cannot lead
// out of it.
bool validDeviceName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

Session::Session(SessionConfig config) : config_(std::move(config)) {
    if (config_.dataRoot.empty()) {
        temp_ = std::make_unique<Temp>();
        dataRoot_ = temp_->folder.path();
    } else {
        dataRoot_ = config_.dataRoot;
        std::error_code ec;
        std::filesystem::create_directories(dataRoot_, ec);
        if (ec) throw std::runtime_error("cannot make the data folder " + dataRoot_ + ": " + ec.message());
    }
    if (!config_.onlineServices) return;
    if (config_.server.empty() || config_.serverCaFile.empty()) {
        // The command line wins over the settings.
        const ServerSettings settings =
            readServerSettings(dataRoot_, config_.server.empty(), config_.serverCaFile.empty());
        // Each value is filled on its own: with a server given but no CA file, only the CA file
        // comes from the settings.
        if (config_.server.empty()) config_.server = settings.server;
        if (config_.serverCaFile.empty()) config_.serverCaFile = settings.caFile;
    }
    if (config_.server.empty()) {
        online_ = makeEmbeddedSource((std::filesystem::path(dataRoot_) / "hub").string(), config_.repeatableAccountIds,
                                     config_.serviceDice);
    } else {
        std::string error;
        online_ = makeServerSource(config_.server, config_, error);
        if (!online_) throw std::runtime_error(error);
    }
}

Session::~Session() {
    // Later devices may refer to earlier ones (through the services): end them in reverse order,
    // each one current while its objects run their destroy steps. The services go last.
    while (!owned_.empty()) {
        {
            platform::DeviceScope scope(*owned_.back());
            owned_.back().reset();
        }
        owned_.pop_back();
    }
    // Stays filled until every device has ended, so last trace lines in a run of several keep
    // their "[NAME] " prefix.
    order_.clear();
    online_.reset();
}

platform::Device& Session::device(std::string_view name) {
    if (platform::Device* d = find(name)) return *d;
    if (!validDeviceName(name)) throw std::invalid_argument("bad device name \"" + std::string(name) + "\"");
    platform::DeviceConfig cfg;
    cfg.name = std::string(name);
    cfg.dataFolder = name == "device" ? dataRoot_ : (std::filesystem::path(dataRoot_) / name).string();
    // order_ does not hold the new device yet: seed 7 gives 7, 8, 9 in order of making, while 0
    // stays 0 for all.
    cfg.seed = config_.seed == 0 ? 0 : config_.seed + order_.size();
    owned_.push_back(std::make_unique<platform::Device>(std::move(cfg)));
    platform::Device& d = *owned_.back();
    order_.push_back(&d);
    // Set before the set-up steps so that their lines are traced too; the reference holds because
    // owned_ keeps each device on the heap.
    d.setTraceSink([this, &d](std::string_view line) { print(d, line); });
    platform::DeviceScope scope(d);
    if (config_.prepareDevice) config_.prepareDevice(d);
    if (config_.registerScenes) registerScenes(d);
    if (config_.testScenes) registerTestOnlyScenes(d);
    if (online_) online_->connect(d);
    if (config_.standIns) installStandIns(d, config_.adFrequencyCap);
    if (config_.firstTimeHelp) setFirstTimeHelp(d, true);
    // Needs connect() first: without a hub, this looks up the backend client that connecting gave
    // the device.
    if (config_.standIns) installSignInStandIns(d, hub(), config_.repeatableDownloads);
    for (std::size_t i = 0; i < deviceHooks_.size(); ++i) deviceHooks_[i](d);
    return d;
}

platform::Device* Session::find(std::string_view name) const {
    for (platform::Device* d : order_)
        if (d->name() == name) return d;
    return nullptr;
}

void Session::onDeviceCreated(std::function<void(platform::Device&)> hook) {
    for (platform::Device* d : order_) {
        platform::DeviceScope scope(*d);
        hook(*d);
    }
    // Stored last, because the move empties `hook` and the loop still calls it.
    deviceHooks_.push_back(std::move(hook));
}

void Session::onFrame(std::function<void(float dt)> hook) { frameHooks_.push_back(std::move(hook)); }

void Session::step(float dt) {
    if (online_) online_->advance(dt);
    for (std::size_t i = 0; i < frameHooks_.size(); ++i) frameHooks_[i](dt);
    // Index loop: a frame may make a device, which then steps from the next frame.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        platform::Device* d = order_[i];
        if (const auto it = frozen_.find(d); it != frozen_.end()) {
            // Skipped frames add up whole: frozen for 0.3 with dt 0.125, the device skips two
            // frames and on the third steps 0.375.
            it->second.missed += dt;
            it->second.left -= dt;
            // The margin keeps a rounding residue from costing one more frame.
            if (it->second.left > 1e-9) continue;
            const double missed = it->second.missed;
            // Erased before stepping, so a freeze requested during the long frame starts a fresh
            // entry.
            frozen_.erase(it);
            d->step(static_cast<float>(missed));
            continue;
        }
        d->step(dt);
    }
}

void Session::freeze(const platform::Device& device, double seconds) {
    if (seconds <= 0) return;
    Frozen& f = frozen_[&device];
    // Overlapping freezes do not add up: with 2 seconds left, another 1 leaves 2, and the time
    // already missed is kept.
    f.left = std::max(f.left, seconds);
}

void Session::setOutput(std::function<void(std::string_view line)> output) { output_ = std::move(output); }

void Session::print(const platform::Device& device, std::string_view line) {
    if (!output_) return;
    if (order_.size() > 1) {
        std::string prefixed;
        // The 3 covers the two brackets and the space.
        prefixed.reserve(device.name().size() + 3 + line.size());
        prefixed.append("[").append(device.name()).append("] ").append(line);
        output_(prefixed);
    } else {
        output_(line);
    }
}

services::EmbeddedHub* Session::hub() { return online_ ? online_->hub() : nullptr; }

}  // namespace app
