// Shared fixture of the engine tests: a device whose trace is recorded, and a script that records its hooks.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/scene.h"
#include "platform/script.h"

namespace platform::test {

// Every hook and operation appends "<tagName> <what>" to the recorder list of the current rig.
class Recorder : public Script {
    LUDO_SCRIPT(Recorder)
public:
    static void describe(ClassBuilder<Recorder>& b);
    std::string tagName = "r";
    int counter = 0;
    float speed = 0.5f;
    std::string label = "x";
    bool flag = false;
    bool removeSelfInAwake = false;
    bool keepInAwake = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(SceneObject& other) override;
    void onTriggerExit(SceneObject& other) override;

    void Ping();
    void Pong();
    Routine Waits();

    static std::vector<std::string>*& sink();
    static void note(const std::string& s);
    bool recordUpdates = true;
};

struct Rig {
    Device device;
    std::vector<std::string> trace;
    std::vector<std::string> log;
    explicit Rig(DeviceConfig config = {});
    ~Rig();
    std::vector<std::string>& events() { return log; }
    // Steps `frames` frames of `dt` seconds.
    void run(int frames, float dt = 0.1f);
};

}  // namespace platform::test
