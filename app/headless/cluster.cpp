// Headless devices on one virtual clock: the fixed frame and the device commands act on.
#include "app/headless/cluster.h"

#include <cmath>

#include "app/headless/software_renderer.h"
#include "platform/device.h"

namespace app::headless {
namespace {

SessionConfig headlessSession(ClusterConfig config) {
    auto prepare = std::move(config.prepareDevice);
    config.prepareDevice = [prepare](platform::Device& d) {
        installSoftwareFrameGrabber(d);
        if (prepare) prepare(d);
    };
    return config;
}

}  // namespace

int framesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::llround(seconds / kFrameTime));
}

Cluster::Cluster(ClusterConfig config) : session_(headlessSession(std::move(config))) {}

Cluster::~Cluster() = default;

platform::Device& Cluster::current() {
    if (current_) return *current_;
    if (!session_.devices().empty()) return *(current_ = session_.devices().front());
    return *(current_ = &session_.device("device"));
}

void Cluster::step() {
    session_.step(kFrameTime);
    ++frames_;
}

void Cluster::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

}  // namespace app::headless
