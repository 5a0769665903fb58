// Test fixture: one device that starts the game on a data folder that outlives it, so that a test
// can start the app again and see what the first run left (preferences, secrets, hub records).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/cluster.h"
#include "app/headless/temp_folder.h"
#include "online/lobby/game_manager.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace signin_test {

class Start {
public:
    // withServices false: the device finds no backend, room or social service.
    // prepare: runs on the new device before its start scene loads.
    explicit Start(bool withServices = true, std::function<void(platform::Device&)> prepare = {})
        : withServices_(withServices), prepare_(std::move(prepare)) {
        boot();
    }
    ~Start() { shutDown(); }

    // Ends the run and starts the game again on the same data folder, on the start scene.
    void restart() {
        shutDown();
        boot();
    }

    platform::Device& device() { return *device_; }
    app::headless::Cluster& cluster() { return *cluster_; }
    GameManager& gm() { return GameManager::of(*device_); }
    platform::Prefs& prefs() { return device_->prefs(); }
    const std::string& scene() const { return device_->scenes().activeSceneName(); }

    void load(std::string_view scene) {
        device_->scenes().loadScene(scene);
        cluster_->step();
    }
    void run(double seconds) { cluster_->runSeconds(seconds); }
    platform::SceneObject* find(std::string_view name) { return device_->scenes().findIncludingInactive(name); }
    bool shown(std::string_view name) {
        platform::SceneObject* o = find(name);
        return o && o->activeInHierarchy();
    }
    // A touch on the object, and a few frames for what it starts.
    void press(std::string_view name, double seconds = 0.2) {
        platform::SceneObject* o = find(name);
        ASSERT_TRUE(o) << name;
        ASSERT_TRUE(device_->input().press(*o)) << name;
        run(seconds);
    }
    void type(std::string_view name, const std::string& text) {
        platform::SceneObject* o = find(name);
        ASSERT_TRUE(o && o->get<platform::TextField>()) << name;
        o->get<platform::TextField>()->setText(text);
    }
    std::string text(std::string_view name) {
        platform::SceneObject* o = find(name);
        return o && o->get<platform::Text>() ? o->get<platform::Text>()->text : std::string("<no text>");
    }
    bool traced(std::string_view line) const {
        for (const auto& l : trace_)
            if (l == line) return true;
        return false;
    }
    // Accepts the gate (when shown) and signs in as a guest; ends in the menu.
    void guestToMenu() {
        if (shown("PressToPlay")) press("PressToPlay");
        press("guestLoginButton", 1.5);
    }

    const std::string& dataFolder() const { return folder_.path(); }

private:
    void boot() {
        app::headless::ClusterConfig config;
        config.dataRoot = folder_.path();
        config.onlineServices = withServices_;
        cluster_ = std::make_unique<app::headless::Cluster>(config);
        cluster_->setOutput([this](std::string_view l) { trace_.emplace_back(l); });
        device_ = &cluster_->device("device");
        scope_ = std::make_unique<platform::DeviceScope>(*device_);
        if (prepare_) prepare_(*device_);
        load("LoginSplash");
        run(0.1);
    }
    void shutDown() {
        scope_.reset();
        cluster_.reset();
        device_ = nullptr;
    }

    bool withServices_;
    std::function<void(platform::Device&)> prepare_;
    app::headless::TempFolder folder_{"ludo-signin-"};
    std::unique_ptr<app::headless::Cluster> cluster_;
    platform::Device* device_ = nullptr;
    std::unique_ptr<platform::DeviceScope> scope_;
    std::vector<std::string> trace_;
};

}  // namespace signin_test
