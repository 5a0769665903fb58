// Headless devices on one virtual clock: the fixed frame and the device commands act on.
#include "app/headless/cluster.h"

#include <cmath>

#include "app/headless/software_renderer.h"
#include "platform/device.h"
#include "platform/device_services.h"

namespace app::headless {
namespace {

SessionConfig headlessSession(ClusterConfig config) {
    SessionConfig s;
    s.dataRoot = std::move(config.dataRoot);
    s.seed = config.seed;
    s.server = std::move(config.server);
    s.serverCaFile = std::move(config.serverCaFile);
    s.registerScenes = config.registerScenes;
    s.testScenes = config.testScenes;
    s.onlineServices = config.onlineServices;
    s.standIns = config.standIns;
    s.repeatableAccountIds = true;
    s.serviceDice = config.serviceDice;
    s.prepareDevice = [prepare = std::move(config.prepareDevice)](platform::Device& d) {
        installSoftwareFrameGrabber(d);
        d.services().pinLocalTime(kHeadlessLocalTime);
        if (prepare) prepare(d);
    };
    return s;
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
