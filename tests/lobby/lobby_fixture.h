// A device with a fake backend, its trace recorded, made current for the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/services.h"
#include "tests/lobby/fake_backend.h"

namespace lobby_test {

inline platform::DeviceConfig deviceConfig(std::string name, uint64_t seed, std::string dataFolder = "") {
    platform::DeviceConfig c;
    c.name = std::move(name);
    c.seed = seed;
    c.dataFolder = std::move(dataFolder);
    return c;
}

class LobbyFixture : public ::testing::Test {
protected:
    explicit LobbyFixture(platform::DeviceConfig config = deviceConfig("test", 7))
        : device(std::move(config)), scope(device), backend(device) {
        platform::onlineServices(device).backend = &backend;
        device.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    }

    // Runs one frame, so the backend's answers arrive.
    void deliver() { device.step(1.0f / 30); }

    bool traced(const std::string& line) const {
        for (const auto& t : trace)
            if (t == line) return true;
        return false;
    }

    platform::Device device;
    platform::DeviceScope scope;
    FakeBackend backend;
    std::vector<std::string> trace;
};

}  // namespace lobby_test
