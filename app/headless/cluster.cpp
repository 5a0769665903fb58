// Headless devices on one virtual clock: creation, stepping and the merged trace.
#include "app/headless/cluster.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "app/headless/software_renderer.h"
#include "app/headless/temp_folder.h"
#include "app/scenes/scenes.h"
#include "platform/device.h"

namespace app::headless {
namespace {

std::vector<std::function<void(Cluster&)>>& clusterSetups() {
    static std::vector<std::function<void(Cluster&)>> setups;
    return setups;
}

}  // namespace

bool validDeviceName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

int framesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::llround(seconds / kFrameTime));
}

void addClusterSetup(std::function<void(Cluster&)> setup) { clusterSetups().push_back(std::move(setup)); }

Cluster::Cluster(ClusterConfig config) : config_(std::move(config)) {
    if (config_.dataRoot.empty()) {
        temp_ = std::make_unique<TempFolder>("ludo-run-");
        dataRoot_ = temp_->path();
    } else {
        dataRoot_ = config_.dataRoot;
    }
    for (const auto& setup : clusterSetups()) setup(*this);
}

Cluster::~Cluster() {
    // Later devices may refer to earlier ones (through services): end them in reverse order.
    while (!owned_.empty()) {
        {
            platform::DeviceScope scope(*owned_.back());
            owned_.back().reset();
        }
        owned_.pop_back();
    }
}

platform::Device& Cluster::device(std::string_view name) {
    if (platform::Device* d = find(name)) return *d;
    if (!validDeviceName(name)) throw std::invalid_argument("bad device name \"" + std::string(name) + "\"");
    platform::DeviceConfig cfg;
    cfg.name = std::string(name);
    cfg.dataFolder = name == "device" ? dataRoot_ : (std::filesystem::path(dataRoot_) / name).string();
    cfg.seed = config_.seed == 0 ? 0 : config_.seed + order_.size();
    owned_.push_back(std::make_unique<platform::Device>(std::move(cfg)));
    platform::Device& d = *owned_.back();
    order_.push_back(&d);
    if (!current_) current_ = &d;
    d.setTraceSink([this, &d](std::string_view line) { print(d, line); });
    platform::DeviceScope scope(d);
    installSoftwareFrameGrabber(d);
    if (config_.registerScenes) app::registerScenes(d);
    for (const auto& hook : deviceHooks_) hook(d);
    return d;
}

platform::Device* Cluster::find(std::string_view name) const {
    for (platform::Device* d : order_)
        if (d->name() == name) return d;
    return nullptr;
}

platform::Device& Cluster::current() { return current_ ? *current_ : device("device"); }

void Cluster::setCurrent(platform::Device& device) { current_ = &device; }

void Cluster::step() {
    for (const auto& hook : frameHooks_) hook(kFrameTime);
    // Index loop: a frame may make a device (a hook of the online game), which then steps from the next frame.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) order_[i]->step(kFrameTime);
    ++frames_;
}

void Cluster::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void Cluster::setOutput(std::function<void(std::string_view line)> output) { output_ = std::move(output); }

void Cluster::print(const platform::Device& device, std::string_view line) {
    if (!output_) return;
    if (order_.size() > 1) {
        std::string prefixed;
        prefixed.reserve(device.name().size() + 3 + line.size());
        prefixed.append("[").append(device.name()).append("] ").append(line);
        output_(prefixed);
    } else {
        output_(line);
    }
}

void Cluster::onDeviceCreated(std::function<void(platform::Device&)> hook) {
    for (platform::Device* d : order_) {
        platform::DeviceScope scope(*d);
        hook(*d);
    }
    deviceHooks_.push_back(std::move(hook));
}

void Cluster::onFrame(std::function<void(float dt)> hook) { frameHooks_.push_back(std::move(hook)); }

}  // namespace app::headless
