// The game-choice carousel's cards: a coloured card per way to play, with a picture, a line saying
// what it is and the button that starts it.
#include "app/scenes/game_choice_carousel.h"

#include <string>
#include <vector>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "offline/local_manager.h"
#include "online/lobby/create_profile.h"
#include "online/lobby/init_menu_script.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// The offsets inside a card are measured from its centre, so they must stay within 280 across and
// 300 up or down.
constexpr Vec2 kCardSize{560, 600};

// One row of the table in buildGameChoiceCarousel. The name does more than label the card: it
// selects the picture, the button's action and the carousel field that receives the button.
struct CardLook {
    const char* name;  // the button's field in CreateProfile
    const char* title;
    const char* line;
    Color tint;
    const char* buttonColour;
    const char* kind;  // the menu's subtitle while the card is on show
};

// The picture in the middle of a card.
void cardArt(platform::Device& d, SceneObject& card, const std::string& name, Vec3 c) {
    // Heights grow downwards, so this lifts the picture 20 above the card's centre, between the
    // title band and the line of text.
    const Vec3 mid{c.x, c.y - 20, 0};
    kit::picture(d, "CardGlow" + name, &card, mid, {380, 380}, art::kGlow, Color{1, 1, 1, 0.45f});
    // Offsets are from the middle of the picture. The index keeps the object names within one card
    // distinct.
    auto pawn = [&](int i, const char* colour, float dx, float dy, float size) {
        kit::picture(d, "CardPawn" + name + std::to_string(i), &card, {mid.x + dx, mid.y + dy, 0}, {size, size},
                     art::pawn(colour));
    };
    if (name == "player2") {
        pawn(0, "red", -75, 0, 170);
        pawn(1, "blue", 75, 0, 170);
    } else if (name == "player4") {
        pawn(0, "red", -70, -60, 140);
        pawn(1, "green", 70, -60, 140);
        pawn(2, "yellow", -70, 60, 140);
        pawn(3, "blue", 70, 60, 140);
    } else if (name == "playertables") {
        // The coins stand at -80, 0 and 80 across. The middle one is raised by 50, which puts the
        // heights at 30, -20 and 30 from the picture's middle.
        for (int i = 0; i < 3; ++i)
            kit::picture(d, "CardCoin" + name + std::to_string(i), &card,
                         {mid.x - 80 + i * 80.0f, mid.y + 30 - (i == 1 ? 50 : 0), 0}, {150, 150}, "icon_coin");
    } else if (name == "playercomputer") {
        kit::picture(d, "CardDie" + name, &card, {mid.x - 75, mid.y + 10, 0}, {160, 160}, art::diceFace(5));
        pawn(0, "blue", 85, 0, 160);
    } else if (name == "playeroff") {
        kit::picture(d, "CardDie" + name, &card, {mid.x - 70, mid.y + 10, 0}, {170, 170}, art::diceFace(6));
        pawn(0, "green", 90, 0, 160);
    } else {
        // Reached by any name not handled above, which in the present table is only
        // "playerprivate". A new card without its own branch would show this lock as well.
        kit::picture(d, "CardLockDisc" + name, &card, mid, {220, 220}, art::kCircle, Color::rgb(0xffffff, 0.9f));
        kit::picture(d, "CardLock" + name, &card, mid, {150, 150}, "icon_lock", Color::rgb(0x5b34c8));
    }
}

}  // namespace

// Builds each card from one table row and hands its parts to the CreateProfile script, which moves
// and lights them. The menu and local manager become button targets, so both must stay alive as
// long as the buttons.
void buildGameChoiceCarousel(platform::Device& d, SceneObject* parent, float y, InitMenuScript& menu,
                             LocalManager& local) {
    SceneObject& strip = kit::object(d, "CreateProfile", parent, {540, y, 0}, {1080, kCardSize.y});
    auto& carousel = strip.add<CreateProfile>();
    carousel.cartoonWindow = &kit::object(d, "cartoonWindow", &strip, {540, y, 0}, kCardSize);

    // The order here is the order of the cards, and also of the images, subtitles and page marks
    // given to the carousel.
    std::vector<CardLook> cards = {
        {"player2", "2 Players", "Quick game online", palette::kButtonGreen, "yellow", "Online"},
        {"player4", "4 Players", "Quick game online", palette::kButtonBlue, "yellow", "Online"},
        {"playertables", "Tables", "Pick your stake", Color::rgb(0x17a2a8), "yellow", "Online"},
        {"playercomputer", "vs Computer", "Play against bots", palette::kButtonRed, "yellow", "Offline"},
        {"playeroff", "Offline", "Pass and play", palette::kButtonOrange, "green", "Offline"},
        {"playerprivate", "Private Room", "Friends by code", palette::kButtonPurple, "yellow", "Online"},
    };
    // Removes by position, so "player4" must stay second in the table. Without it there are five
    // cards, and carousel.player4 is not assigned here.
    if (!StaticStrings::isFourPlayerModeEnabled()) cards.erase(cards.begin() + 1);

    for (std::size_t i = 0; i < cards.size(); ++i) {
        const CardLook& look = cards[i];
        // A std::string, so that the comparisons below compare text and not pointers, and the
        // object names can be joined with +.
        const std::string name = look.name;
        const Vec3 c{540, y, 0};
        // Placed as the carousel's children at its centre; the carousel spreads them out when it starts.
        // The card is its darker edge, with the face on it a little higher, like the buttons.
        platform::Image& frame = kit::picture(d, "Card" + name, &strip, c, kCardSize, art::kRoundedWhite,
                                              Color{look.tint.r * 0.62f, look.tint.g * 0.62f, look.tint.b * 0.62f, 1});
        frame.raycastTarget = true;
        SceneObject& card = frame.gameObject();
        // The face is 16 shorter than the frame and sits 8 higher, so it runs from 300 above the
        // centre to 284 below. The top edges meet, and the dark edge shows 16 deep at the bottom
        // and 6 wide at each side.
        kit::picture(d, "CardFace" + name, &card, {c.x, c.y - 8, 0}, {kCardSize.x - 12, kCardSize.y - 16},
                     art::kRoundedWhite, look.tint);
        kit::picture(d, "CardBand" + name, &card, {c.x, c.y - 215, 0}, {kCardSize.x - 40, 130}, art::kRoundedWhite,
                     Color::rgb(0x000000, 0.18f));
        kit::label(d, "CardTitle" + name, &card, {c.x, c.y - 215, 0}, {kCardSize.x - 60, 90}, look.title, 62,
                   palette::kTextLight)
            .outlineColor = Color::rgb(0x000000, 0.3f);
        cardArt(d, card, name, c);
        kit::label(d, "CardLine" + name, &card, {c.x, c.y + 145, 0}, {kCardSize.x - 60, 56}, look.line, 38,
                   palette::kTextLight);
        // Each branch below sets this, so it is never null when it is used after the chain.
        platform::Button* b = nullptr;
        if (name == "player2" || name == "player4") {
            b = &kit::textButton(d, name, &card, {c.x, c.y + 235, 0}, {380, 120}, look.buttonColour, "Play", menu,
                                 "beforeShowGameConfirescreen");
            // The quick-game buttons carry two actions on the menu: the one given at creation, and
            // this one, which tells the two-player choice from the four-player one.
            b->addListener(menu, name == "player2" ? "GamePlayerBtnselect0" : "GamePlayerBtnselect1");
        } else if (name == "playertables" || name == "playercomputer") {
            b = &kit::textButton(d, name, &card, {c.x, c.y + 235, 0}, {380, 120}, look.buttonColour, "Open", menu,
                                 name == "playertables" ? "showSelectTableScene" : "playOffline");
        } else if (name == "playeroff") {
            // The only card whose button calls the local manager; all the others go to the menu.
            b = &kit::textButton(d, name, &card, {c.x, c.y + 235, 0}, {380, 120}, look.buttonColour, "Play", local,
                                 "LocalGame");
        } else {
            b = &kit::textButton(d, name, &card, {c.x, c.y + 235, 0}, {380, 120}, look.buttonColour, "Open", menu,
                                 "privateRoomOpen");
        }
        // Taken away for the length of a drag: drawn as they are, so the cards do not flicker.
        b->dimWhenUntouchable = false;
        // These two buttons go into a list, while the other four each have a field of their own.
        // The nested conditional picks which field is assigned, and its last case takes whatever
        // name is left, so a new card must be added here too.
        if (name == "playertables" || name == "playercomputer")
            carousel.moreChoices.push_back(b);
        else
            (name == "player2"     ? carousel.player2
             : name == "player4"   ? carousel.player4
             : name == "playeroff" ? carousel.playeroff
                                   : carousel.playerprivate) = b;
        // Pushed once per card together with the subtitle, so the same index means the same card
        // in both lists and in the page marks.
        carousel.introImages.push_back(&card);
        carousel.subtitles.push_back(look.kind);
    }
    // The subtitle is looked up by name, so it has to exist before this function runs; otherwise
    // the carousel's pointer is left as it was.
    if (SceneObject* sub = d.scenes().findIncludingInactive("Subtitle")) carousel.subtitle = sub->get<platform::Text>();

    // One mark per card under the strip; the carousel lights the one on show.
    const float gap = 44;
    // Centres the row of marks on 540. Six cards start at 540 - 44 * 5 / 2 = 430 and end at 650;
    // five start at 452. The subtraction is unsigned, which is fine because the table never has
    // fewer than five cards.
    const float x0 = 540 - gap * static_cast<float>(cards.size() - 1) / 2;
    for (std::size_t i = 0; i < cards.size(); ++i)
        carousel.pageMarks.push_back(&kit::picture(d, "PageMark" + std::to_string(i), parent,
                                                   {x0 + gap * static_cast<float>(i), y + 375, 0}, {26, 26},
                                                   art::kCircle, Color{1, 1, 1, 0.35f}));
}

}  // namespace app
