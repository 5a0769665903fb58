// The chat and emoji shops: prices, ownership, purchases as one coin transaction of the service, the
// refusal for too few coins, a failed transaction, and a bought emoji pack in the match's chat window.
#include <gtest/gtest.h>

#include <string>

#include "app/headless/test_device.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/my_player_data.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "services/video_ads/local_video_ads.h"
#include "services/video_ads/video_panel.h"
#include "shop/pack_purchase.h"
#include "shop/shop_cards.h"
#include "tests/lobby/fake_backend.h"

namespace {

using app::headless::TestDevice;

TEST(ShopPrices, GroupThousandsWithSpaces) {
    struct Case {
        int price;
        const char* text;
    };
    // Digits are grouped in threes from the right and the first group is not padded: 1234567
    // becomes 1, 234 and 567. The pair 999 and 1000 marks where the first space appears.
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1 000"}, Case{100000, "100 000"},
                         Case{250000, "250 000"}, Case{1234567, "1 234 567"}})
        EXPECT_EQ(shop::formatPrice(c.price), c.text);
}

// A pack list is a run of entries such as ;'3', and the apostrophes are part of what is searched
// for. Without them, 1 would be found inside '13'.
TEST(ShopOwnership, NeedsTheNumberBetweenApostrophes) {
    EXPECT_TRUE(shop::owns(";'0';'3'", 3));
    EXPECT_FALSE(shop::owns(";'0';'3'", 1));
    EXPECT_FALSE(shop::owns(";'13'", 1)) << "card 1 is not card 13";
    EXPECT_FALSE(shop::owns("", 0));
    EXPECT_FALSE(shop::owns("error", 0));
}

// The menu with the shop open, signed in to a fake backend with a record of `coins` coins.
class ShopTest : public ::testing::Test {
protected:
    // The backend and the player's record are set before the menu loads, and both start from the
    // same values. That lets a test compare the stored record with the device's copy after a
    // purchase.
    void open(int coins, const std::string& chats = "", const std::string& emoji = "") {
        backend.records["OWN"] = {{"Coins", std::to_string(coins)}, {"Chats", chats}, {"Emoji", emoji}};
        platform::onlineServices(t.device()).backend = &backend;
        GameManager::of(t.device()).myPlayerData = MyPlayerData(backend.records["OWN"], false);
        t.loadScene("MenuScene");
        t.press("ShopButton");
    }
    // The device's own copy of the record, as opposed to backend.records, which is the stored one.
    // A finished purchase must show in both.
    MyPlayerData& record() { return GameManager::of(t.device()).myPlayerData; }
    // A card's buy button, then the question's buy button.
    void buy(const std::string& card) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // later checks still run and may fail as well.
        ASSERT_TRUE(t.press(card + "Buy")) << card;
        ASSERT_TRUE(t.press("confirmPurchaseBuy")) << card;
    }
    // The object has to exist and carry a Text, since neither lookup is checked.
    std::string label(const char* object) { return t.find(object)->get<platform::Text>()->text; }

    // Must stay above backend, whose initializer reads t.device(); members are built in the order
    // they are declared.
    TestDevice t;
    lobby_test::FakeBackend backend{t.device()};
};

TEST_F(ShopTest, BuyingChargesThePriceAndAppendsThePackInOneWrite) {
    open(20000, ";'0'");
    EXPECT_EQ(label("ChatCard0Buy"), "Owned");
    EXPECT_EQ(label("ChatCard2Buy"), "Buy");
    EXPECT_EQ(label("ChatCard2Price"), "10 000");
    buy("ChatCard2");
    // The answer to the transaction arrives with a frame, so the record and the labels are checked
    // only after this step.
    t.runFrames(1);
    ASSERT_EQ(backend.coinRequests.size(), 1u);
    EXPECT_EQ(backend.coinRequests[0].kind, platform::CoinTransaction::ChatPack);
    EXPECT_EQ(backend.coinRequests[0].item, 2);
    EXPECT_TRUE(backend.writes.empty()) << "the device writes neither the balance nor the pack";
    // The new pack is added behind the one already owned, and 20000 - 10000 leaves 10000 coins.
    EXPECT_EQ(backend.records["OWN"].at("Chats"), ";'0';'2'");
    EXPECT_EQ(record().GetCoins(), 10000);
    EXPECT_EQ(record().GetChats(), ";'0';'2'");
    EXPECT_EQ(label("ChatCard2Buy"), "Owned");
    EXPECT_FALSE(t.find("ChatCard2Buy")->get<platform::Button>()->touchable());
    EXPECT_EQ(label("coinsTextShop"), "10 000");
}

// Faults targeted: a purchase on one tap, a question without the price, a cancel that still charges,
// and a purchase that ends without saying what was bought and what is left.
TEST_F(ShopTest, APurchaseAsksWithThePriceThenSaysWhatWasBoughtAndTheNewBalance) {
    // Enough coins for either card, so nothing but the cancel can keep the Cheers pack from being
    // bought.
    open(20000);
    ASSERT_TRUE(t.press("ChatCard2Buy"));
    t.runFrames(1);
    EXPECT_TRUE(t.find("confirmPurchase")->activeInHierarchy());
    EXPECT_EQ(label("confirmPurchaseText"), "Buy the Cheers chat pack?\nPrice: 10 000 coins");
    EXPECT_TRUE(backend.coinRequests.empty()) << "nothing is bought before the answer";
    ASSERT_TRUE(t.press("confirmPurchaseCancel"));
    t.runFrames(1);
    EXPECT_FALSE(t.find("confirmPurchase")->activeInHierarchy());
    EXPECT_TRUE(backend.coinRequests.empty());

    buy("ChatCard1");
    t.runFrames(1);
    ASSERT_EQ(backend.coinRequests.size(), 1u) << "only the pack that was confirmed";
    EXPECT_EQ(record().GetChats(), ";'1'");
    EXPECT_TRUE(t.find("purchaseDone")->activeInHierarchy());
    // The balance shown is the one after the charge: 20000 - 5000 = 15000.
    EXPECT_EQ(label("purchaseDoneText"), "You bought the Emoticons chat pack.\nYour balance: 15 000 coins");
    EXPECT_EQ(label("ChatCard2Buy"), "Buy") << "the cancelled pack is still for sale";
}

TEST_F(ShopTest, TooFewCoinsOpensTheDialogAndChargesNothing) {
    open(999);
    t.press("TabEmoji");
    // Pressed directly and not through buy(), because the refusal comes before the question. The
    // dialog is expected at once, with no frame in between.
    t.press("EmojiCard0Buy");
    EXPECT_TRUE(t.find("notEnoughCoins")->activeInHierarchy());
    EXPECT_TRUE(backend.coinRequests.empty());
    EXPECT_EQ(label("EmojiCard0Buy"), "Buy");
    EXPECT_TRUE(t.find("EmojiCard0Buy")->get<platform::Button>()->touchable());
}

TEST_F(ShopTest, AFailedWriteLeavesBalanceAndPacksAndSaysSo) {
    // Exactly the price of ChatCard1, so the purchase passes the coin check with nothing to spare
    // and fails only at the write.
    open(5000);
    // Set before the purchase so that its transaction is the one to fail.
    backend.nextWriteStatus = platform::ServiceStatus::failure(platform::ServiceErrorCode::StorageFailed, "disk full");
    buy("ChatCard1");
    t.runFrames(1);
    EXPECT_EQ(record().GetCoins(), 5000);
    EXPECT_EQ(record().GetChats(), "");
    EXPECT_EQ(label("ChatCard1Buy"), "Buy");
    // The button must be usable again after the failure, or the player could not follow the
    // message's advice to try again.
    EXPECT_TRUE(t.find("ChatCard1Buy")->get<platform::Button>()->touchable());
    EXPECT_EQ(label("ShopMessage"), "Purchase failed, nothing was charged. Please try again.");
}

TEST_F(ShopTest, ASecondPurchaseWaitsForTheFirstSoNeitherIsLost) {
    open(20000);
    auto* one = t.find("ChatCard0")->get<ChatShopController>();
    auto* two = t.find("ChatCard1")->get<ChatShopController>();
    auto* confirm = t.find("confirmPurchaseBuy")->get<platform::Button>();
    // The controllers are called directly, since both purchases go through the one confirm button
    // and no frame may run between them.
    one->buyChat();
    confirm->click();
    two->buyChat();  // the first is not stored yet: the second starts from what the first leaves
    confirm->click();
    // Both purchases are confirmed, yet only the first has been sent; the second is held back
    // until the first is answered.
    ASSERT_EQ(backend.coinRequests.size(), 1u);
    t.runFrames(2);
    ASSERT_EQ(backend.coinRequests.size(), 2u);
    // Both prices come off one after the other: 20000 - 1000 = 19000, then 19000 - 5000 = 14000.
    // Starting the second from the old balance would have given 15000.
    EXPECT_EQ(backend.records["OWN"].at("Coins"), "14000");
    EXPECT_EQ(record().GetCoins(), 20000 - 1000 - 5000);
    EXPECT_EQ(record().GetChats(), ";'0';'1'");
    EXPECT_EQ(label("ChatCard1Buy"), "Owned");
}

// The menu's video reward takes the shops' way: one coin transaction, after any purchase before it.
TEST_F(ShopTest, TheMenusVideoRewardIsOneBalanceWriteAndAFailureSaysSo) {
    open(20000);
    services::installLocalVideoAds(t.device());
    // Plays one video to its end: the press opens the panel, finish() completes it, and the frames
    // after that let the reward be stored. An ASSERT failing in here leaves only the lambda.
    auto watch = [&] {
        t.press("ShowRewardedAd");
        t.runFrames(1);
        services::VideoPanel* panel = services::VideoPanel::active(t.device());
        ASSERT_TRUE(panel);
        panel->finish();
        t.runFrames(2);
    };
    t.find("ChatCard0")->get<ChatShopController>()->buyChat();  // still being stored when the reward comes
    t.find("confirmPurchaseBuy")->get<platform::Button>()->click();
    // The shop is closed first because the reward button belongs to the menu.
    t.press("ShopWindowClose");
    watch();
    t.runFrames(2);
    ASSERT_EQ(backend.coinRequests.size(), 2u);
    // The reward comes second, behind the purchase that was still being stored, so neither
    // overwrites the other: 20000 - 1000 + 250 = 19250.
    EXPECT_EQ(backend.coinRequests[1].kind, platform::CoinTransaction::VideoReward);
    EXPECT_EQ(backend.records["OWN"].at("Coins"), "19250");
    EXPECT_EQ(record().GetCoins(), 20000 - 1000 + 250);
    EXPECT_EQ(record().GetChats(), ";'0'");

    // Set only now, so the first reward is stored normally and the second one fails. The balance
    // then has to stay at 19250.
    backend.nextWriteStatus = platform::ServiceStatus::failure(platform::ServiceErrorCode::StorageFailed, "disk full");
    watch();
    EXPECT_EQ(record().GetCoins(), 19250);
    EXPECT_TRUE(t.traced("log: Video reward not stored: disk full"));
    EXPECT_EQ(label("videoRewardNotice"), "Your reward could not be saved. Please try again.");
}

// Card numbers and pack numbers differ by one, because pack 0 is free and has no card: card 0
// brings pack 1. The record keeps the card's number, while the chat shows the pack's emoji, 12 to
// 23.
TEST_F(ShopTest, EmojiCardZeroBringsPackOneToTheMatchChat) {
    open(5000);
    t.press("TabEmoji");
    buy("EmojiCard0");
    t.runFrames(1);
    EXPECT_EQ(record().GetEmoji(), ";'0'");
    // The match is entered only after the record holds the pack, so its chat window can be filled
    // from it.
    t.loadScene("GameScene");
    EXPECT_TRUE(t.find("ChatEmoji0")) << "pack 0 is free";
    EXPECT_TRUE(t.find("ChatEmoji12"));
    EXPECT_TRUE(t.find("ChatEmoji23"));
    EXPECT_FALSE(t.find("ChatEmoji24")) << "pack 2 was not bought";
}

}  // namespace
