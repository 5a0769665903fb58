// The profile editor with a social picture: a first "fb" choice, green when the record holds "fb"
// (and shown large), and saving it writes "AvatarIndex" = "fb" and shows the social picture.
#include <gtest/gtest.h>

#include "app/headless/test_device.h"
#include "online/lobby/edit_profile_controller.h"
#include "online/lobby/game_manager.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {

TEST(EditProfile, TheSocialPictureIsTheFirstChoiceAndSavesAsFb) {
    app::headless::TestDevice t("MenuScene");
    auto& gm = GameManager::of(t.device());
    gm.facebookAvatar = t->pictures().get("avatar_5");
    gm.nameMy = "Ann";
    gm.myPlayerData = MyPlayerData({{"AvatarIndex", "fb"}, {"PlayerName", "Ann"}}, false);
    auto* editor = t->scenes().findObjectOfType<EditProfileController>(true);
    ASSERT_NE(editor, nullptr);
    editor->OpenEditor();
    ASSERT_EQ(editor->choices.size(), 9u);
    EXPECT_EQ(editor->choices[0], "fb");
    auto border = [&](int i) { return editor->buttons[i]->gameObject().get<platform::Image>()->color; };
    EXPECT_EQ(border(0).g, platform::Color::rgb(0x35d04f).g);
    EXPECT_EQ(border(1).r, 1.0f);
    ASSERT_NE(editor->preview, nullptr);
    EXPECT_EQ(editor->preview->picture, gm.facebookAvatar) << "the large picture shows the current choice";
    editor->Choose(2);
    EXPECT_EQ(editor->avatarIndex, "1");
    EXPECT_EQ(border(0).r, 1.0f);
    EXPECT_EQ(editor->preview->picture, t->pictures().get("avatar_1"));
    editor->Choose(0);
    editor->Save();
    EXPECT_EQ(gm.avatarMy, gm.facebookAvatar);
    EXPECT_EQ(gm.myPlayerData.GetAvatarIndex(), "fb");
    EXPECT_EQ(gm.nameMy, "Ann");
}

}  // namespace
