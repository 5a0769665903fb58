// The device: owner of one app's state, and its frame step in a fixed order.
#include "platform/device.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/audio.h"
#include "platform/detail/scene_impl.h"
#include "platform/detail/scheduler.h"
#include "platform/device_services.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/secrets.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace platform {

namespace {
thread_local Device* tCurrent = nullptr;

// Every live device by serial. Devices are made and ended on their program's threads (tests make
// several), so the table is shared and locked; a lookup is a short scan of a few entries.
struct LiveDevices {
    std::mutex lock;
    std::vector<std::pair<uint64_t, Device*>> live;
    uint64_t last = 0;
};
LiveDevices& liveDevices() {
    static LiveDevices* table = new LiveDevices;  // never destroyed: devices may end during exit
    return *table;
}
uint64_t registerDevice(Device* d) {
    LiveDevices& t = liveDevices();
    std::lock_guard guard(t.lock);
    t.live.emplace_back(++t.last, d);
    return t.last;
}
void unregisterDevice(uint64_t serial) {
    LiveDevices& t = liveDevices();
    std::lock_guard guard(t.lock);
    std::erase_if(t.live, [serial](const auto& e) { return e.first == serial; });
}

// Restores the previous current device, but leaves this one current when there was none, so that
// a lone device stepped by a test or tool stays reachable between frames.
struct StepScope {
    uint64_t previous;
    explicit StepScope(Device* d) : previous(tCurrent ? tCurrent->serial() : 0) { tCurrent = d; }
    ~StepScope() {
        if (previous) tCurrent = Device::bySerial(previous);
    }
};
}  // namespace

struct Device::Impl {
    explicit Impl(Device& d, const DeviceConfig& c)
        : log(d), random(c.seed), services(d), pictures(d), audio(d), input(d), tweens(d), scheduler(d), scenes(d) {}

    Time time;
    Log log;
    RandomSource random;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<SecretStore> secrets;
    DeviceServices services;
    PictureBank pictures;
    Audio audio;
    Input input;
    Tweens tweens;
    Scheduler scheduler;
    SceneManager scenes;

    std::mutex postedLock;
    std::vector<std::function<void()>> posted, draining;
    std::function<void(std::string_view)> sink;
};

Device::Device(DeviceConfig config) : config_(std::move(config)), serial_(registerDevice(this)) {
    if (!config_.dataFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(config_.dataFolder, ec);
    }
    impl_ = std::make_unique<Impl>(*this, config_);
    impl_->random.device_ = this;
    impl_->services.dataFolder_ = config_.dataFolder;
    impl_->services.packageIdentifier_ = config_.packageIdentifier;
    impl_->posted.reserve(16);
    impl_->draining.reserve(16);
}

Device::~Device() {
    Device* previous = tCurrent;
    tCurrent = this;  // destructors of scripts and globals may reach their device
    impl_->scheduler.clear();
    SceneAccess::of(impl_->scenes).destroyAllNow();
    // From here on no object is found: handles and scopes that name this device find nothing.
    unregisterDevice(serial_);
    for (auto it = globalOrder_.rbegin(); it != globalOrder_.rend(); ++it) {
        GlobalSlot& g = globals_[*it];
        g.destroy(g.ptr);
        g.ptr = nullptr;
    }
    globals_.clear();
    globalOrder_.clear();
    impl_.reset();
    tCurrent = previous == this ? nullptr : previous;
}

Device* Device::bySerial(uint64_t serial) {
    if (serial == 0) return nullptr;
    LiveDevices& t = liveDevices();
    std::lock_guard guard(t.lock);
    for (const auto& [s, d] : t.live)
        if (s == serial) return d;
    return nullptr;
}

Device& Device::current() {
    if (!tCurrent) {
        std::fputs("platform: no current device (step a device or open a DeviceScope first)\n", stderr);
        std::abort();
    }
    return *tCurrent;
}

Device* Device::currentOrNull() { return tCurrent; }

std::size_t Device::nextGlobalSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Device::step(float dt) {
    const Time& t = impl_->time;
    if (t.stepsPerFrame <= 0) {
        frame(0);  // paused
    } else {
        // The count is read again each time: a frame may change it.
        for (int k = 0; k < t.stepsPerFrame; ++k) frame(dt);
    }
    for (int k = 0; k < Time::kCatchUpFrames && t.catchingUp; ++k) frame(dt);
}

void Device::frame(float dt) {
    StepScope scope(this);
    Impl& m = *impl_;
    auto& scene = SceneAccess::of(m.scenes);
    m.time.advance(dt);  // 1
    {
        std::lock_guard lock(m.postedLock);  // 2
        m.draining.swap(m.posted);
    }
    for (auto& fn : m.draining) fn();
    m.draining.clear();
    m.input.beginFrame();       // 3
    scene.runStarts();          // 4
    scene.runUpdates();         // 5
    m.scheduler.runRoutines();  // 6
    m.scheduler.runDueCalls();  // 7
    m.tweens.advance(dt);       // 8
    scene.advanceAnimators(dt);
    scene.checkTriggers();  // 9
    m.scenes.endOfFrame();  // 10
}

SceneManager& Device::scenes() { return impl_->scenes; }
Time& Device::time() { return impl_->time; }
Input& Device::input() { return impl_->input; }
Audio& Device::audio() { return impl_->audio; }
Prefs& Device::prefs() {
    // Made on first use so that a damaged file's log line reaches the trace sink set up by then.
    if (!impl_->prefs)
        impl_->prefs = std::make_unique<Prefs>(
            *this, config_.dataFolder.empty() ? std::string() : config_.dataFolder + "/prefs.json");
    return *impl_->prefs;
}
SecretStore& Device::secrets() {
    if (!impl_->secrets) impl_->secrets = std::make_unique<SecretStore>(*this, config_.dataFolder);
    return *impl_->secrets;
}
RandomSource& Device::random() { return impl_->random; }
DeviceServices& Device::services() { return impl_->services; }
Log& Device::log() { return impl_->log; }
PictureBank& Device::pictures() { return impl_->pictures; }
Tweens& Device::tweens() { return impl_->tweens; }
Scheduler& Device::scheduler() { return impl_->scheduler; }

void Device::post(std::function<void()> fn) {
    std::lock_guard lock(impl_->postedLock);
    impl_->posted.push_back(std::move(fn));
}

void Device::setApplicationPaused(bool paused) {
    paused_ = paused;
    StepScope scope(this);
    auto& scripts = SceneAccess::of(impl_->scenes).scripts;
    for (std::size_t i = 0; i < scripts.size(); ++i)
        if (scripts[i]->awoken_ && !scripts[i]->gameObject().destroyed()) scripts[i]->onApplicationPause(paused);
}

void Device::setApplicationFocus(bool focused) {
    StepScope scope(this);
    auto& scripts = SceneAccess::of(impl_->scenes).scripts;
    for (std::size_t i = 0; i < scripts.size(); ++i)
        if (scripts[i]->awoken_ && !scripts[i]->gameObject().destroyed()) scripts[i]->onApplicationFocus(focused);
}

void Device::setTraceSink(std::function<void(std::string_view line)> sink) { impl_->sink = std::move(sink); }

void Device::trace(std::string_view line) {
    if (impl_ && impl_->sink) impl_->sink(line);
}

DeviceScope::DeviceScope(Device& device) : previous_(tCurrent ? tCurrent->serial() : 0) { tCurrent = &device; }
DeviceScope::~DeviceScope() { tCurrent = Device::bySerial(previous_); }

namespace detail {
SceneObject* findLiveObject(uint64_t deviceSerial, ObjectId id) {
    Device* d = Device::bySerial(deviceSerial);
    return d ? d->scenes().findById(id) : nullptr;
}
uint64_t serialOf(const Device& device) { return device.serial(); }
}  // namespace detail

}  // namespace platform
