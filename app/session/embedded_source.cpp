// The embedded hub as a session's online source: one hub for every device of the run.
#include <cstdint>
#include <stdexcept>

#include "app/session/online_source.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "services/hub/embedded_hub.h"

namespace app {

// Account ids decide the player order and show in the trace: a fixed sequence (splitmix64) keeps
// headless runs and their failures repeatable.
std::function<std::string()> repeatableAccountIds() { return repeatableHex(0, 1, false); }

namespace {

// The next value of a splitmix64 sequence.
uint64_t splitmix(uint64_t& n) {
    uint64_t z = (n += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::function<std::string()> repeatableHex(uint64_t start, int words, bool lowerCase) {
    return [n = start, words, lowerCase]() mutable {
        const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
        std::string out;
        for (int w = 0; w < words; ++w) {
            uint64_t z = splitmix(n);
            std::string word(16, '0');
            for (int i = 15; i >= 0; --i, z >>= 4) word[i] = digits[z & 15];
            out += word;
        }
        return out;
    };
}

namespace {

class EmbeddedSource : public OnlineSource {
public:
    EmbeddedSource(std::string dataFolder, bool repeatable, bool serviceDice)
        : folder_(std::move(dataFolder)), repeatable_(repeatable), serviceDice_(serviceDice) {}

    void connect(platform::Device& device) override {
        if (!hub_) start(device);
        hub_->connectDevice(device);
    }
    void advance(double seconds) override {
        if (hub_) hub_->advance(seconds);
    }
    services::EmbeddedHub* hub() override { return hub_.get(); }

private:
    // The hub serves the title of the first device's release settings.
    void start(platform::Device& first) {
        services::HubConfig config;
        config.dataFolder = folder_;
        platform::DeviceScope scope(first);
        config.titleId = StaticStrings::PlayFabTitleID();
        config.coins.hiddenCode = StaticStrings::addCoinsHackString();
        if (repeatable_) {
            config.newAccountId = repeatableAccountIds();
            // The service's dice of a headless run are as repeatable as its devices' own.
            config.secretSeed = repeatableHex(0x5EED, 4, true);
        }
        config.drawDice = serviceDice_;
        std::string error;
        hub_ = services::EmbeddedHub::create(config, error);
        if (!hub_) throw std::runtime_error("the embedded services could not start: " + error);
    }

    std::string folder_;
    bool repeatable_;
    bool serviceDice_;
    std::unique_ptr<services::EmbeddedHub> hub_;
};

}  // namespace

std::unique_ptr<OnlineSource> makeEmbeddedSource(std::string dataFolder, bool repeatableAccountIds, bool serviceDice) {
    return std::make_unique<EmbeddedSource>(std::move(dataFolder), repeatableAccountIds, serviceDice);
}

}  // namespace app
