// GameFinishWindowController: the finish window: finishers in order, then the unranked players,
// then the players who left (marked as such, without a place).
#pragma once

#include <memory>
#include <vector>

#include "online/lobby/player_object.h"
#include "platform/script.h"
#include "platform/widgets.h"

class GameFinishWindowController : public platform::Script {
    LUDO_SCRIPT(GameFinishWindowController)
public:
    static void describe(platform::ClassBuilder<GameFinishWindowController>& b);

    platform::SceneObject* Window = nullptr;
    std::vector<platform::SceneObject*> AvatarsMain;
    std::vector<platform::Image*> AvatarsImage;
    std::vector<platform::Text*> Names;
    std::vector<platform::SceneObject*> Backgrounds;
    std::vector<platform::SceneObject*> PrizeMainObjects;
    std::vector<platform::Text*> prizeText;
    std::vector<platform::SceneObject*> placeIndicators;
    std::vector<platform::SceneObject*> leftMarks;  // a row's "left" mark, shown instead of a place
    // The window fits its card to the rows it shows: the card shrinks by rowPitch for each unused row
    // and stays centred, the Footer (the buttons under the rows) moving up, the rest down.
    platform::SceneObject* Card = nullptr;
    std::vector<platform::SceneObject*> Footer;
    float rowPitch = 0;
    float checkLine = 0;  // the card also loses the dice check's line where the devices draw the dice
    // Where the service drew the dice: "Checking the dice..." until it reveals its seed, then
    // "Dice verified" or the first throw that does not match.
    platform::Text* diceCheckText = nullptr;
    platform::Color checkingColor, verifiedColor, faultColor;
    // Where the service settles the coins: the prize it paid and the balance ("" hides it).
    platform::Text* coinsText = nullptr;

    void start() override;
    void update() override;
    void showWindow(const std::vector<std::shared_ptr<PlayerObject>>& finished,
                    const std::vector<std::shared_ptr<PlayerObject>>& others, int firstPrize, int secondPrize,
                    const std::string& localId, const std::vector<std::shared_ptr<PlayerObject>>& leavers = {});

private:
    void showRow(std::size_t row, const PlayerObject& p, const std::string& localId);
    void fitToRows(std::size_t shown);

    float fitted_ = 0;  // how far the top part has moved down so far
};
