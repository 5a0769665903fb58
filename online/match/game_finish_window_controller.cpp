// GameFinishWindowController: fills the finish window's rows and prize blocks.
#include "online/match/game_finish_window_controller.h"

#include <algorithm>
#include <string>

#include "online/match/match_coins.h"
#include "online/match/match_dice.h"

// Fills the window shown at the end of a match and fits its card to the rows in use. start hides
// the rows; showWindow then writes the prizes, opens the window and hands out rows from the top
// with one running counter, first to finishers, then to unranked players, then to leavers. The
// final count goes to fitToRows, which moves the contents and resizes the card. While the window
// is open, update refreshes the coins and the dice check in each frame, because both may be
// settled after it opens.
void GameFinishWindowController::describe(platform::ClassBuilder<GameFinishWindowController>& b) {
    b.field("Window", &GameFinishWindowController::Window);
    b.field("AvatarsMain", &GameFinishWindowController::AvatarsMain);
    b.field("AvatarsImage", &GameFinishWindowController::AvatarsImage);
    b.field("Names", &GameFinishWindowController::Names);
    b.field("Backgrounds", &GameFinishWindowController::Backgrounds);
    b.field("PrizeMainObjects", &GameFinishWindowController::PrizeMainObjects);
    b.field("prizeText", &GameFinishWindowController::prizeText);
    b.field("placeIndicators", &GameFinishWindowController::placeIndicators);
    b.field("leftMarks", &GameFinishWindowController::leftMarks);
    b.field("Card", &GameFinishWindowController::Card);
    b.field("Footer", &GameFinishWindowController::Footer);
    b.field("rowPitch", &GameFinishWindowController::rowPitch);
    b.field("diceCheckText", &GameFinishWindowController::diceCheckText);
    b.field("coinsText", &GameFinishWindowController::coinsText);
}

void GameFinishWindowController::start() {
    for (auto* row : AvatarsMain)
        if (row) row->setActive(false);
    if (diceCheckText) diceCheckText->gameObject().setActive(false);
    if (coinsText) coinsText->gameObject().setActive(false);
}

void GameFinishWindowController::update() {
    if (!Window || !Window->activeSelf()) return;
    if (coinsText) {
        const std::string settled = MatchCoins::of(device()).finishText();
        coinsText->text = settled;
        coinsText->gameObject().setActive(!settled.empty());
    }
    if (!diceCheckText) return;
    const MatchDice& dice = MatchDice::of(device());
    // Where the devices draw the dice there is nothing to check, and the label stays hidden as
    // start left it.
    if (!dice.drawnByService()) return;
    const std::string verdict = dice.verdict(device());
    diceCheckText->text = verdict.empty() ? "Checking the dice..." : verdict;
    // The check's result counts once the seed is revealed; until then the colour is the neutral
    // one, whatever check() holds.
    diceCheckText->color = !dice.revealed() ? checkingColor : dice.check().verified ? verifiedColor : faultColor;
    diceCheckText->gameObject().setActive(true);
}

void GameFinishWindowController::showRow(std::size_t row, const PlayerObject& p, const std::string& localId) {
    // Players beyond the last row are dropped. The other lists are each tested against their own
    // size, so a scene may fill them only in part.
    if (row >= AvatarsMain.size()) return;
    if (AvatarsMain[row]) AvatarsMain[row]->setActive(true);
    // Without an avatar the row keeps the picture it already has.
    if (row < AvatarsImage.size() && AvatarsImage[row] && p.avatar) AvatarsImage[row]->picture = p.avatar;
    if (row < Names.size() && Names[row]) Names[row]->text = p.name;
    if (row < Backgrounds.size() && Backgrounds[row]) Backgrounds[row]->setActive(p.id == localId);
}

void GameFinishWindowController::showWindow(const std::vector<std::shared_ptr<PlayerObject>>& finished,
                                            const std::vector<std::shared_ptr<PlayerObject>>& others, int firstPrize,
                                            int secondPrize, const std::string& localId,
                                            const std::vector<std::shared_ptr<PlayerObject>>& leavers) {
    // With no second prize its block goes before the window opens, so it is not seen for a moment.
    if (secondPrize == 0 && PrizeMainObjects.size() > 1 && PrizeMainObjects[1]) PrizeMainObjects[1]->setActive(false);
    if (!prizeText.empty() && prizeText[0]) prizeText[0]->text = std::to_string(firstPrize);
    if (prizeText.size() > 1 && prizeText[1]) prizeText[1]->text = std::to_string(secondPrize);
    if (Window) Window->setActive(true);
    std::size_t row = 0;
    for (const auto& p : finished) showRow(row++, *p, localId);
    for (const auto& p : others) {
        // An unranked player never shows a prize.
        if (row == 1 && PrizeMainObjects.size() > 1 && PrizeMainObjects[1]) PrizeMainObjects[1]->setActive(false);
        showRow(row, *p, localId);
        // A single player left over has a certain place, the one after the finishers, and keeps
        // its indicator. With two finishers and two others, rows 2 and 3 lose theirs, as their
        // order is unknown.
        if (others.size() > 1 && row < placeIndicators.size() && placeIndicators[row])
            placeIndicators[row]->setActive(false);
        ++row;
    }
    for (const auto& p : leavers) {
        if (row == 1 && PrizeMainObjects.size() > 1 && PrizeMainObjects[1]) PrizeMainObjects[1]->setActive(false);
        showRow(row, *p, localId);
        // A leaver loses its place even when it is the only one, unlike a single unranked player
        // above.
        if (row < placeIndicators.size() && placeIndicators[row]) placeIndicators[row]->setActive(false);
        if (row < leftMarks.size() && leftMarks[row]) leftMarks[row]->setActive(true);
        ++row;
    }
    fitToRows(row);
}

void GameFinishWindowController::fitToRows(std::size_t shown) {
    if (!Window || !Card || rowPitch <= 0) return;
    // The min keeps the unsigned subtraction from wrapping: 5 players shown in 4 rows give 0
    // unused rows, not a huge number.
    const std::size_t unused = AvatarsMain.size() - std::min(shown, AvatarsMain.size());
    const float spare =
        static_cast<float>(unused) * rowPitch + (MatchDice::of(device()).drawnByService() ? 0 : checkLine);
    // The shift is worked out against what was already applied, so a repeated call does not add
    // up. With a rowPitch of 100, no check line and two unused rows, spare is 200 and down is 100.
    // A later call with one unused row gives 50 - 100 = -50 and moves things partly back.
    const float down = spare / 2 - fitted_;
    if (down == 0) return;
    fitted_ += down;
    for (platform::SceneObject* child : Window->children()) {
        // The card is resized below, not moved; moving it as well would put it off centre.
        if (child == Card) continue;
        const bool footer = std::find(Footer.begin(), Footer.end(), child) != Footer.end();
        platform::Vec3 at = child->localPosition();
        at.y += footer ? -down : down;
        child->setLocalPosition(at);
    }
    const platform::Vec2 size = Card->size();
    Card->setSize({size.x, size.y - 2 * down});
}

LUDO_REGISTER_SCRIPT(GameFinishWindowController)
