// The start-up session: what one run of the game needs — the online services, the devices and the
// local stand-ins of the other outside services — made the same way for the window, the headless
// driver, the scenario runner and the tests.
//
// Contract, for whoever starts a run or writes a test:
//
//   app::SessionConfig config;        // data folder, seed, server address, which scenes
//   app::Session session(config);
//   platform::Device& d = session.device("device");   // fully set up, no scene loaded yet
//   d.scenes().loadScene(app::firstScene());
//   for (;;) session.step(dt);        // services advance, then every device steps
//
// - Every device made through session.device(NAME) has, before the call returns (so before its
//   first scene can start): its data folder and seed; the front end's own set-up
//   (SessionConfig::prepareDevice); the game's scenes, pictures and clips (and the test-only scenes
//   when asked for); its backend, room and chat clients in platform::onlineServices(device); the
//   local stand-ins of app/session/stand_ins.h; then every hook added with onDeviceCreated, in the
//   order added.
// - step(dt) advances the online services by dt (the embedded hub's time-outs and token expiry), runs
//   the frame hooks, then steps every device in creation order.
// - The session owns its devices and services. Its destructor tears the devices down in reverse
//   order of making (every object's destroy step runs, listeners remove themselves), then the
//   services.
// - One thread: a session and its devices are used from the thread that made them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Device;
}
namespace services {
class EmbeddedHub;
}

namespace app {

class OnlineSource;

struct SessionConfig {
    // The folder of the run's data. The device named "device" uses it as its data folder, any other
    // device ROOT/NAME, the embedded hub ROOT/hub. Empty: a fresh temporary folder, removed with
    // the session (runs that repeat, tests).
    std::string dataRoot;
    // Seed of the first device; each later device gets the next number. 0: from the system's entropy.
    uint64_t seed = 1;
    // "HOST:PORT" of a ludo-server whose network clients serve the devices. Empty: the embedded hub
    // (backend on SQLite in the data folder, rooms and chat in-process).
    std::string server;
    // TLS against this CA file (PEM) instead of the system's trusted certificates (tls://HOST:PORT).
    // Empty server or CA file: the data folder's "server" / "serverCaFile" setting, when there is one.
    std::string serverCaFile;
    // Register the game's scenes, pictures and clips on every device (app::registerScenes).
    bool registerScenes = true;
    // Also register the scenes that only tests and scenarios use (app::registerTestOnlyScenes).
    bool testScenes = false;
    // Connect every device to the online services. Off: platform::onlineServices(device) stays empty,
    // which the scripts treat as a failed connection.
    bool onlineServices = true;
    // Install the local stand-ins (app::installStandIns) on every device.
    bool standIns = true;
    // New accounts of the embedded hub get ids from a fixed sequence, so that player order and traces
    // repeat from run to run (headless runs). Off: secure random ids (the window).
    bool repeatableAccountIds = true;
    // Picture downloads answer exactly at the next frame (the main thread waits for the transfer),
    // so that headless traces repeat. Off: the main thread never waits (the window).
    bool repeatableDownloads = true;
    // The room service of the embedded hub (or of the run's own server) draws the dice and checks
    // every throw (the window's runs). Off: each device draws its own throws, as scenarios script
    // them with "random next".
    bool serviceDice = false;
    // The ad network stand-in applies the release's frequency cap to full-screen ads (the window).
    // Off: every ad fills as the stand-in is set (headless runs and tests; a scenario can set a cap).
    bool adFrequencyCap = false;
    // The first time each game is opened, its "how to play" comes up (the window and the browser).
    // Off: scenes go straight into play (headless runs and tests; a scenario can turn it on).
    bool firstTimeHelp = false;
    // The front end's part of making a device (its frame grabber, ...); runs first, with the device
    // current and its trace sink in place.
    std::function<void(platform::Device&)> prepareDevice;
};

class Session {
public:
    // Throws std::runtime_error naming the fix when the data folder or the online services cannot
    // be set up (a server address the build cannot reach, an unusable folder).
    explicit Session(SessionConfig config = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The device of that name, made and set up on first use (see the contract above). A name has
    // letters, digits, '_' and '-' only (it names a folder); anything else throws
    // std::invalid_argument. Throws std::runtime_error when the online services cannot start.
    platform::Device& device(std::string_view name);
    platform::Device* find(std::string_view name) const;
    // Devices in creation order.
    const std::vector<platform::Device*>& devices() const { return order_; }

    // Runs for every device made from now on, after the session's own set-up, and at once for the
    // devices made before (with each one current). Tests and front ends install fakes or further
    // stand-ins here.
    void onDeviceCreated(std::function<void(platform::Device&)> hook);
    // Runs at the start of every step, after the services have advanced, with the frame time.
    void onFrame(std::function<void(float dt)> hook);

    // One frame of `dt` seconds: services, frame hooks, then every device in creation order. A
    // device made during the frame steps from the next one.
    void step(float dt);
    // The device stops stepping for `seconds` of session time, as a phone does in a hiccup, then
    // runs one long frame for the time it missed.
    void freeze(const platform::Device& device, double seconds);

    // Where the devices' trace lines go (default: nowhere). Lines arrive complete, with "[NAME] "
    // before them once the session has more than one device.
    void setOutput(std::function<void(std::string_view line)> output);
    // Writes a line on behalf of `device` through the same path as its trace.
    void print(const platform::Device& device, std::string_view line);

    // The embedded hub serving the devices; made with the first device. Null before that, and when
    // the devices are served by a ludo-server or have no online services.
    services::EmbeddedHub* hub();
    const std::string& dataRoot() const { return dataRoot_; }
    const SessionConfig& config() const { return config_; }

private:
    struct Temp;
    SessionConfig config_;
    std::unique_ptr<Temp> temp_;
    std::string dataRoot_;
    std::unique_ptr<OnlineSource> online_;
    std::vector<std::unique_ptr<platform::Device>> owned_;
    std::vector<platform::Device*> order_;
    std::function<void(std::string_view)> output_;
    std::vector<std::function<void(platform::Device&)>> deviceHooks_;
    std::vector<std::function<void(float)>> frameHooks_;
    struct Frozen {
        double left = 0;    // session seconds until it steps again
        double missed = 0;  // seconds it has not stepped
    };
    std::map<const platform::Device*, Frozen> frozen_;
};

// True when `name` may name a device.
bool validDeviceName(std::string_view name);

}  // namespace app
