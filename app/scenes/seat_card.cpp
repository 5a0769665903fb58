// The top bar and the seat card of both tables.
#include "app/scenes/seat_card.h"

#include <cmath>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace app {

// Builds the top bar and the seat card at fixed canvas positions and keeps a card's turn frame in
// step with another object. makeSeatCard works out the positions first, mirrored by the plan's
// left and top flags, then creates the widgets from them and returns both, so a caller can place
// the picture, die, arrow and note without repeating the sums. The name and line texts start empty
// and the frame starts hidden. SeatTurnFrame then takes over the frame: every update copies the
// shown state of `follows` to it, so its two pointers must be set before it can do anything.
TopBar makeTopBar(platform::Device& d, platform::SceneObject* parent, const std::string& backName,
                  platform::Script& target, const std::string& backOp, const std::string& pillName) {
    TopBar bar;
    bar.back =
        &kit::iconButton(d, backName, parent, {90, kTopBarY, 0}, kTopBarButton, "red", "icon_back", target, backOp)
             .gameObject();
    bar.pill = &kit::picture(d, pillName, parent, {540, kTopBarY, 0}, kTopBarPill, art::kPanelDark).gameObject();
    return bar;
}

SeatCard makeSeatCard(platform::Device& d, const SeatCardPlan& plan) {
    const float cx = seatCardX(plan.left);
    const float cy = kSeatCardY[plan.top ? 0 : 1];
    // The picture on the screen's edge, the die toward the middle, the name between them.
    const float outward = plan.left ? -1 : 1;
    // A left card (cx 270) puts the picture at x 92 and the die at 446; a right card (cx 810)
    // mirrors that to 988 and 634.
    SeatCard c;
    c.pictureAt = {cx + outward * kSeatPictureShift, cy, 0};
    c.dieAt = {seatDieX(plan.left), cy, 0};
    c.arrowUp = plan.top;
    c.arrowAt = {c.dieAt.x, plan.top ? cy + 128 : cy - 128, 0};
    // Clear of the name: a top card's note also leans toward the middle of the screen.
    c.noteAt =
        plan.top ? platform::Vec3{c.dieAt.x - outward * 110, cy + 118, 0} : platform::Vec3{c.dieAt.x, cy - 118, 0};
    // The name fills the gap between disc and die: on a left card 354 between centres, less 147
    // for the two halves and 8 to spare, gives a width of 199 centred at 265.
    const float nameX = (c.pictureAt.x + c.dieAt.x) / 2 + outward * 4;
    const float nameW = std::abs(c.dieAt.x - c.pictureAt.x) - (kSeatDisc + kSeatDie) / 2 - 8;

    // The frame is a sibling of the card, made before it and 22 units larger, so 11 units of gold
    // show on each side.
    c.frame = &kit::picture(d, plan.frame, plan.parent, {cx, cy, 0}, {kSeatCard.x + 22, kSeatCard.y + 22},
                            art::kRoundedWhite, palette::kGold)
                   .gameObject();
    c.frame->setActive(false);
    c.card = &kit::picture(d, plan.card, plan.parent, {cx, cy, 0}, kSeatCard, art::kPanelDark).gameObject();
    c.disc = &kit::picture(d, plan.disc, c.card, c.pictureAt, {kSeatDisc, kSeatDisc}, art::kCircle, plan.colour);
    c.name =
        &kit::label(d, plan.name, c.card, {nameX, cy - 24, 0}, {nameW, 56}, "", kSeatNameSize, palette::kTextLight);
    c.name->outlineColor = palette::kPanelDark;
    c.name->oneLine = true;
    c.line = &kit::label(d, plan.line, c.card, {nameX, cy + 34, 0}, {nameW, 46}, "", kSeatLineSize, palette::kGoldLight,
                         false);
    c.line->oneLine = true;
    return c;
}

}  // namespace app

// A null or hidden `follows` turns the frame off. setActive is called only when the state differs,
// not on each frame.
void SeatTurnFrame::update() {
    const bool on = follows && follows->activeInHierarchy();
    if (frame && frame->activeSelf() != on) frame->setActive(on);
}

LUDO_REGISTER_SCRIPT(SeatTurnFrame)
