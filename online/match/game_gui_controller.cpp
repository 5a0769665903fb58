// GameGUIController: match start, seats, readiness, turns, countdowns, indicators and departures.
#include "online/match/game_gui_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "analytics/static_game_variables_controller.h"
#include "online/lobby/built_in_avatars.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/i_mini_game.h"
#include "online/lobby/record_arithmetic.h"
#include "online/lobby/static_strings.h"
#include "online/match/game_dice_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/match_dice.h"
#include "online/match/match_rejoin.h"
#include "online/match/match_rules.h"
#include "online/match/match_support.h"
#include "online/match/photon_chat_listener2.h"
#include "online/match/player_avatar_controller.h"
#include "online/match/protocol/event_codes.h"
#include "online/match/protocol/fair_dice_messages.h"
#include "online/match/replay/match_recorder.h"
#include "online/match/replay/match_replay.h"
#include "online/match/update_player_timer.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "settings/main_control.h"

namespace {
// Conducts a match on one device: start builds the players in an order that is equal on every
// device, seats them and waits until enough are ready, then SetTurn opens the first turn. Local
// and bot turns end in SendFinishTurn; a remote player's end arrives in OnEvent, waits in the
// board's queue and comes back through applyEvent. Each way uses setCurrentPlayerIndex to find the
// next active player. After a rejoin, update first feeds the held events to the board while
// rebuilding_ is set, then finishRebuild returns to live play. FinishWindowActive stops further
// turns.
struct GuiStatics {
    bool stopBlink = false;
};
}  // namespace

// A throw sets this flag and SetTurn clears it; while it is set, update hides the indicators in
// each frame.
bool& GameGUIController::stopBlink() { return platform::Device::current().global<GuiStatics>().stopBlink; }

void GameGUIController::describe(platform::ClassBuilder<GameGUIController>& b) {
    b.field("playerObjects", &GameGUIController::playerObjects);
    b.field("PlayersIDs", &GameGUIController::PlayersIDs);
    b.field("names", &GameGUIController::names);
    b.field("avatars", &GameGUIController::avatars);
    b.field("myId", &GameGUIController::myId);
    b.field("myIndex", &GameGUIController::myIndex);
    b.field("currentPlayerIndex", &GameGUIController::currentPlayerIndex);
    b.field("CurrentPlayerID", &GameGUIController::CurrentPlayerID);
    b.field("ActivePlayersInRoom", &GameGUIController::ActivePlayersInRoom);
    b.field("requiredToStart", &GameGUIController::requiredToStart);
    b.field("AllPlayersReady", &GameGUIController::AllPlayersReady);
    b.field("playersFinished", &GameGUIController::playersFinished);
    b.field("iFinished", &GameGUIController::iFinished);
    b.field("FinishWindowActive", &GameGUIController::FinishWindowActive);
    b.field("firstPlacePrize", &GameGUIController::firstPlacePrize);
    b.field("secondPlacePrize", &GameGUIController::secondPlacePrize);
    b.field("SecondPlayerOnDiagonal", &GameGUIController::SecondPlayerOnDiagonal);
    b.field("colorRed", &GameGUIController::colorRed);
    b.field("colorBlue", &GameGUIController::colorBlue);
    b.field("colorYellow", &GameGUIController::colorYellow);
    b.field("colorGreen", &GameGUIController::colorGreen);
    b.field("ludoBoard", &GameGUIController::ludoBoard);
    b.field("diceBackgrounds", &GameGUIController::diceBackgrounds);
    b.field("playersPawnsColors", &GameGUIController::playersPawnsColors);
    b.field("playersPawnsMultiple", &GameGUIController::playersPawnsMultiple);
    b.field("Players", &GameGUIController::Players);
    b.field("ActivePlayers", &GameGUIController::ActivePlayers);
    b.field("PlayersTimers", &GameGUIController::PlayersTimers);
    b.field("PlayersDices", &GameGUIController::PlayersDices);
    b.field("PlayersPawns", &GameGUIController::PlayersPawns);
    b.field("HomeLockObjects", &GameGUIController::HomeLockObjects);
    b.field("PlayersChatBubbles", &GameGUIController::PlayersChatBubbles);
    b.field("PlayersChatBubblesText", &GameGUIController::PlayersChatBubblesText);
    b.field("PlayersChatBubblesImage", &GameGUIController::PlayersChatBubblesImage);
    b.field("PlayersAvatarsButton", &GameGUIController::PlayersAvatarsButton);
    b.field("triYel", &GameGUIController::triYel);
    b.field("triGreen", &GameGUIController::triGreen);
    b.field("triBlue", &GameGUIController::triBlue);
    b.field("triRed", &GameGUIController::triRed);
    b.field("myTurnSource", &GameGUIController::myTurnSource);
    b.field("oppoTurnSource", &GameGUIController::oppoTurnSource);
    b.field("emojiSprites", &GameGUIController::emojiSprites);
    b.field("mc", &GameGUIController::mc).optional();
    b.field("firstPrizeObject", &GameGUIController::firstPrizeObject);
    b.field("SecondPrizeObject", &GameGUIController::SecondPrizeObject);
    b.field("firstPrizeText", &GameGUIController::firstPrizeText);
    b.field("secondPrizeText", &GameGUIController::secondPrizeText);
    b.field("WinSound", &GameGUIController::WinSound);
    b.field("GameFinishWindow", &GameGUIController::GameFinishWindow);
    b.field("TIPButtonObject", &GameGUIController::TIPButtonObject);
    b.field("TIPObject", &GameGUIController::TIPObject);
    b.field("addedFriendWindow", &GameGUIController::addedFriendWindow);
    b.field("invitiationDialog", &GameGUIController::invitiationDialog);
    b.staticField("stopBlink", &GameGUIController::stopBlink);
    b.op("SetTurn", &GameGUIController::SetTurn);
    b.op("SendFinishTurn", &GameGUIController::SendFinishTurn);
    // Started by name with invokeRepeating, as are the four Start operations below; a changed
    // string here must be changed at those calls too.
    b.op("waitForPlayersToStart", &GameGUIController::waitForPlayersToStart);
    b.op("StartYel", &GameGUIController::StartYel);
    b.op("StartGreen", &GameGUIController::StartGreen);
    b.op("StartBlue", &GameGUIController::StartBlue);
    b.op("StartRed", &GameGUIController::StartRed);
    b.op("StopTimers", &GameGUIController::StopTimers);
    b.op("LeaveGame", &GameGUIController::LeaveGameFromMatch);
    b.op("LeaveGameFromFinishWindow", &GameGUIController::LeaveGameFromFinishWindow);
    b.op("WatchAgain", &GameGUIController::WatchAgain);
    b.op("TIPButton", &GameGUIController::TIPButton);
    b.op("AddFriendButtonClick", &GameGUIController::AddFriendButtonClick);
    b.op("FacebookShare", &GameGUIController::FacebookShare);
    b.op("ShowHideChatWindow", &GameGUIController::ShowHideChatWindow);
}

void GameGUIController::awake() {
    // The owner is set before listening starts, so that an event delivered at once already finds
    // it.
    listener_.owner = this;
    subscription_.listen(device(), listener_);
}

void GameGUIController::onDestroy() {
    subscription_.stop();
    // The flag belongs to the device's time, not to this scene, and would otherwise stay on after
    // the scene is gone.
    if (rebuilding_) device().time().catchingUp = false;  // left while catching up
}

UpdatePlayerTimer* GameGUIController::timerOf(const PlayerObject& p) const {
    return p.timer ? p.timer->get<UpdatePlayerTimer>() : nullptr;
}

PlayerAvatarController* GameGUIController::panelOf(const PlayerObject& p) const {
    return p.AvatarObject ? p.AvatarObject->get<PlayerAvatarController>() : nullptr;
}

// The avatar panel decides where there is one; the player's own isActive is used just for a seat
// without a panel. An index outside the list counts as not active.
bool GameGUIController::isActive(int index) const {
    if (index < 0 || index >= static_cast<int>(playerObjects.size())) return false;
    const PlayerAvatarController* panel = panelOf(*playerObjects[index]);
    return panel ? panel->Active : playerObjects[index]->isActive;
}

void GameGUIController::start() {
    auto& gm = GameManager::of(device());
    // A replay plays a kept match: nobody is charged or counted, and its own player is the kept one.
    const bool replay = MatchReplay::playing(device());
    if (auto* c = device().scenes().find("StaticGameVariablesContainer"))
        if (auto* s = c->get<StaticGameVariablesController>(); s && !replay) s->EnteredMainScreen("Enetred");
    mc = MainControl::instsnce();
    // A private match can begin with two players ready. setPlayerDisconnected lowers this number
    // for each departure.
    requiredToStart = gm.type == MyGameType::Private ? 2 : gm.requiredPlayers;
    // A seat taken back: the match began long ago (seed, readiness and stake are in the past), and
    // the match so far is played again from the service's log before the live match goes on.
    rebuilding_ = MatchRejoin::of(device()).holding();
    // Where the service draws the throws, this device's seed goes into them before anyone is ready.
    MatchDice& dice = MatchDice::of(device());
    dice.beginMatch(device());
    // A player away from its match (a call, the app killed) keeps its seat for the long time-out:
    // its turns pass after a countdown meanwhile, and it can sign in again and take the seat back.
    // The short one is for the waiting room, where a phone put away must not hold up the matching.
    if (platform::RoomClient* rooms = platform::onlineServices(device()).rooms; rooms && !gm.offlineMode)
        rooms->setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong());
    if (!rebuilding_) {
        if (dice.drawnByService()) match::send(device(), protocol::DiceSeed{dice.ownSeed()});
        match::send(device(), protocol::ReadyToPlay{});
        // The stake is the service's to charge when the match starts (the balance follows its answer).
        if (!replay)
            gm.myPlayerData.UpdateUserData(
                {{MyPlayerData::GamesPlayedKey,
                  std::to_string(lobby::recordSum(gm.myPlayerData.GetPlayedGamesCount(), 1))}});
    } else {
        device().time().catchingUp = true;
        rebuildFrom_ = device().time().frameCount();
        device().log().info("Playing the match so far again");
    }
    currentPlayerIndex = 0;
    if (auto* c = device().scenes().find("StaticGameVariablesContainer"))
        if (auto* s = c->get<StaticGameVariablesController>()) emojiSprites = s->emoji;
    if (auto* backend = platform::onlineServices(device()).backend) myId = backend->playFabId();
    // The kept player's id has to be in place before buildPlayers and assignSeats, which use it to
    // find the local player.
    if (replay) myId = MatchReplay::of(device()).record().localId;
    // The order matters: buildPlayers settles the player indexes, assignSeats finds myIndex among
    // them, and colourBoard chooses its colours by myIndex.
    buildPlayers();
    assignSeats();
    colourBoard();
    // A first player outside the list is pulled into it: index 3 with two players becomes 1. With
    // no players the upper bound is held at 0, since clamp needs bounds in order.
    currentPlayerIndex = std::clamp(gm.firstPlayerInGame, 0, std::max(0, static_cast<int>(playerObjects.size()) - 1));
    gm.currentPlayer = playerObjects.empty() ? nullptr : playerObjects[currentPlayerIndex];
    gm.playerObjects = playerObjects;
    if (!replay && !rebuilding_) {
        // The service referees the match by the same rules: it hears which match this device plays.
        protocol::MatchTerms terms{static_cast<int>(gm.mode), SecondPlayerOnDiagonal, {}};
        for (const auto& p : playerObjects) terms.ids.push_back(p->id);
        // Seconds become whole milliseconds by rounding, so 12.5 is sent as 12500 and a small
        // float error does not cost a millisecond.
        terms.turnMilliseconds = static_cast<int>(std::lround(gm.playerTime * 1000.0f));
        match::send(device(), terms);
    }
    // A match taken back is kept too: what the log holds of it goes in as the scene plays it.
    if (!replay) MatchRecorder::of(device()).begin(device(), *this, rebuilding_);
    const online::Prizes prizes = online::prizesFor(static_cast<int>(playerObjects.size()), gm.payoutCoins);
    firstPlacePrize = prizes.first;
    secondPlacePrize = prizes.second;
    if (firstPrizeText) firstPrizeText->text = std::to_string(firstPlacePrize);
    if (secondPrizeText) secondPrizeText->text = std::to_string(secondPlacePrize);
    if (secondPlacePrize == 0 && SecondPrizeObject) {
        SecondPrizeObject->setActive(false);
        // The one prize takes the middle of the bar.
        if (prizeDivider) prizeDivider->setActive(false);
        if (firstPrizeObject && firstPrizeObject->parent())
            firstPrizeObject->setPosition(firstPrizeObject->parent()->position());
    }
    // The rule and the lock pictures take the same value, so the board never shows a lock that the
    // rules ignore: each mode but Classic asks for a capture before a pawn may enter home.
    const bool lock = gm.mode != MyGameMode::Classic;
    gm.needToKillOpponentToEnterHome = lock;
    for (auto& p : playerObjects)
        if (p->homeLockObjects) p->homeLockObjects->setActive(lock);
    // Readiness: bots are ready at once; a human who already left counts as ready and as gone.
    std::vector<std::string> inRoom;
    // The room lists its players under their ids, which is why these names are compared with
    // PlayerObject ids below.
    if (platform::RoomClient* rooms = subscription_.client())
        if (const auto* room = rooms->currentRoom())
            for (const auto& rp : room->players) inRoom.push_back(rp.name);
    if (rebuilding_) {
        // Everyone was ready long ago; departures come in their place in the log.
        gm.readyPlayersCount = requiredToStart;
        // Polled instead of calling SetTurn here, so the first turn begins after start has
        // returned and the board has had time to start as well.
        invokeRepeating("waitForPlayersToStart", 0.1f, 0.1f);
        return;
    }
    if (!replay) rememberMatch();
    for (const auto& p : playerObjects)
        if (p->isBot) ++gm.readyPlayersCount;
    for (int i = 0; i < static_cast<int>(playerObjects.size()); ++i) {
        const PlayerObject& p = *playerObjects[i];
        if (p.isBot || std::find(inRoom.begin(), inRoom.end(), p.id) != inRoom.end()) continue;
        ++gm.readyPlayersCount;
        device().log().info("Ready players: " + std::to_string(gm.readyPlayersCount));
        setPlayerDisconnected(i);
    }
    // The departures found above may already leave too few players, so this is asked before any
    // waiting begins.
    CheckPlayersIfShouldFinishGame();
    invokeRepeating("waitForPlayersToStart", 0.1f, 0.1f);
}

void GameGUIController::colourBoard() {
    // One colouring supplies both the board's angle and the four seat colours; taking them from
    // different rows would leave pawns that do not match the fields under them.
    const online::BoardColouring c = online::boardColouring(
        online::colouringRowFor(myIndex, static_cast<int>(playerObjects.size()), SecondPlayerOnDiagonal));
    if (ludoBoard) ludoBoard->setRotation(c.angle);
    auto colour = [&](online::SeatColour s) {
        switch (s) {
            case online::SeatColour::Red:
                return colorRed;
            case online::SeatColour::Blue:
                return colorBlue;
            case online::SeatColour::Yellow:
                return colorYellow;
            default:
                return colorGreen;
        }
    };
    for (int s = 0; s < 4; ++s) {
        const platform::Color col = colour(c.seat[s]);
        if (s < static_cast<int>(diceBackgrounds.size()) && diceBackgrounds[s]) diceBackgrounds[s]->color = col;
        if (s < static_cast<int>(seatDiscs.size()) && seatDiscs[s]) seatDiscs[s]->color = col;
        for (auto* list : {&playersPawnsColors, &playersPawnsMultiple})
            if (s < static_cast<int>(list->size()))
                for (platform::Image* img : (*list)[s])
                    if (img) img->color = col;
    }
}

void GameGUIController::buildPlayers() {
    auto& gm = GameManager::of(device());
    // The local player goes first here whatever its final index; the sort below gives the order
    // that counts.
    PlayersIDs = {myId};
    names = {gm.nameMy};
    avatars = {gm.avatarMy};
    for (int s = 0; s < GameManager::opponentSlots; ++s) {
        // An empty id marks an unused slot. Skipping it for all three lists keeps id, name and
        // avatar at the same position.
        if (gm.opponentsIDs[s].empty()) continue;
        PlayersIDs.push_back(gm.opponentsIDs[s]);
        names.push_back(gm.opponentsNames[s]);
        avatars.push_back(gm.opponentsAvatars[s]);
    }
    // A player without a picture of its own shows the same built-in face on every device and in
    // the results, chosen by its id.
    for (std::size_t i = 0; i < PlayersIDs.size(); ++i)
        if (!avatars[i] && lobby::builtInAvatarCount() > 0)
            avatars[i] = lobby::builtInAvatar(online::stableAvatarIndex(PlayersIDs[i], lobby::builtInAvatarCount()));
    // Player objects are made in local order and then sorted by id. With ids b (local), a and c,
    // the indexes become a 0, b 1 and c 2, and the device of c arrives at the same numbers. Turn
    // messages carry these indexes, so the sort must give one result everywhere.
    playerObjects.clear();
    for (std::size_t i = 0; i < PlayersIDs.size(); ++i)
        playerObjects.push_back(PlayerObject::create(names[i], PlayersIDs[i], avatars[i]));
    // Neighbour swaps, as every device does them, so the player indexes agree everywhere.
    for (std::size_t pass = 0; pass + 1 < playerObjects.size(); ++pass)
        for (std::size_t i = 0; i + 1 < playerObjects.size() - pass; ++i)
            if (playerObjects[i]->id.compare(playerObjects[i + 1]->id) > 0)
                std::swap(playerObjects[i], playerObjects[i + 1]);
    for (auto& p : playerObjects) device().log().info(p->id);
    ActivePlayersInRoom = static_cast<int>(playerObjects.size());
}

void GameGUIController::assignSeats() {
    auto& gm = GameManager::of(device());
    const int n = static_cast<int>(playerObjects.size());
    // Index 0 stands when myId is not among the players.
    myIndex = 0;
    for (int i = 0; i < n; ++i)
        if (playerObjects[i]->id == myId) myIndex = i;
    gm.myPlayerIndex = myIndex;
    seats_.clear();
    // seats_ is indexed by player, not by seat: seats_[i] tells where player i sits on this
    // device. Turn logic uses player indexes, while scene lists use seats.
    for (int i = 0; i < n; ++i) seats_.push_back(online::seatOfPlayer(i, myIndex, n, SecondPlayerOnDiagonal));
    const std::vector<int> order = online::seatAssignmentOrder(n, myIndex);
    ActivePlayers.clear();
    for (int k = 0; k < n; ++k)
        if (const int s = seats_[order[k]]; s < static_cast<int>(Players.size())) ActivePlayers.push_back(Players[s]);
    // A match of two leaves two seats empty; their panels, pawns and dice are hidden so that they
    // cannot be taken for players.
    if (n == 2)
        for (int s = 0; s < 4; ++s) {
            if (std::find(seats_.begin(), seats_.end(), s) != seats_.end()) continue;
            if (s < static_cast<int>(Players.size()) && Players[s]) Players[s]->setActive(false);
            if (s < static_cast<int>(PlayersPawns.size()))
                for (auto* pawn : PlayersPawns[s])
                    if (pawn) pawn->setActive(false);
            if (s < static_cast<int>(PlayersDices.size()) && PlayersDices[s]) PlayersDices[s]->setActive(false);
        }
    for (int k = 0; k < n; ++k) {
        const int s = seats_[order[k]];
        PlayerObject& p = *playerObjects[order[k]];
        // Gives null for a seat the scene list does not reach, so the player simply lacks that
        // object and later uses test for it.
        auto at = [s](const std::vector<platform::SceneObject*>& v) {
            return s < static_cast<int>(v.size()) ? v[s] : nullptr;
        };
        p.timer = at(PlayersTimers);
        p.dice = at(PlayersDices);
        p.homeLockObjects = at(HomeLockObjects);
        p.ChatBubble = at(PlayersChatBubbles);
        p.ChatBubbleText = at(PlayersChatBubblesText);
        p.ChatbubbleImage = at(PlayersChatBubblesImage);
        if (s < static_cast<int>(PlayersPawns.size()))
            for (int j = 0; j < 4 && j < static_cast<int>(PlayersPawns[s].size()); ++j) {
                p.pawns[j] = PlayersPawns[s][j];
                // The pawn learns its player index, which is the same on all devices, not the
                // seat, which is not.
                if (auto* pawn = p.pawns[j] ? p.pawns[j]->get<LudoPawnController>() : nullptr)
                    pawn->playerIndex = order[k];
            }
        p.AvatarObject = at(Players);
        if (PlayerAvatarController* panel = panelOf(p)) {
            if (panel->Name) panel->Name->text = p.name;
            if (panel->Avatar && p.avatar) panel->Avatar->picture = p.avatar;
        }
        // Seat 0 keeps its button as the scene set it up; the other seats get a click that passes
        // on the id of the player sitting there.
        if (s != 0)
            if (platform::SceneObject* btn = at(PlayersAvatarsButton))
                if (auto* b = btn->get<platform::Button>()) {
                    b->removeAllListeners();
                    // The id is copied into the listener, because p is a reference that ends with
                    // this pass of the loop while the click comes much later.
                    const std::string id = p.id;
                    b->addListener([this, id] { ButtonClick(id); });
                }
    }
}

void GameGUIController::waitForPlayersToStart() {
    auto& gm = GameManager::of(device());
    device().log().info("Waiting for players " + std::to_string(gm.readyPlayersCount) + " - " +
                        std::to_string(requiredToStart));
    if (gm.readyPlayersCount >= requiredToStart) {
        // The repeated call is stopped before anything else, otherwise the next tick would run
        // SetTurn again and restart the turn.
        cancelInvoke("waitForPlayersToStart");
        if (FinishWindowActive) return;
        // Set before SetTurn: from here on departures hand the turn on and the stall watch counts.
        AllPlayersReady = true;
        SetTurn();
    }
}

void GameGUIController::update() {
    if (stopBlink()) hideAllIndicators();
    hideFinishedBubbles();
    if (rebuilding_) {
        // Held events go in before settled is asked, so events that arrived for this frame are not
        // overlooked. The stall watch is skipped while rebuilding, as the turns come from the log.
        takeHeld();
        if (settled()) finishRebuild();
        return;
    }
    watchForStall(device().time().deltaTime());
}

// For a picture that loads after the seats were filled. The player object is updated along with
// the panel, because the finish window takes its picture from there. An unknown id or an empty
// picture changes nothing.
void GameGUIController::pictureArrived(const std::string& id, const platform::PictureRef& picture) {
    const int i = GetPlayerPosition(id);
    if (i < 0 || !picture) return;
    if (i < static_cast<int>(avatars.size())) avatars[i] = picture;
    playerObjects[i]->avatar = picture;
    if (PlayerAvatarController* panel = panelOf(*playerObjects[i]); panel && panel->Avatar)
        panel->Avatar->picture = picture;
}

void GameGUIController::takeMatchAgain(int refusedCode) {
    using protocol::codeOf;
    // Only a refused move in the game means that this device's board differs from the service's; a
    // refused chat message, for example, does not and is ignored.
    const bool turnEvent = protocol::isBoardEvent(static_cast<uint8_t>(refusedCode)) ||
                           refusedCode == codeOf(EnumPhoton::NextPlayerTurn) ||
                           refusedCode == codeOf(EnumPhoton::FinishedGame);
    auto& gm = GameManager::of(device());
    MatchRejoin& rejoin = MatchRejoin::of(device());
    platform::RoomClient* rooms = subscription_.client();
    // Only where the service referees the match does its log say how the match stands.
    if (!turnEvent || rebuilding_ || FinishWindowActive || gm.offlineMode || rejoin.holding() ||
        MatchReplay::playing(device()) || !MatchDice::of(device()).drawnByService() || !rooms || !rooms->inRoom())
        return;
    device().log().info("Out of step with the room service: the match so far again");
    // The rejoin is prepared before the log is requested, so that it is ready for the answer. The
    // scene is then loaded anew, and its start takes the rebuilding path while the rejoin is
    // holding.
    rejoin.seatGiven();
    rooms->raiseEvent(rules::codes::LogWanted, int32_t{0});
    MatchDice::of(device()).forgetMatch();
    StopTimers();
    gm.readyPlayersCount = 1;
    gm.isMyTurn = false;
    device().scenes().loadScene("GameScene");
}

// Stores what is needed to set this match up again after coming back. An offline match, or one
// without a room, has nothing to return to and leaves no note.
void GameGUIController::rememberMatch() {
    auto& gm = GameManager::of(device());
    platform::RoomClient* rooms = subscription_.client();
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    if (gm.offlineMode || !room) return;
    MatchRejoin::Note note;
    note.room = room->name;
    note.type = static_cast<int>(gm.type);
    note.mode = static_cast<int>(gm.mode);
    note.stake = gm.payoutCoins;
    note.requiredPlayers = gm.requiredPlayers;
    for (int s = 0; s < GameManager::opponentSlots; ++s) {
        if (gm.opponentsIDs[s].empty()) continue;
        // The three lists are filled together, so one position describes one opponent even when
        // slots in between are empty.
        note.opponentIds.push_back(gm.opponentsIDs[s]);
        note.opponentNames.push_back(gm.opponentsNames[s]);
        note.opponentPictures.push_back(gm.opponentsPictures[s]);
    }
    MatchRejoin::remember(device(), note);
}

void GameGUIController::takeHeld() {
    MatchRejoin& rejoin = MatchRejoin::of(device());
    LudoGameController* b = board();
    // Returning before take() leaves the events held for a later frame; taken now, they would have
    // no board to go to.
    if (!b || !b->gUIController) return;  // the board starts in this frame too
    for (MatchRejoin::Item& item : rejoin.take()) {
        ++rebuiltEvents_;
        if (item.departure) {
            // A departure joins the board's queue like any event, so it takes effect after the
            // moves that came before it.
            if (const int i = GetPlayerPosition(item.sender); i >= 0) b->receiveDeparture(i);
            continue;
        }
        if (!item.logged) {
            // Live, but held while the scene loaded: as it would have been received.
            MatchDice::of(device()).onEvent(device(), item.event);
            if (protocol::isBoardEvent(item.event.code))
                b->OnEvent(item.event);
            else
                OnEvent(item.event);
            continue;
        }
        // The dice and the recorder are given each logged event before the board sorts out which
        // ones it plays. Other codes, such as chat, match none of the branches below and do not
        // appear again on the screen.
        MatchDice::of(device()).onLogged(device(), item.event, item.sender);
        MatchRecorder::of(device()).logged(device(), item.event, item.sender);
        const uint8_t code = item.event.code;
        // An empty sender marks an event of the service itself, so this pass is not put down to a
        // player.
        if (item.sender.empty() && code == rules::codes::TurnPassed)
            b->receivePass(item.event);
        else if (protocol::isBoardEvent(code) || code == protocol::codeOf(EnumPhoton::NextPlayerTurn) ||
                 code == protocol::codeOf(EnumPhoton::FinishedGame))
            b->receiveTurnEvent(item.event, item.sender);
    }
}

// Tells when the replayed match has caught up: no events held here or in the board, nothing
// moving, and a human on turn. A finished match counts as settled at once, because no further turn
// will come.
bool GameGUIController::settled() const {
    const MatchRejoin& rejoin = MatchRejoin::of(const_cast<platform::Device&>(device()));
    if (FinishWindowActive) return true;
    if (rejoin.holding() || !AllPlayersReady || playerObjects.empty()) return false;
    const LudoGameController* b = board();
    if (!b || b->heldEvents() > 0 || !b->atRest() || b->busy()) return false;
    // A bot's turn is still played out while catching up, so live play resumes with a human's
    // turn.
    return !playerObjects[currentPlayerIndex]->isBot;
}

void GameGUIController::finishRebuild() {
    // Cleared first: StartTimer would otherwise stop the timers, and SendFinishTurn, which
    // resumeOwnTurn may call, would return without sending.
    rebuilding_ = false;
    device().time().catchingUp = false;
    device().log().info("Back in the match: " + std::to_string(rebuiltEvents_) + " events played again in " +
                        std::to_string(device().time().frameCount() - rebuildFrom_) + " frames");
    if (FinishWindowActive || playerObjects.empty()) return;
    // Only this device's own turns count its pawns home; they were played as anyone's.
    PlayerObject& me = *playerObjects[myIndex];
    // Counted afresh from the pawns that stand at home, so the check for a finished match in
    // resumeOwnTurn starts from the right number.
    me.finishedPawns = 0;
    for (platform::SceneObject* o : me.pawns)
        if (auto* pawn = o ? o->get<LudoPawnController>() : nullptr; pawn && pawn->isHome()) ++me.finishedPawns;
    if (currentPlayerIndex == myIndex)
        resumeOwnTurn();
    else
        StartTimer();
}

// Picks up the local turn at the point the log reached. The tests run in the order of a turn: no
// throw yet, thrown but not moved, all needed pawns home, no extra throw earned, and finally an
// extra throw still due.
void GameGUIController::resumeOwnTurn() {
    auto& gm = GameManager::of(device());
    LudoGameController* b = board();
    if (!b) return;
    PlayerObject& me = *playerObjects[myIndex];
    gm.isMyTurn = true;
    gm.currentPlayer = playerObjects[myIndex];
    hideAllIndicators();
    const LudoGameController::TurnSoFar t = b->turnSoFar();
    if (t.thrown == 0) {
        device().log().info("On turn again: the throw");
        SetMyTurn();
        return;
    }
    StartTimer();
    gm.diceShot = false;
    if (!t.moved) {
        // Thrown, not moved: the selection runs now as it would have after the throw.
        device().log().info("On turn again: the move of a " + std::to_string(t.thrown));
        // A six that waits for its move is already in t.sixes, and the selection starts from the
        // count before that throw. With two sixes thrown and the second not yet moved, 2 becomes
        // 1; after a throw of 4 the count stays as it is.
        b->SixStepsCount = t.sixes - (t.thrown == 6 ? 1 : 0);
        b->HighlightPawnsToMove(me, t.thrown);
        return;
    }
    const int needed = gm.mode == MyGameMode::Quick ? 1 : 4;
    // Tested before the extra throw: the last pawn reaching home would also earn one, but the
    // match is then over for this player.
    if (me.finishedPawns >= needed && !iFinished) {
        FinishedGame();
        return;
    }
    // A first or second six earns another throw, a third does not. Even after a third six, a
    // capture or a pawn reaching home still earns one.
    const bool again = (t.thrown == 6 && t.sixes < 3) || t.captured || t.reachedHome;
    if (!again) {
        device().log().info("On turn again: its end");
        SendFinishTurn();
        return;
    }
    device().log().info("On turn again: the extra throw");
    // The throw has been moved here, so a six stays counted, unlike in the branch above.
    b->SixStepsCount = t.sixes;
    if (me.dice)
        if (auto* die = me.dice->get<GameDiceController>()) die->EnableShot();
}

void GameGUIController::markAway(const std::string& id, bool away) {
    const int i = GetPlayerPosition(id);
    // The local player's own panel is left alone. For others just the panel's mark changes; the
    // seat and the turn order stay as they were.
    if (i < 0 || id == myId) return;
    if (PlayerAvatarController* panel = panelOf(*playerObjects[i])) panel->reconnecting = away;
    device().log().info(std::string(away ? "Away: " : "Back: ") + id);
}

// Two countdowns, so with a playerTime of 15 a turn may stand still for 30 seconds. A player who
// misses one countdown is not reported at once.
float GameGUIController::stallSeconds() const { return 2 * GameManager::of(device()).playerTime; }

// Called at each new turn and each throw's start. The notice goes too, since what it says is no
// longer true.
void GameGUIController::turnProgressed() {
    stall_.progressed();
    if (stallNotice) stallNotice->setActive(false);
}

void GameGUIController::watchForStall(float dt) {
    // Before all are ready, or once the finish window is up, no turn runs that could stand still.
    if (!AllPlayersReady || FinishWindowActive || playerObjects.empty()) return;
    const PlayerObject& cur = *playerObjects[currentPlayerIndex];
    // This device plays its own turns and the bots' itself: only a remote player's can stand still.
    // A replay's turns come from the kept match, where they moved on.
    if (cur.id == myId || cur.isBot || MatchReplay::playing(device())) return;
    // Asked again each countdown while nothing moves: the service only acts once the player has
    // been silent long enough on its side too.
    if (!stall_.tick(dt, stallSeconds(), GameManager::of(device()).playerTime)) return;
    // Cut to whole seconds, so 30.4 appears as 30 in both the log and the notice.
    const std::string seconds = std::to_string(static_cast<int>(stall_.stillFor()));
    device().log().info("The turn of " + cur.id + " has not moved for " + seconds +
                        " s: asking the room service to take that player out");
    if (stallNotice) stallNotice->setActive(true);
    if (stallNoticeText) stallNoticeText->text = "Waiting for " + cur.name + ": no move for " + seconds + " s";
    if (platform::RoomClient* rooms = subscription_.client()) rooms->removeStalledPlayer(cur.id);
}

void GameGUIController::takenOutOfRoom() {
    // Done even when the match has already finished: the seat is gone, and the note must not offer
    // it again.
    MatchRejoin::forget(device());
    if (FinishWindowActive) return;
    // This device did not leave by itself (leaving ends the scene first): the room service took
    // it out because its turn stood still. Its stake is lost, as a leaver's is.
    device().log().info("The room service took this device out of the match: its turn stood still");
    if (stallNotice) stallNotice->setActive(true);
    if (stallNoticeText) stallNoticeText->text = "You were taken out of the match: your turn stood still";
    StopTimers();
    // The recorder hears of the departure before FinishWindowActive closes the match.
    MatchRecorder::of(device()).leftMatch(device());
    FinishWindowActive = true;  // nothing of the match may change from here on
    // Three seconds leave time to read the notice before the scene goes.
    invoke("LeaveGameFromFinishWindow", 3);
}

void GameGUIController::hideAllIndicators() {
    // Hiding alone would not last: a repeat still scheduled would switch its indicator on again
    // within 0.3 seconds.
    for (const char* op : {"StartYel", "StartGreen", "StartBlue", "StartRed"}) cancelInvoke(op);
    for (auto* t : {triYel, triGreen, triBlue, triRed})
        if (t) t->setActive(false);
    blinking_ = nullptr;
}

// Each call flips the object, so a repeat every 0.3 seconds shows it for 0.3 and hides it for 0.3.
void GameGUIController::blink(platform::SceneObject* which) {
    if (which) which->setActive(!which->activeSelf());
}
void GameGUIController::StartYel() { blink(triYel); }
void GameGUIController::StartGreen() { blink(triGreen); }
void GameGUIController::StartBlue() { blink(triBlue); }
void GameGUIController::StartRed() { blink(triRed); }

void GameGUIController::startIndicator(platform::SceneObject* which) {
    // All indicators are hidden first, which also fixes the start: the first flip then turns the
    // chosen one on. With no indicator given, the method just clears the others.
    hideAllIndicators();
    if (!which) return;
    const char* op = which == triYel     ? "StartYel"
                     : which == triGreen ? "StartGreen"
                     : which == triBlue  ? "StartBlue"
                                         : "StartRed";
    blinking_ = which;
    // Called once directly, because the repetition has its first run after 0.3 seconds and the cue
    // would come late.
    call(op);
    invokeRepeating(op, 0.3f, 0.3f);
}

void GameGUIController::SetTurn() {
    auto& gm = GameManager::of(device());
    // Cleared before an indicator starts; left set by the last throw, it would make update hide
    // the new one in the next frame.
    stopBlink() = false;
    turnProgressed();
    device().log().info("SET TURN CALLED");
    // Every die is covered first and the current player's uncovered after, so no die stays open
    // from the turn before, whoever had it.
    for (auto& p : playerObjects)
        if (p->dice)
            if (auto* d = p->dice->get<GameDiceController>()) d->EnableDiceShadow();
    if (playerObjects.empty()) return;
    PlayerObject& cur = *playerObjects[currentPlayerIndex];
    if (LudoGameController* b = board()) b->turnStarted();
    if (cur.dice)
        if (auto* d = cur.dice->get<GameDiceController>()) d->DisableDiceShadow();
    gm.currentPlayer = playerObjects[currentPlayerIndex];
    device().log().info("Current Player Index = " + std::to_string(currentPlayerIndex));
    // While rebuilding or in a replay the local player is handled like a remote one: its moves
    // come from events, and opening its die would allow a second throw.
    if (cur.id == myId && !ownTurnsFromEvents()) {
        device().log().error("MYTURNONLY");
        // The local player's cue is the arrow over its own die (shown by the board's setMyTurn, and
        // again for each extra throw): a blinking indicator beside it would make a second arrow.
        hideAllIndicators();
        SetMyTurn();
        return;
    }
    // Every other player, bot or remote human, gets the indicator beside its own seat on this
    // device: the player index says nothing about where a player sits here.
    startIndicator(indicatorOfSeat(seatOf(currentPlayerIndex)));
    if (!cur.isBot)
        SetOpponentTurn();
    else
        BotTurn();
}

// Gives -1 for an index without a seat. indicatorOfSeat turns that into null, and startIndicator
// then leaves all indicators hidden.
int GameGUIController::seatOf(int playerIndex) const {
    return playerIndex >= 0 && playerIndex < static_cast<int>(seats_.size()) ? seats_[playerIndex] : -1;
}

platform::SceneObject* GameGUIController::indicatorOfSeat(int seat) const {
    // The scene sets one indicator beside each seat, seat 0 first.
    const std::array<platform::SceneObject*, 4> bySeat{triYel, triGreen, triBlue, triRed};
    // Chosen by position, not by colour: seat 2 gives triBlue whatever colour colourBoard gave
    // that seat.
    return seat >= 0 && seat < 4 ? bySeat[seat] : nullptr;
}

bool GameGUIController::ownTurnsFromEvents() const {
    return rebuilding_ || MatchReplay::playing(const_cast<GameGUIController*>(this)->device());
}

void GameGUIController::SetMyTurn() {
    auto& gm = GameManager::of(device());
    // Set before the board is told, so the board already finds the turn marked as this device's
    // own.
    gm.isMyTurn = true;
    if (gm.miniGame) gm.miniGame->setMyTurn();
    StartTimer();
}

void GameGUIController::SetOpponentTurn() {
    device().log().info("Opponent turn");
    if (match::soundOn() && oppoTurnSource) oppoTurnSource->play();
    GameManager::of(device()).isMyTurn = false;
    StartTimer();
}

void GameGUIController::BotTurn() {
    auto& gm = GameManager::of(device());
    if (match::soundOn() && oppoTurnSource) oppoTurnSource->play();
    // False although this device plays the bot's move itself: the flag stands for the local
    // player's turn.
    gm.isMyTurn = false;
    device().log().info("Bot Turn");
    StartTimer();
    if (gm.miniGame) gm.miniGame->BotTurn(true);
}

void GameGUIController::StartTimer() {
    // Against the computer there is nobody to wait for: no turn runs against the clock; nor in the
    // match so far, played again.
    if (GameManager::of(device()).offlineMode || rebuilding_) {
        StopTimers();
        return;
    }
    // Setting all timers in one pass shows the current player's and hides the one of the turn
    // before.
    for (int i = 0; i < static_cast<int>(playerObjects.size()); ++i)
        if (UpdatePlayerTimer* t = timerOf(*playerObjects[i])) t->setShown(i == currentPlayerIndex);
}

void GameGUIController::StopTimers() {
    for (auto& p : playerObjects)
        if (UpdatePlayerTimer* t = timerOf(*p)) t->setShown(false);
}

// Acts on the current player's timer alone and leaves it shown, unlike StopTimers. The die pauses
// it when the throw starts and restarts it when the face is known.
void GameGUIController::PauseTimers() {
    if (currentPlayerIndex < static_cast<int>(playerObjects.size()))
        if (UpdatePlayerTimer* t = timerOf(*playerObjects[currentPlayerIndex])) t->Pause();
}

void GameGUIController::restartTimer() {
    if (currentPlayerIndex < static_cast<int>(playerObjects.size()))
        if (UpdatePlayerTimer* t = timerOf(*playerObjects[currentPlayerIndex])) t->Restart();
}

// Moves the turn to the next active player after the given index. Each seat passed over that
// belongs to a leaver has its pawns sent home on the way. With four players and after = 3, index 0
// is tried first; if that player has left, its pawns go home and index 1 follows.
void GameGUIController::setCurrentPlayerIndex(int after) {
    const int n = static_cast<int>(playerObjects.size());
    if (n == 0) return;
    // k runs up to n, so the search can come back to the starting player when no other is active.
    // The double remainder keeps the result from 0 to n - 1 even for a negative start.
    for (int k = 1; k <= n; ++k) {
        currentPlayerIndex = ((after + k) % n + n) % n;
        GameManager::of(device()).currentPlayer = playerObjects[currentPlayerIndex];
        if (isActive(currentPlayerIndex)) return;
        clearLeaversSeat(currentPlayerIndex);
    }
}

void GameGUIController::SendFinishTurn() {
    auto& gm = GameManager::of(device());
    if (FinishWindowActive || ActivePlayersInRoom < 2) return;
    // Nothing is sent for a bot: its turns are played on this device, so the turn moves on
    // locally.
    if (gm.currentPlayer && gm.currentPlayer->isBot) {
        BotDelay();
        return;
    }
    if (rebuilding_) return;  // the log says how each human turn ended
    // Carries the index of the player whose turn ended, not of the next one. The receivers run the
    // same search from that index and so reach the same player.
    match::send(device(), protocol::NextPlayerTurn{myIndex});
    device().log().info("PLAYER BEFORE: " + std::to_string(currentPlayerIndex));
    setCurrentPlayerIndex(myIndex);
    device().log().info("PLAYER AFTER: " + std::to_string(currentPlayerIndex) +
                        " isbot: " + (playerObjects[currentPlayerIndex]->isBot ? "true" : "false"));
    SetTurn();
    if (gm.miniGame) gm.miniGame->setOpponentTurn();
}

// Passes the bot's turn on at once; there is no waiting in here. The search starts from the
// current index, since myIndex belongs to the local player.
void GameGUIController::BotDelay() {
    if (FinishWindowActive) return;
    setCurrentPlayerIndex(currentPlayerIndex);
    SetTurn();
}

// Takes a player out of the match. With pawnsHomeNow false its pawns stay on the board until
// setCurrentPlayerIndex passes the seat. An index outside the list is ignored.
void GameGUIController::setPlayerDisconnected(int i, bool pawnsHomeNow) {
    if (i < 0 || i >= static_cast<int>(playerObjects.size())) return;
    // Lowered even when the finish window is up, so the players who remain are not kept waiting
    // for one who has gone.
    --requiredToStart;
    if (FinishWindowActive) return;
    PlayerObject& p = *playerObjects[i];
    PlayerAvatarController* panel = panelOf(p);
    // Read before PlayerLeftRoom is called on the same panel. A finisher who leaves does not lower
    // the number of active players, and its pawns stay where they are.
    const bool finished = panel && panel->finished;
    if (!finished) {
        --ActivePlayersInRoom;
        device().log().info("Active players: " + std::to_string(ActivePlayersInRoom));
    }
    const bool wasCurrent = i == currentPlayerIndex;
    device().log().info("za petla");
    if (panel) panel->PlayerLeftRoom();
    // Together with the panel's change this must come before the search below, which could
    // otherwise hand the turn back to the leaver.
    p.isActive = false;
    if (p.dice) p.dice->setActive(false);
    if (!finished) {
        if (pawnsStay_.size() < playerObjects.size()) pawnsStay_.resize(playerObjects.size(), false);
        // The mark is set even when the pawns go at once, because clearLeaversSeat does nothing
        // for a seat without it.
        pawnsStay_[i] = true;
        if (pawnsHomeNow) clearLeaversSeat(i);
    }
    // With one active player left, no turn is handed on.
    if (wasCurrent && ActivePlayersInRoom > 1) {
        // The leaver's pending throw or move must not run for the next player.
        if (auto* board = dynamic_cast<LudoGameController*>(GameManager::of(device()).miniGame.get()))
            board->cancelInvoke();
        setCurrentPlayerIndex(i);
        // Before everyone is ready only the index moves; waitForPlayersToStart opens the turn
        // later.
        if (AllPlayersReady) SetTurn();
    }
}

// Null when there is no mini game or it is of another kind, so callers test the result.
LudoGameController* GameGUIController::board() const {
    return dynamic_cast<LudoGameController*>(GameManager::of(device()).miniGame.get());
}

void GameGUIController::playerLeft(const std::string& id) {
    // Acting now would remove the player before the held moves that it made earlier have been
    // played.
    if (MatchRejoin::of(device()).holding()) return;  // held, and played in its place
    device().log().info("Player disconnected: " + id);
    const int i = GetPlayerPosition(id);
    if (i < 0) {
        CheckPlayersIfShouldFinishGame();
        return;
    }
    // After that player's own events, which may still wait for their turn.
    if (LudoGameController* b = board())
        b->receiveDeparture(i);
    else
        departureReached(i);
}

bool GameGUIController::onlyOneStillPlaying(int index) const {
    int playing = 0;
    for (int k = 0; k < static_cast<int>(playerObjects.size()); ++k) playing += isActive(k);
    return playing == 1 && isActive(index);
}

void GameGUIController::departureReached(int i) {
    if (i < 0 || i >= static_cast<int>(playerObjects.size())) return;
    // A leaver's pawns stay on the board until the turn passes its seat: the moment a departure
    // reaches each device differs, its place in the turn order does not, so every bot meets the
    // same board everywhere. The leaver on turn goes at once: its events have all been applied.
    const bool later = AllPlayersReady && !FinishWindowActive && isActive(i) && i != currentPlayerIndex;
    // Suppose player 1 is on turn and player 3 leaves: later is true and its pawns stay, still
    // there to be met by player 2. They go home when the turn is passed on after player 2. If
    // player 1 itself leaves, its pawns go at once.
    setPlayerDisconnected(i, !later);
    CheckPlayersIfShouldFinishGame();
}

void GameGUIController::clearLeaversSeat(int i) {
    if (i < 0 || i >= static_cast<int>(pawnsStay_.size()) || !pawnsStay_[i]) return;
    // Cleared before the pawns move, so each departure sends them home once, however often the
    // turn passes this seat afterwards.
    pawnsStay_[i] = false;
    device().log().info("The turn passes " + playerObjects[i]->id + "'s seat: its pawns go home");
    for (platform::SceneObject* o : playerObjects[i]->pawns)
        if (auto* pawn = o ? o->get<LudoPawnController>() : nullptr)
            if (!pawn->inYard()) pawn->GoToInitPosition();
}

// A message carries its sender's id in its content; this compares it with the actor that raised
// the event. On a mismatch the caller drops the message, so nobody appears to speak for another
// player.
bool GameGUIController::senderIs(const platform::RoomEvent& event, const std::string& id) const {
    if (match::senderId(device(), event.senderActor) == id) return true;
    device().log().warning("Dropped event " + std::to_string(event.code) + ": \"" + id + "\" is not its sender");
    return false;
}

void GameGUIController::OnEvent(const platform::RoomEvent& event) {
    if (MatchRejoin::of(device()).holding()) return;  // held, and played in its place
    const int code = event.code;
    device().log().info("received event: " + std::to_string(code));
    using protocol::codeOf;
    // The service's own messages are dealt with here and go no further, so none is read as a
    // player's message.
    if (event.senderActor == rules::codes::ServiceActor) {
        if (code == rules::codes::PlayerAway || code == rules::codes::PlayerBack) {
            if (const auto* id = std::get_if<std::string>(&event.content))
                markAway(*id, code == rules::codes::PlayerAway);
        } else if (code == rules::codes::TurnPassed) {
            // Queued in the board like a player's turn end, so moves that arrived earlier are
            // played before the turn passes.
            if (LudoGameController* b = board()) b->receivePass(event);
        } else if (auto m = protocol::read<protocol::EventRefused>(event)) {
            takeMatchAgain(m->refusedCode);
        }
        return;
    }
    // Codes that are not handled here are left alone; the board's moves, for instance, have their
    // own receiver.
    if (code != codeOf(EnumPhoton::NextPlayerTurn) && code != codeOf(EnumPhoton::SendChatMessage) &&
        code != codeOf(EnumPhoton::SendChatEmojiMessage) && code != codeOf(EnumPhoton::AddFriend) &&
        code != codeOf(EnumPhoton::FinishedGame))
        return;
    // Turn ends and finishes wait in the board's queue behind moves still being shown, while chat
    // and friend requests are applied at once. With no board there is no queue, and they are
    // applied directly too.
    if (code == codeOf(EnumPhoton::NextPlayerTurn) || code == codeOf(EnumPhoton::FinishedGame))
        if (LudoGameController* b = board()) {
            b->receiveTurnEvent(event);
            return;
        }
    applyEvent(event);
}

void GameGUIController::applyEvent(const platform::RoomEvent& event) {
    // Turn ends and finishes come here from the board's queue, which has checked their sender
    // when they arrived (the sender may have left the room since).
    if (event.senderActor == rules::codes::ServiceActor && event.code == rules::codes::TurnPassed) {
        // The service ended the turn of a player who was away for a countdown: the turn moves on
        // here exactly as that player's own turn end would move it.
        const auto* index = std::get_if<int32_t>(&event.content);
        // The pass must name the player on turn. A repeated or late one names a player whose turn
        // is already over, and acting on it would skip somebody.
        if (!index || *index != currentPlayerIndex || FinishWindowActive) return;
        device().log().info("The turn of " + playerObjects[*index]->id + " passes: away for a countdown");
        // The local player's own turn was passed: pending calls of the board are cancelled, so
        // that a throw or move still scheduled does not run in the next player's turn.
        if (*index == myIndex) {
            if (LudoGameController* b = board()) {
                b->cancelInvoke();
                b->setOpponentTurn();
            }
        }
        setCurrentPlayerIndex(*index);
        SetTurn();
    } else if (auto m = protocol::read<protocol::NextPlayerTurn>(event)) {
        const int i = m->playerIndex;
        if (i < 0 || i >= static_cast<int>(playerObjects.size())) return;
        const PlayerAvatarController* panel = panelOf(*playerObjects[i]);
        // A player who finished is no longer active but has not left, so the end of its last turn
        // still counts. Without a panel just isActive can tell.
        const bool left = panel ? !panel->Active && !panel->finished : !playerObjects[i]->isActive;
        // A turn end from a player not on turn is ignored, so a message that arrives twice moves
        // the turn once.
        if (left || i != currentPlayerIndex || FinishWindowActive) {
            device().log().info("Ignored the turn end of player index " + std::to_string(i));
            return;
        }
        setCurrentPlayerIndex(i);
        SetTurn();
    } else if (auto m = protocol::read<protocol::SendChatMessage>(event)) {
        if (!senderIs(event, m->senderId)) return;
        device().log().info("Received message " + m->phrase + " from " + m->senderId);
        // A phrase is passed as a pointer and an emoji with a null phrase, which tells
        // showChatBubble which of the two to show.
        if (int i = GetPlayerPosition(m->senderId); i >= 0) showChatBubble(*playerObjects[i], &m->phrase, 0);
    } else if (auto m = protocol::read<protocol::SendChatEmojiMessage>(event)) {
        if (!senderIs(event, m->senderId)) return;
        device().log().info("Received message " + std::to_string(m->emojiNumber) + " from " + m->senderId);
        if (int i = GetPlayerPosition(m->senderId); i >= 0) showChatBubble(*playerObjects[i], nullptr, m->emojiNumber);
    } else if (auto m = protocol::read<protocol::AddFriend>(event)) {
        if (!senderIs(event, m->senderId)) return;
        // Any stored value other than 0 turns friend requests off, and the request is dropped
        // without an answer.
        if (device().prefs().getInt(StaticStrings::FriendsRequestesKey()) != 0) {
            device().log().info("Invitations OFF");
            return;
        }
        // The message names the player it is meant for; the others ignore it.
        if (m->friendId != myId || !invitiationDialog) return;
        if (auto* l = invitiationDialog->get<PhotonChatListener2>()) l->showRequest(m->senderId, m->senderName);
    } else if (auto m = protocol::read<protocol::FinishedGame>(event)) {
        // A finish for an id that is not in this match is ignored.
        if (GetPlayerPosition(m->playerId) >= 0) SetFinishGame(m->playerId, false);
    }
}

LUDO_REGISTER_SCRIPT(GameGUIController)
