// The share buttons of the menus and the offline game-over panel.
#include <string>

#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "sharing/test.h"

namespace app::extras {

void addShareButtons(platform::Device& d, platform::SceneObject* parent, float y, bool recommend) {
    // The script sits on a root object so that its waits outlive a panel that hides meanwhile.
    platform::SceneObject* holder = d.scenes().find("Test");
    Test* test = holder ? holder->get<Test>() : nullptr;
    if (!test) test = &kit::object(d, "Test", nullptr, {0, 0, 0}, {0, 0}).add<Test>();
    if (recommend) {
        kit::textButton(d, "ShareText", parent, {540, y, 0}, {520, 150}, "purple", "Tell a friend", *test, "ShareText");
        return;
    }
    kit::textButton(d, "ShareScreenshotWithText", parent, {330, y, 0}, {400, 150}, "purple", "Photo", *test,
                    "ShareScreenshotWithText");
    kit::textButton(d, "ShareScore", parent, {750, y, 0}, {400, 150}, "orange", "Share", *test, "ShareScore");
}

}  // namespace app::extras
