// The game-choice carousel: the strip follows the finger, a long enough drag turns the page, and the
// strip eases onto the page on show.
#include "online/lobby/create_profile.h"

#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace {
// Tied to the factor 3 in update(): 3 * 0.333 is about 1, so the blend reaches its full weight
// just as the ease ends. Change them together.
constexpr float kSnapSeconds = 0.333f;
constexpr float kShownScale = 1.2f, kOtherScale = 0.7f;
// A finger never lands perfectly still: a press that wanders less than this is still a tap.
constexpr float kTapSlop = 10;
}  // namespace

void CreateProfile::describe(platform::ClassBuilder<CreateProfile>& b) {
    b.field("spaceBetweenProfileImages", &CreateProfile::spaceBetweenProfileImages)
        .field("swipeThrustHold", &CreateProfile::swipeThrustHold)
        .field("wide", &CreateProfile::wide)
        .field("screenPosition", &CreateProfile::screenPosition)
        .field("lastScreenPosition", &CreateProfile::lastScreenPosition)
        .field("lerpPage", &CreateProfile::lerpPage)
        .field("lerpTimer", &CreateProfile::lerpTimer)
        .field("mousePositionStartX", &CreateProfile::mousePositionStartX)
        .field("mousePositionEndX", &CreateProfile::mousePositionEndX)
        .field("dragAmount", &CreateProfile::dragAmount)
        .field("pageCount", &CreateProfile::pageCount)
        .field("side", &CreateProfile::side)
        .field("canSwipe", &CreateProfile::canSwipe)
        .field("startWelcomeScreen", &CreateProfile::startWelcomeScreen)
        .field("dragging", &CreateProfile::dragging);
}

// The first card stays where the layout put it and the others line up to its right: a width of 500
// and a gap of 30 give 530, 1060 and so on. Side "right" with pageCount 1 makes shownPage() 0. The
// flag set last lets update() run.
void CreateProfile::start() {
    wide = cartoonWindow ? cartoonWindow->worldRect().w : 0;
    const float step = wide + static_cast<float>(spaceBetweenProfileImages);
    for (std::size_t i = 1; i < introImages.size(); ++i) {
        platform::Vec3 p = introImages[i]->localPosition();
        p.x = step * static_cast<float>(i);
        introImages[i]->setLocalPosition(p);
    }
    side = "right";
    startWelcomeScreen = true;
}

// Climbs from the pressed object through its parents, so a button inside a card counts as the
// carousel. A press that hit no object counts too.
bool CreateProfile::pressBelongsHere() const {
    // A press on a popup's dimmed layer or on another widget is not meant for the cards behind it.
    const platform::ObjectId target = device().input().pointerPressTarget();
    if (target == platform::kNoObject) return true;
    for (const platform::SceneObject* o = device().scenes().findById(target); o; o = o->parent())
        if (o == &gameObject()) return true;
    return false;
}

float CreateProfile::touchZoneTop() const {
    // The middle of the screen, or the top edge of the card on show where the cards reach higher: a
    // swipe on any part of the card turns it.
    const float middle = platform::kCanvasHeight / 2;
    if (!cartoonWindow) return middle;
    const platform::Rect r = cartoonWindow->worldRect();
    // Works out the top of the enlarged card from its centre. For y = 300 and h = 400 the centre
    // is 500 and the top 500 - 240 = 260. The return line turns this into a height above the
    // bottom edge.
    const float cardTop = r.y + r.h / 2 - r.h * kShownScale / 2;
    return std::max(middle, platform::kCanvasHeight - cardTop);
}

void CreateProfile::update() {
    if (!startWelcomeScreen) return;
    const float dt = device().time().deltaTime();
    const platform::Input& input = device().input();

    lerpTimer += dt;
    if (lerpTimer < kSnapSeconds) {
        // Each frame blends from the position already reached, not from the start of the ease, so
        // the strip closes in faster than a linear move. The target is negative because later
        // pages lie to the right: page 2 with a step of 530 rests at -1060.
        screenPosition = lastScreenPosition = std::lerp(lastScreenPosition, 0.0f - lerpPage, 3 * lerpTimer);
    } else if (lerpTimer - dt < kSnapSeconds) {
        // The last step of the ease lands exactly on the page.
        screenPosition = lastScreenPosition = 0.0f - lerpPage;
    }

    const platform::Vec2 at = input.pointerPosition();
    if (input.getPointerDown()) {
        const int screenHeight = static_cast<int>(platform::kCanvasHeight);
        const float aboveBottom = platform::kCanvasHeight - at.y;
        // Pointer y grows downwards, hence the flipped height. Presses in the bottom tenth of the
        // canvas never start a drag.
        if (aboveBottom > static_cast<float>(screenHeight / 10) && aboveBottom < touchZoneTop() && pressBelongsHere()) {
            canSwipe = true;
            mousePositionStartX = mousePositionEndX = at.x;
            dragAmount = 0;
        }
    }
    // The release frame is included so that the finger's last movement still counts.
    if ((input.getPointer() || input.getPointerUp()) && canSwipe) {
        mousePositionEndX = at.x;
        dragAmount = mousePositionEndX - mousePositionStartX;
        screenPosition = lastScreenPosition + dragAmount;
        if (std::fabs(dragAmount) > kTapSlop && !dragging) {
            dragging = true;
            // Locks the choice buttons so that letting go after a drag does not also press a card.
            // At the default threshold of 30, a move of 8 stays a tap, 20 locks the buttons and
            // eases back, and 31 turns the page.
            setChoicesTouchable(false);
        }
    }
    if (canSwipe && std::fabs(dragAmount) > static_cast<float>(swipeThrustHold)) {
        // The page turns while the finger is still down; clearing this limits one press to one
        // page.
        canSwipe = false;
        lastScreenPosition = screenPosition;
        const int last = static_cast<int>(introImages.size()) - 1;
        // A left drag on the last page has nowhere to go, so only the timer restarts and the strip
        // eases back to the unchanged lerpPage.
        if (shownPage() != last || dragAmount > 0)
            completeSwipe();
        else
            lerpTimer = 0;
    }
    // The second condition ends a drag whose release was not reported.
    if (input.getPointerUp() || (!input.getPointer() && canSwipe)) {
        if (canSwipe) {
            // Too short for a swipe: ease back from where the finger left the strip.
            canSwipe = false;
            lastScreenPosition = screenPosition;
            lerpTimer = 0;
        }
        if (dragging) {
            dragging = false;
            setChoicesTouchable(true);
        }
    }
    placeCards(dt);
}

void CreateProfile::completeSwipe() {
    lastScreenPosition = screenPosition;
    lerpTimer = 0;
    // Must be read before side and pageCount change, as it depends on both. From page 0, a left
    // drag gives page 1 as "right" with pageCount 2; a right drag then gives page 0 as "left" with
    // pageCount 0.
    int page = shownPage();
    if (dragAmount > 0) {
        page = std::max(0, page - 1);
        side = "left";
        pageCount = page;
    } else {
        page = std::min(page + 1, static_cast<int>(introImages.size()) - 1);
        side = "right";
        pageCount = page + 1;
    }
    lerpPage = (wide + static_cast<float>(spaceBetweenProfileImages)) * static_cast<float>(page);
}

void CreateProfile::placeCards(float dt) {
    const float step = wide + static_cast<float>(spaceBetweenProfileImages);
    const int shown = shownPage();
    // Each frame covers part of the remaining size difference, a tenth at dt = 0.02. The cap at 1
    // keeps a long frame from overshooting.
    const float ease = std::min(1.0f, 5 * dt);
    for (std::size_t i = 0; i < introImages.size(); ++i) {
        platform::SceneObject* card = introImages[i];
        platform::Vec3 p = card->localPosition();
        p.x = screenPosition + step * static_cast<float>(i);
        card->setLocalPosition(p);
        const float target = static_cast<int>(i) == shown ? kShownScale : kOtherScale;
        platform::Vec3 s = card->localScale();
        s.x += (target - s.x) * ease;
        s.y += (target - s.y) * ease;
        card->setLocalScale(s);
        if (auto* image = card->get<platform::Image>()) image->color.a = 1;
    }
    for (std::size_t i = 0; i < pageMarks.size(); ++i)
        if (pageMarks[i])
            pageMarks[i]->color =
                static_cast<int>(i) == shown ? platform::Color::rgb(0xffc83d) : platform::Color{1, 1, 1, 0.35f};
    // The label is written only when its text differs, and a page without a subtitle leaves the
    // old text.
    if (subtitle && shown >= 0 && shown < static_cast<int>(subtitles.size()) && subtitle->text != subtitles[shown])
        subtitle->text = subtitles[shown];
}

void CreateProfile::setChoicesTouchable(bool on) {
    for (platform::Button* b : {player2, player4, playeroff, playerprivate})
        if (b) b->interactable = on;
    for (platform::Button* b : moreChoices)
        if (b) b->interactable = on;
}

LUDO_REGISTER_SCRIPT(CreateProfile)
