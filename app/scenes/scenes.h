// Registration of every scene builder of the game with a device.
#pragma once

#include <string>

namespace platform {
class Device;
}

namespace app {

// Registers every scene of the game (and its pictures and sound clips) with the device.
void registerScenes(platform::Device& device);

// Registers the scenes that only the test and scenario programs use ("EngineTest", "ArtGallery");
// the shipped game does not have them.
void registerTestOnlyScenes(platform::Device& device);

// The scene the window opens on.
std::string firstScene();

// One per group of scenes, each defined beside its builders.
void registerOfflineScenes(platform::Device& device);     // "Main_Menu_local", "Ludo_local"
void registerMenuScenes(platform::Device& device);        // "MenuScene"
void registerTestScenes(platform::Device& device);        // "EngineTest": exercises the engine layer
void registerOnlineScenes(platform::Device& device);      // "GameScene"
void registerArtGalleryScene(platform::Device& device);   // "ArtGallery": every shared picture with its name
void registerExtrasScenes(platform::Device& device);      // "Gpgs_scn" (settings) and the extras' test scenes
void registerLoginSplashScene(platform::Device& device);  // "LoginSplash": consent gate and sign-in

}  // namespace app
