// The menu's game-choice carousel: four swipeable cards, each with the button of one way to play.
#pragma once

namespace platform {
class Device;
class SceneObject;
}  // namespace platform
class InitMenuScript;
class LocalManager;

namespace app {

// Builds "CreateProfile" under `parent`, its cards centred at height `y`, their buttons wired to what
// the menu does for each choice. The four-player card is left out when four-player mode is off.
void buildGameChoiceCarousel(platform::Device& d, platform::SceneObject* parent, float y, InitMenuScript& menu,
                             LocalManager& local);

}  // namespace app
