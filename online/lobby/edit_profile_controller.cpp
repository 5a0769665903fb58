// The profile editor: avatar buttons, name field and save.
#include "online/lobby/edit_profile_controller.h"

#include "online/lobby/built_in_avatars.h"
#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {

// Fills a grid with the avatars on offer, follows which one is picked and writes the result to the
// shared account state. OpenEditor rebuilds buttons and choices together, so the same position in
// both means the same picture; the button listeners lead to Choose, which changes avatarIndex, the
// preview and the border colours. Nothing reaches GameManager until Save, which copies the choice
// and the name there, to the player data and to the menu widgets, then closes the panel. Closing
// without Save therefore leaves the account as it was.
const platform::Color kChosen = platform::Color::rgb(0x35d04f);
const platform::Color kNotChosen = platform::Color::rgb(0xffffff);

}  // namespace

void EditProfileController::describe(platform::ClassBuilder<EditProfileController>& b) {
    b.field("avatarIndex", &EditProfileController::avatarIndex)
        .field("choices", &EditProfileController::choices)
        .op("OpenEditor", &EditProfileController::OpenEditor)
        .op("Save", &EditProfileController::Save)
        .op("Close", &EditProfileController::Close);
}

void EditProfileController::OpenEditor() {
    platform::Device& d = device();
    auto& gm = GameManager::of(d);
    if (panel) panel->setActive(true);
    avatarIndex = gm.myPlayerData.GetAvatarIndex();
    if (changeName) changeName->setText(gm.nameMy);
    // The buttons of the previous opening go first; otherwise each opening would stack another set
    // over the old one.
    for (platform::Button* b : buttons) d.scenes().destroy(b->gameObject());
    buttons.clear();
    choices.clear();
    // Without a grid the panel still opens with the name filled in, and both lists stay empty, so
    // Choose ignores every index.
    if (!gridView) return;
    std::vector<std::pair<std::string, platform::PictureRef>> all;
    // The social picture takes position 0 and shifts the built-in ones: button 3 then stands for
    // avatar "2". That is why choices keeps keys and a button's position is never stored as the
    // avatar.
    if (gm.facebookAvatar) all.emplace_back("fb", gm.facebookAvatar);
    for (int i = 0; i < lobby::builtInAvatarCount(); ++i)
        all.emplace_back(lobby::formatInt(i), lobby::builtInAvatar(i));
    const platform::Vec3 origin = gridView->position();
    // Two rows: four a row, or five when the social picture makes nine choices.
    const int columns = all.size() > 8 ? 5 : 4;
    // Five columns shrink everything by 176 / 200 = 0.88, so a 184 border becomes about 162 wide.
    const float step = columns == 5 ? 176 : 200, scale = step / 200;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // Columns are centred on the grid's origin: with four, the x offsets are -300, -100, 100
        // and 300.
        const platform::Vec3 at{origin.x + (col - (columns - 1) / 2.0f) * step, origin.y + row * step, 0};
        platform::SceneObject& o = d.scenes().create("AvatarChoice" + std::to_string(i), gridView);
        o.setPosition(at);
        o.setSize({184 * scale, 184 * scale});
        auto& border = o.add<platform::Image>();
        border.picture = d.pictures().get("circle");
        border.color = all[i].first == avatarIndex ? kChosen : kNotChosen;
        platform::SceneObject& pic = d.scenes().create("AvatarPicture", &o);
        pic.setPosition(at);
        pic.setSize({160 * scale, 160 * scale});
        auto& img = pic.add<platform::Image>();
        img.picture = all[i].second;
        // The picture lies over its button, so it is left out of hit testing and the press reaches
        // the border object.
        img.raycastTarget = false;
        auto& button = o.add<platform::Button>();
        // Each listener needs its own copy of the position, because i moves on and is gone when
        // the press comes.
        const int index = static_cast<int>(i);
        button.addListener([this, index] { Choose(index); });
        buttons.push_back(&button);
        choices.push_back(all[i].first);
        if (preview && all[i].first == avatarIndex) preview->picture = all[i].second;
    }
}

void EditProfileController::Choose(int button) {
    // Checking against buttons covers choices too, since both lists grow together.
    if (button < 0 || button >= static_cast<int>(buttons.size())) return;
    avatarIndex = choices[button];
    if (preview)
        if (auto* pic = buttons[button]->gameObject().findChild("AvatarPicture"))
            if (auto* img = pic->get<platform::Image>()) preview->picture = img->picture;
    // Every border is repainted, which also clears the previous choice without having to remember
    // it.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (auto* border = buttons[i]->gameObject().get<platform::Image>())
            border->color = static_cast<int>(i) == button ? kChosen : kNotChosen;
}

void EditProfileController::Save() {
    auto& gm = GameManager::of(device());
    const std::string name = changeName ? changeName->text() : gm.nameMy;
    gm.myPlayerData.UpdateUserData({{MyPlayerData::AvatarIndexKey, avatarIndex}, {MyPlayerData::PlayerName, name}});
    gm.nameMy = name;
    if (PlayerNameMain) PlayerNameMain->text = name;
    // Any key but "fb" is read as a built-in number: "3" gives avatar 3, and a text that is no
    // integer falls back to avatar 0.
    gm.avatarMy =
        avatarIndex == "fb" ? gm.facebookAvatar : lobby::builtInAvatar(lobby::parseInt32(avatarIndex).value_or(0));
    // With no picture to show, the menu keeps the one it has.
    if (PlayerAvatarMain && gm.avatarMy) PlayerAvatarMain->picture = gm.avatarMy;
    Close();
}

void EditProfileController::Close() {
    if (panel) panel->setActive(false);
}

LUDO_REGISTER_SCRIPT(EditProfileController)
