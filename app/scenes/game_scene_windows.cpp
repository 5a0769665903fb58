// The match screen's windows: the chat window, the player information window, the friend-request
// dialog and the finish window. Each opens over a dimming layer that takes the touches meant for
// the match underneath.
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/headless/text_raster.h"
#include "app/scenes/celebration.h"
#include "app/scenes/game_scene_parts.h"
#include "app/scenes/leave_question.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "app/scenes/result_window.h"
#include "online/lobby/game_manager.h"
#include "online/match/chat_window_controller.h"
#include "online/match/game_finish_window_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/leave_match_question.h"
#include "online/match/match_coins.h"
#include "online/match/photon_chat_listener2.h"
#include "online/match/play_again_button.h"
#include "online/match/player_info_controller.h"
#include "online/match/replay/match_replay.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app::match {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr Vec3 kMid{platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0};
constexpr Vec2 kWindowButton{340, 144};
constexpr float kCloseButton = 144;

// The round close button at a card's top-right corner.
void closeButton(platform::Device& d, const std::string& name, SceneObject& parent, Vec3 at, Vec2 card,
                 platform::Script& target, const char* op) {
    // The centre is 50 units in from both edges, so a button of 144 overhangs the corner by 22.
    // For the 1010 wide chat card that gives x = 540 + 505 - 50 = 995 and a right edge at 1067,
    // still inside the canvas of 1080.
    kit::iconButton(d, name, &parent, {at.x + card.x / 2 - 50, at.y - card.y / 2 + 50, 0}, kCloseButton, "red",
                    "icon_close", target, op);
}

}  // namespace

void buildChatWindow(platform::Device& d, GameGUIController& gui) {
    SceneObject& ui = gui.gameObject();
    platform::Button& chatButton = kit::textButton(d, "ChatButton", &ui, {540, kChatButtonY, 0}, kChatButton, "blue",
                                                   "CHAT", gui, "ShowHideChatWindow");
    gui.chatButtonText = chatButton.gameObject().get<platform::Text>();
    const Vec3 at{540, 960, 0};
    const Vec2 card{1010, 1560};
    SceneObject& chatWin = windowFrame(d, "chatWindow", &ui, at, card, "Quick chat");
    closeButton(d, "chatWindowClose", chatWin, at, card, gui, "ShowHideChatWindow");
    // The controller sits beside the window, not on it, so that it builds its buttons when the
    // scene starts rather than when the window first opens.
    auto& chat = kit::object(d, "ChatWindowController", &ui, at, {0, 0}).add<ChatWindowController>();
    chat.chatWindow = &chatWin;
    chat.ChatButton = &chatButton.gameObject();
    const float top = at.y - card.y / 2;
    // Seven rows of phrases, then two rows of emoji: every button 144 units high.
    constexpr float kPhrasesHigh = 7 * 144 + 8 * 14;
    chat.gridView = &kit::object(d, "gridView", &chatWin, {540, top + 90 + kPhrasesHigh / 2, 0}, {950, kPhrasesHigh});
    chat.horizontalEmojiView =
        &kit::object(d, "horizontalEmojiView", &chatWin, {540, top + 90 + kPhrasesHigh + 160, 0}, {950, 320});
    chat.phrasePicture = d.pictures().get(art::button("purple"));
    // Each phrase on one line at the smallest readable size, its button as wide as it needs.
    chat.phraseSize = {200, 144};
    chat.phraseFontSize = kMinReadable;
    chat.phraseWidth = [](const std::string& phrase) {
        const TextRaster& raster = TextRaster::shared();
        return raster.lineWidth(decodeUtf8(phrase), kMinReadable, true);
    };
    chat.phraseTextColor = palette::kTextLight;
    chat.emojiSize = 144;
    chat.gap = 14;
    chat.myChatBubble = gui.PlayersChatBubbles[0];
    chat.myChatBubbleText = gui.PlayersChatBubblesText[0];
    chat.myChatBubbleImage = gui.PlayersChatBubblesImage[0];
    gui.chatWindow = &chatWin;
    chatWin.setActive(false);
}

void buildPlayerInfoWindow(platform::Device& d, GameGUIController& gui) {
    const Vec3 at{540, 960, 0};
    const Vec2 card{900, 1260};
    SceneObject& infoWin = windowFrame(d, "PlayerInfoWindow", &gui.gameObject(), at, card, "Player");
    auto& info = infoWin.add<PlayerInfoController>();
    info.window = &infoWin;
    const float top = at.y - card.y / 2;
    kit::picture(d, "PlayerInfoAvatarPlate", &infoWin, {540, top + 220, 0}, {232, 232}, art::kCircle,
                 palette::kPanelDarkEdge);
    info.avatar = &kit::picture(d, "PlayerInfoAvatar", &infoWin, {540, top + 220, 0}, {216, 216}, art::avatar(0));
    info.defaultAvatar = info.avatar->picture;
    info.playername =
        &kit::label(d, "PlayerInfoName", &infoWin, {540, top + 375, 0}, {760, 70}, "", 52, palette::kText);
    struct Stat {
        const char* field;
        const char* caption;
        platform::Text* PlayerInfoController::*value;
    };
    const Stat stats[] = {{"TotalEarningsValue", "Total earnings", &PlayerInfoController::TotalEarningsValue},
                          {"CurrentMoneyValue", "Coins", &PlayerInfoController::CurrentMoneyValue},
                          {"GamesWonValue", "Games won", &PlayerInfoController::GamesWonValue},
                          {"WinRateValue", "Win rate", &PlayerInfoController::WinRateValue},
                          {"TwoPlayerWinsValue", "Two-player wins", &PlayerInfoController::TwoPlayerWinsValue},
                          {"FourPlayerWinsValue", "Four-player wins", &PlayerInfoController::FourPlayerWinsValue},
                          {"GamesPlayedValue", "Games played", &PlayerInfoController::GamesPlayedValue}};
    for (int i = 0; i < 7; ++i) {
        const float y = top + 470 + 80.0f * i;
        const std::string field = stats[i].field;
        // One striped row a figure: the caption on the left, the value on the right.
        SceneObject& row = kit::picture(d, field + "Caption", &infoWin, {540, y, 0}, {780, 72}, art::kRoundedWhite,
                                        i % 2 ? Color::rgb(0xffffff, 0) : Color::rgb(0xefe9f7))
                               .gameObject();
        platform::Text& caption = kit::label(d, field + "CaptionText", &row, {420, y, 0}, {500, 60}, stats[i].caption,
                                             40, palette::kText, false);
        caption.align = platform::TextAlign::Left;
        if (i == 5) info.FourPlayerWinsText = &row;
        // The four-player figure hides with its caption's row.
        platform::Text& value =
            kit::label(d, field, i == 5 ? &row : &infoWin, {790, y, 0}, {240, 60}, "", 40, palette::kText);
        value.align = platform::TextAlign::Right;
        info.*stats[i].value = &value;
    }
    info.addFriendButton = &kit::textButton(d, "AddFriendButtonClick", &infoWin, {540, top + 1130, 0}, kWindowButton,
                                            "green", "Add friend", gui, "AddFriendButtonClick")
                                .gameObject();
    // The local player's own window offers editing the profile, which lives in the menu.
    SceneObject& edit =
        kit::picture(d, "editProfileButton", &infoWin, {540, top + 1130, 0}, kWindowButton, art::button("blue"))
            .gameObject();
    kit::label(d, "editProfileButtonText", &edit, {540, top + 1130, 0}, kWindowButton, "Edit in menu", 40,
               palette::kTextLight);
    info.editProfileButton = &edit;
    closeButton(d, "CloseWindow", infoWin, at, card, info, "CloseWindow");
    infoWin.setActive(false);

    SceneObject& added =
        kit::picture(d, "addedFriendWindow", &gui.gameObject(), {540, 700, 0}, {680, 170}, art::kPanel).gameObject();
    kit::label(d, "addedFriendWindowText", &added, {540, 700, 0}, {620, 70}, "Friend request sent", 44, palette::kText);
    added.setActive(false);
    gui.addedFriendWindow = &added;
}

void buildFriendDialog(platform::Device& d, GameGUIController& gui) {
    SceneObject& inv = kit::object(d, "invitiationDialog", &gui.gameObject(), {540, 800, 0}, {0, 0});
    auto& listener = inv.add<PhotonChatListener2>();
    listener.hold = true;  // until the match is over for this player
    auto& anim = inv.add<platform::Animator>();
    anim.addState("AddFriendAnimation", {}, 1, false);
    anim.addState("InvitationDialogHide", {}, 1, false);
    SceneObject& dlg =
        kit::picture(d, "FriendRequestDialog", &inv, {540, 800, 0}, {860, 400}, art::kPanel).gameObject();
    listener.dialog = &dlg;
    listener.text = &kit::label(d, "FriendRequestText", &dlg, {540, 730, 0}, {780, 130}, "", 42, palette::kText);
    listener.acceptButton = &kit::textButton(d, "AcceptFriend", &dlg, {370, 880, 0}, kWindowButton, "green", "Accept",
                                             listener, "AcceptFriend")
                                 .gameObject();
    listener.rejectButton = &kit::textButton(d, "RejectFriend", &dlg, {710, 880, 0}, kWindowButton, "red", "Reject",
                                             listener, "RejectFriend")
                                 .gameObject();
    listener.addedFriendWindow = gui.addedFriendWindow;
    dlg.setActive(false);
    gui.invitiationDialog = &inv;
}

void buildFinishWindow(platform::Device& d, GameGUIController& gui) {
    SceneObject& finish = kit::object(d, "GameFinishWindow", &gui.gameObject(), kMid, {0, 0});
    auto& fw = finish.add<GameFinishWindowController>();
    const Vec3 at{540, 960, 0};
    const Vec2 card{940, 1300};  // four rows, then the coins' and the dice's lines and the buttons
    SceneObject& win = windowFrame(d, "FinishWindow", &finish, at, card, "Match over");
    fw.Window = &win;
    const float top = at.y - card.y / 2;
    kit::picture(d, "FinishWindowTrophy", &win, {540, top + kResultTrophyY, 0}, {200, 200}, art::kTrophy);
    for (int r = 0; r < 4; ++r) {
        const float y = top + kResultFirstRowY + kResultRowPitch * r;
        const std::string rs = std::to_string(r);
        const ResultRow row = makeResultRow(d,
                                            {"FinishRow" + rs, "FinishRowHighlight" + rs, "FinishRowPlace" + rs,
                                             "FinishRowLeft" + rs, "FinishRowAvatar" + rs, "FinishRowName" + rs},
                                            win, y, r + 1, art::avatar(0), 116);
        fw.AvatarsMain.push_back(row.row);
        fw.Backgrounds.push_back(row.highlight);
        fw.placeIndicators.push_back(row.medal);
        fw.leftMarks.push_back(row.left);
        fw.AvatarsImage.push_back(row.picture);
        fw.Names.push_back(row.name);
    }
    // The first two places' prizes: a coin and the amount, at the end of their rows.
    for (int p = 0; p < 2; ++p) {
        const float y = top + kResultFirstRowY + kResultRowPitch * p;
        SceneObject& block = kit::object(d, "PrizeMainObjects" + std::to_string(p), &win, {840, y, 0}, {200, 80});
        kit::picture(d, "PrizeCoin" + std::to_string(p), &block, {780, y, 0}, {60, 60}, "icon_coin");
        fw.PrizeMainObjects.push_back(&block);
        fw.prizeText.push_back(&kit::label(d, "PrizeText" + std::to_string(p), &block, {870, y, 0}, {130, 60}, "", 42,
                                           palette::kGoldDark));
    }
    // The service's dice: checked once it reveals its seed (hidden where the devices draw their own).
    platform::Text& check = kit::label(d, "DiceCheckText", &win, {540, top + card.y - 230, 0}, {860, 56},
                                       "Checking the dice...", 36, palette::kTextMuted);
    check.bold = true;
    fw.diceCheckText = &check;
    fw.checkingColor = palette::kTextMuted;
    fw.verifiedColor = palette::kGreen.dark;
    fw.faultColor = palette::kRed.dark;
    fw.Footer.push_back(&check.gameObject());
    // What the service paid this player and the balance it now holds, above the dice's line.
    platform::Text& coins =
        kit::label(d, "CoinsSettledText", &win, {540, top + card.y - 300, 0}, {860, 56}, "", 36, palette::kGoldDark);
    coins.bold = true;
    coins.oneLine = true;
    fw.coinsText = &coins;
    fw.Footer.push_back(&coins.gameObject());
    // "Play again" (a new quick game at the same stake), "Watch again" (the match just played) and
    // "Menu", as the offline game's end; the row closes up when one of them is not offered.
    const float footerY = top + card.y - 110;
    platform::Button& again =
        panels::plainButton(d, "PlayAgain", &win, {222, footerY, 0}, {296, 144}, "green", "Play again");
    auto& playAgain = again.gameObject().add<PlayAgainButton>();
    playAgain.gui = &gui;
    again.addListener(playAgain, "PlayAgain");
    fw.Footer.push_back(&again.gameObject());
    fw.Footer.push_back(&kit::textButton(d, "WatchAgain", &win, {540, footerY, 0}, {296, 144}, "purple", "Watch again",
                                         gui, "WatchAgain")
                             .gameObject());
    playAgain.watchButton = fw.Footer.back();
    fw.Footer.push_back(&kit::textButton(d, "LeaveGameFromFinishWindow", &win, {858, footerY, 0}, {296, 144}, "blue",
                                         "Menu", gui, "LeaveGameFromFinishWindow")
                             .gameObject());
    playAgain.menuButton = fw.Footer.back();
    for (SceneObject* b : {&again.gameObject(), playAgain.watchButton, playAgain.menuButton})
        if (auto* words = b->get<platform::Text>()) {
            words->fontSize = 37;  // three to a row: one size that fits "Watch again"
            words->oneLine = true;
        }
    // The balance the prize flies into, beside the trophy.
    const Vec3 balanceAt{800, top + 200, 0};
    SceneObject& pill = kit::picture(d, "FinishBalance", &win, balanceAt, {250, 84}, art::kPanelDark).gameObject();
    kit::picture(d, "FinishBalanceCoin", &pill, {balanceAt.x - 82, balanceAt.y, 0}, {56, 56}, "icon_coin");
    platform::Text& balance = kit::label(d, "FinishBalanceText", &pill, {balanceAt.x + 28, balanceAt.y, 0}, {170, 60},
                                         "", 40, palette::kTextLight);
    balance.oneLine = true;
    Celebration& cheer = makeCelebration(d, "FinishCelebration", win, 10);
    cheer.balance = &balance;
    GameGUIController* g = &gui;
    platform::Device* dev = &d;
    GameFinishWindowController* window = &fw;
    cheer.coinsWon = [g, dev, window, &pill, &balance]() {
        Celebration::Coins c;
        // A replay pays nobody: no coins fly, no balance shows.
        if (MatchReplay::playing(*dev)) {
            pill.setActive(false);
            return c;
        }
        c.balanceAfter = GameManager::of(*dev).myPlayerData.GetCoins();
        // The local player's prize flies from its prize block, in the first or second row.
        for (std::size_t i = 0; i < g->playersFinished.size() && i < 2; ++i)
            if (g->playersFinished[i]->id == g->myId) {
                c.won = i == 0 ? g->firstPlacePrize : g->secondPlacePrize;
                if (i < window->PrizeMainObjects.size() && window->PrizeMainObjects[i])
                    c.from = window->PrizeMainObjects[i]->position();
            }
        // The coins are the service's: what it paid, or (its answer still on the way) the stake's
        // balance and the prize of the place; where it settles nothing, nothing flies.
        const MatchCoins& settled = MatchCoins::of(*dev);
        if (settled.result() && settled.result()->refusal.empty()) {
            c.won = settled.result()->amount;
            c.balanceAfter = settled.result()->balance;
        } else if (settled.stake() && settled.stake()->refusal.empty()) {
            c.balanceAfter = settled.stake()->balance + c.won;
        } else {
            c.won = 0;
        }
        balance.text = std::to_string(c.balanceAfter);
        c.to = pill.position();
        return c;
    };
    fw.Card = win.findChild("FinishWindowCard");
    fw.rowPitch = kResultRowPitch;
    fw.checkLine = 60;
    win.setActive(false);
    gui.GameFinishWindow = &finish;
}

void buildLeaveQuestion(platform::Device& d, GameGUIController& gui) {
    SceneObject& ui = gui.gameObject();
    auto& question = kit::object(d, "LeaveMatchQuestion", &ui, kMid, {0, 0}).add<LeaveMatchQuestion>();
    question.gui = &gui;
    const kit::LeaveQuestionParts parts =
        kit::leaveQuestion(d, "leaveConfirmScreen", &ui, "Leave the match?", LeaveMatchQuestion::costLine(0),
                           {"ConfirmLeave", &question, "ConfirmLeave"}, {"CancelLeave", &question, "CancelLeave"});
    question.panel = parts.panel;
    question.line = parts.line;
    // The back arrow asks first.
    if (SceneObject* back = ui.findChild("LeaveGame"))
        if (auto* b = back->get<platform::Button>()) {
            b->removeAllListeners();
            b->addListener(question, "AskLeave");
        }
}

}  // namespace app::match
