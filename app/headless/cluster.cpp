// Headless devices on one virtual clock: the fixed frame and the device commands act on.
#include "app/headless/cluster.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/headless/software_renderer.h"
#include "platform/device.h"
#include "platform/device_services.h"

namespace app::headless {
namespace {

// Screenshots are 1080x1920 unless LUDO_SCREENSHOT_SIZE asks for another size ("540x960"), so that
// the gallery can show a small phone's screen as well.
void screenshotSize(int& width, int& height) {
    width = 1080, height = 1920;
    const char* asked = std::getenv("LUDO_SCREENSHOT_SIZE");
    int w = 0, h = 0;
    char end = 0;
    // The trailing %c catches leftover text: "540x960p" converts three items and is refused. Both
    // sides change together or the default stays.
    if (asked && std::sscanf(asked, "%dx%d%c", &w, &h, &end) == 2 && w >= 90 && h >= 160 && w <= 8192 && h <= 8192)
        width = w, height = h;
}

// Account ids are always repeatable here, whatever the config says.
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
    // The caller's hook runs last, on a device that already has its frame grabber and pinned
    // clock.
    s.prepareDevice = [prepare = std::move(config.prepareDevice)](platform::Device& d) {
        int width = 0, height = 0;
        screenshotSize(width, height);
        installSoftwareFrameGrabber(d, width, height);
        d.services().pinLocalTime(kHeadlessLocalTime);
        if (prepare) prepare(d);
    };
    return s;
}

}  // namespace

// The negated test also turns NaN into 0. Two seconds give 60 frames; 0.01 seconds rounds to none.
int framesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::llround(seconds / kFrameTime));
}

Cluster::Cluster(ClusterConfig config) : session_(headlessSession(std::move(config))) {}

Cluster::~Cluster() = default;

// Remembers its choice: the device set or picked earlier, else the first in the session, else a
// new one named "device". Later devices do not change it.
platform::Device& Cluster::current() {
    if (current_) return *current_;
    if (!session_.devices().empty()) return *(current_ = session_.devices().front());
    return *(current_ = &session_.device("device"));
}

// The count rises after the session has stepped, so code running within the first step still reads
// 0 from frameCount().
void Cluster::step() {
    session_.step(kFrameTime);
    ++frames_;
}

// A count of zero or less steps nothing.
void Cluster::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

}  // namespace app::headless
