// Shared fixture of the engine tests.
#include "tests/platform/fixture.h"

namespace platform::test {

// Binds these members to string names. The tagName and switch fields are left out, so tests set
// them directly in C++.
void Recorder::describe(ClassBuilder<Recorder>& b) {
    b.field("counter", &Recorder::counter)
        .field("speed", &Recorder::speed)
        .field("label", &Recorder::label)
        .field("flag", &Recorder::flag)
        .op("Ping", &Recorder::Ping)
        .op("Pong", &Recorder::Pong)
        .op("Waits", &Recorder::Waits);
}
LUDO_REGISTER_SCRIPT(Recorder)

std::vector<std::string>*& Recorder::sink() {
    // One slot per thread, returned as a reference to the pointer so that a rig or a test can aim
    // it at its own list.
    static thread_local std::vector<std::string>* s = nullptr;
    return s;
}
void Recorder::note(const std::string& s) {
    // With no sink set, a note is dropped, so hooks may still run after a rig has let go.
    if (sink()) sink()->push_back(s);
}

void Recorder::awake() {
    note(tagName + " awake");
    if (keepInAwake) device().scenes().keepAlive(gameObject());
    if (removeSelfInAwake) device().scenes().destroy(gameObject());
}
void Recorder::start() { note(tagName + " start"); }
void Recorder::update() {
    if (recordUpdates) note(tagName + " update");
}
void Recorder::onDestroy() { note(tagName + " destroy"); }
void Recorder::onTriggerEnter(SceneObject& other) { note(tagName + " enter " + other.name()); }
void Recorder::onTriggerExit(SceneObject& other) { note(tagName + " exit " + other.name()); }
void Recorder::Ping() {
    ++counter;
    note(tagName + " Ping");
}
void Recorder::Pong() { note(tagName + " Pong"); }
Routine Recorder::Waits() {
    note(tagName + " waits");
    co_await WaitSeconds{0.5f};
    note(tagName + " waited");
}

Rig::Rig(DeviceConfig config) : device(std::move(config)) {
    Recorder::sink() = &log;
    device.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
}
// Members die in reverse order, so log goes before device. Emptying the sink first keeps destroy
// hooks run by the device's teardown from writing into a dead list.
Rig::~Rig() { Recorder::sink() = nullptr; }

void Rig::run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) device.step(dt);
}

}  // namespace platform::test
