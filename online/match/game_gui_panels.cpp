// GameGUIController: the avatar buttons, the chat window toggle and incoming chat bubbles.
#include <algorithm>

#include "online/match/game_gui_controller.h"
#include "online/match/player_avatar_controller.h"
#include "online/match/player_info_controller.h"
#include "platform/animation.h"
#include "platform/scene.h"

// Handles what a player taps or reads around the board: a tapped avatar opens the info panel for
// that seat, the chat window is switched together with its button label, and incoming chat is
// shown in a player's bubble. A bubble is started by showChatBubble and later switched off by
// hideFinishedBubbles, which recognises it by the animation state that showChatBubble plays, so
// both must use the same state name.
void GameGUIController::ButtonClick(const std::string& id) {
    CurrentPlayerID = id;
    const int i = GetPlayerPosition(id);
    if (i < 0 || !isActive(i)) return;
    if (auto* info = device().scenes().findObjectOfType<PlayerInfoController>(true)) {
        PlayerObject& p = *playerObjects[i];
        // A player without a picture of their own is shown with the avatar their seat shows.
        platform::PictureRef pic = p.avatar;
        if (PlayerAvatarController* panel = panelOf(p); !pic && panel && panel->Avatar) pic = panel->Avatar->picture;
        info->ShowPlayerInfo(pic, p.name, p.data);
    }
}

void GameGUIController::ShowHideChatWindow() {
    if (!chatWindow) return;
    const bool show = !chatWindow->activeSelf();
    chatWindow->setActive(show);
    if (chatButtonText) chatButtonText->text = show ? "X" : "CHAT";
}

void GameGUIController::hideFinishedBubbles() {
    for (platform::SceneObject* bubble : PlayersChatBubbles) {
        if (!bubble || !bubble->activeSelf()) continue;
        const auto* a = bubble->get<platform::Animator>();
        if (a && a->currentState() == "MessageBubbleAnimation" && a->stateTime() >= kChatBubbleSeconds)
            bubble->setActive(false);
    }
}

// A non-null phrase selects the text and a null one the emoji picture. The other part is switched
// off because both live in the same bubble and would keep what an earlier message left there.
void GameGUIController::showChatBubble(PlayerObject& player, const std::string* phrase, int emoji) {
    platform::SceneObject* text = player.ChatBubbleText;
    platform::SceneObject* image = player.ChatbubbleImage;
    if (phrase) {
        if (image) image->setActive(false);
        if (text) {
            text->setActive(true);
            if (auto* t = text->get<platform::Text>()) t->text = *phrase;
        }
    } else {
        if (text) text->setActive(false);
        if (image) {
            image->setActive(true);
            // An index outside the list shows the nearest sprite: with 5 sprites, 9 becomes 4 and
            // -2 becomes 0. The empty check must come first, as clamp needs an upper bound of at
            // least 0.
            if (auto* img = image->get<platform::Image>(); img && !emojiSprites.empty())
                img->picture = emojiSprites[std::clamp(emoji, 0, static_cast<int>(emojiSprites.size()) - 1)];
        }
    }
    if (player.ChatBubble) {
        player.ChatBubble->setActive(true);
        if (auto* a = player.ChatBubble->get<platform::Animator>()) a->play("MessageBubbleAnimation");
    }
}
