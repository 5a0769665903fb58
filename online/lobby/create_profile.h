// CreateProfile: the menu's swipeable game-choice carousel (two players, four players, offline, private).
#pragma once

#include <string>
#include <vector>

#include "platform/script.h"

namespace platform {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace platform

class CreateProfile : public platform::Script {
    LUDO_SCRIPT(CreateProfile)
public:
    static void describe(platform::ClassBuilder<CreateProfile>& b);
    void start() override;
    void update() override;

    // The cards, left to right, as children of this object: x is measured from its centre.
    std::vector<platform::SceneObject*> introImages;
    platform::SceneObject* cartoonWindow = nullptr;  // its width is the card width
    int spaceBetweenProfileImages = 30;
    int swipeThrustHold = 30;
    platform::Button* player2 = nullptr;
    std::vector<platform::Button*> moreChoices;  // the buttons of further cards (tables, computer)
    platform::Button* player4 = nullptr;
    platform::Button* playeroff = nullptr;
    platform::Button* playerprivate = nullptr;
    // Optional marks under the strip, one per card; the one of the card on show is lit.
    std::vector<platform::Image*> pageMarks;
    // Optional label that names what the card on show is (one text per card, e.g. "Online").
    platform::Text* subtitle = nullptr;
    std::vector<std::string> subtitles;

    float wide = 0;
    float screenPosition = 0, lastScreenPosition = 0;
    float lerpPage = 0, lerpTimer = 0;
    float mousePositionStartX = 0, mousePositionEndX = 0, dragAmount = 0;
    int pageCount = 1;
    std::string side;
    bool canSwipe = false, startWelcomeScreen = false;
    // The press has moved far enough to be a drag rather than a tap; cleared on release.
    bool dragging = false;

    // The card on show: pageCount - 1 after a left drag ("right"), pageCount after a right one ("left").
    int shownPage() const { return side == "right" ? pageCount - 1 : pageCount; }

private:
    void completeSwipe();
    void setChoicesTouchable(bool on);
    bool pressBelongsHere() const;
    // Height above the bottom edge below which a press may start a drag.
    float touchZoneTop() const;
    void placeCards(float dt);
};
