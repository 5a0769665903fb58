// PlayFabManager's sign-in: guest, social and e-mail accounts, the room-service token, the own
// record and the way to "MenuScene", and switching user.
#include <string>

#include "analytics/static_game_variables_controller.h"
#include "online/lobby/account_messages.h"
#include "online/lobby/connection_lost_controller.h"
#include "online/lobby/email_credentials.h"
#include "online/lobby/email_pattern.h"
#include "online/lobby/facebook_manager.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/my_player_data.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/record_arithmetic.h"
#include "online/lobby/start_screen.h"
#include "online/lobby/static_strings.h"
#include "platform/answer.h"
#include "platform/backend.h"
#include "platform/chat.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/social_account.h"
#include "platform/widgets.h"

namespace {

// Serves twice under one name: as a key of the account record and as a preference on the device.
// The values written here are "Guest", "Facebook" and "EmailAccount".
constexpr const char* kLoggedType = "LoggedType";
// Preference that holds this device's guest identifier; Login() creates it once and sends the same
// one afterwards.
constexpr const char* kUniqueIdentifier = "unique_identifier";

// Joins the error name and the service's message into one log line, in the form "name: message".
std::string describeFailure(const platform::ServiceStatus& s) {
    return std::string(platform::serviceErrorName(s.code)) + ": " + s.message;
}

// A random identifier in the 8-4-4-4-12 hexadecimal form.
std::string newIdentifier(platform::RandomSource& random) {
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // The dash goes in before digits 8, 12, 16 and 20, which cuts the 32 digits into groups of
        // 8, 4, 4, 4 and 12, 36 characters in all.
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        // The upper bound of range() is exclusive, so the index runs from 0 to 15 and stays inside
        // the sixteen digits.
        id += hex[random.range(0, 16)];
    }
    return id;
}

// Cuts spaces, tabs and line ends from both ends and leaves inner ones alone. For " ab " the first
// kept position is 1 and the last is 2, so two characters are copied.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks has no first kept character; substr() would throw on npos,
    // so it is answered here.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A field that is not found reads as empty text, so callers treat a missing widget like one left
// blank.
std::string fieldText(platform::Device& d, const char* name) {
    auto* f = lobby::startWidget<platform::TextField>(d, name);
    return f ? f->text() : std::string();
}

// The text is set before the label is shown, so an old message does not appear first. When the
// label is not found the text is dropped without a word.
void setLabel(platform::Device& d, const char* name, const std::string& text, bool shown) {
    if (auto* t = lobby::startWidget<platform::Text>(d, name)) t->text = text;
    lobby::setShown(d, name, shown);
}

}  // namespace

// The room-service notifications that sign-in waits for: the master server, then the lobby.
struct PlayFabManager::RoomWatch : platform::RoomListener {
    // The device is kept beside the handle because the manager may be gone when a notification
    // arrives; each handler therefore asks the handle first and does nothing when it is empty.
    explicit RoomWatch(PlayFabManager& m) : manager(m), device(m.device()) {}
    platform::Handle<PlayFabManager> manager;
    platform::Device& device;
    void onConnectedToMaster() override {
        PlayFabManager* m = manager.get();
        if (!m) return;
        // First of the two flags that loadSceneMenu() and the room attempts wait for. Reaching the
        // master server is not enough for either, so the lobby is joined straight away unless the
        // client is already in it.
        m->isInMaster = true;
        if (auto* rooms = platform::onlineServices(device).rooms; rooms && !rooms->inLobby()) rooms->joinLobby();
    }
    void onJoinedLobby() override {
        PlayFabManager* m = manager.get();
        if (!m) return;
        // With the second flag set, loadSceneMenu() can go on at its next look. The flag is raised
        // before rejoinLiveMatch() runs, and that call is made on every entry into the lobby, not
        // just the first after a sign-in.
        m->isInLobby = true;
        m->rejoinLiveMatch();
    }
    void onLeftLobby() override {
        // Leaving the lobby keeps isInMaster, since the connection to the master server is a
        // separate state.
        if (PlayFabManager* m = manager.get()) m->isInLobby = false;
    }
    void onDisconnected(platform::DisconnectCause cause) override {
        PlayFabManager* m = manager.get();
        if (!m) return;
        // A lost connection takes both flags down, so nothing that waits for them goes on with a
        // dead connection.
        m->isInMaster = m->isInLobby = false;
        // A disconnect this client asked for ends here. With any other cause the player is signed
        // out and sent back to "LoginSplash"; without the test, a wanted disconnect would do that
        // too.
        if (cause != platform::DisconnectCause::ClientRequest) m->switchUser();
    }
};

// describe() calls this first and then adds the room part to the same builder, so both halves form
// one class description.
void PlayFabManager::describeSignIn(platform::ClassBuilder<PlayFabManager>& b) {
    b.field("PlayFabId", &PlayFabManager::PlayFabId)
        .field("isInMaster", &PlayFabManager::isInMaster)
        .field("isInLobby", &PlayFabManager::isInLobby)
        .op("Login", &PlayFabManager::Login)
        .op("LoginWithFacebook", &PlayFabManager::LoginWithFacebook)
        .op("LinkFacebookAccount", &PlayFabManager::LinkFacebookAccount)
        .op("LoginWithEmailAccount", &PlayFabManager::LoginWithEmailAccount)
        .op("RegisterNewAccountWithID", &PlayFabManager::RegisterNewAccountWithID)
        .op("resetPassword", &PlayFabManager::resetPassword)
        .op("GetPhotonToken", &PlayFabManager::GetPhotonToken)
        .op("getPlayerDataRequest", &PlayFabManager::getPlayerDataRequest)
        .op("loadSceneMenu", &PlayFabManager::loadSceneMenu)
        .op("switchUser", &PlayFabManager::switchUser)
        .op("switchUserKeepingConsent", &PlayFabManager::switchUserKeepingConsent);
}

// The first manager to wake wins and registers with GameManager. Only the winner creates a
// RoomWatch and subscribes to room events, so a notification is not handled twice.
void PlayFabManager::awake() {
    GameManager& gm = GameManager::Instance();
    if (gm.playfabManager && gm.playfabManager != this) {
        // The flag tells start() to leave the copy alone in case it still runs before the object
        // is gone; otherwise the copy would be kept alive and take over the registration.
        duplicate_ = true;
        device().scenes().destroy(gameObject());
        return;
    }
    gm.playfabManager = this;
    if (auto* rooms = platform::onlineServices().rooms) {
        // The room service is given a raw pointer, so the watch has to live until removeListener()
        // has been called for it. onDestroy() keeps that order.
        roomWatch_ = std::make_shared<RoomWatch>(*this);
        rooms->addListener(roomWatch_.get());
    }
    subscribeRoomEvents();  // rooms, matchmaking and invitations
}

void PlayFabManager::start() {
    if (duplicate_) return;
    // Moved out of the start scene's holder here, not while the holder's children are woken.
    gameObject().setParent(nullptr);
    // The object has to outlast the load of "MenuScene", because the room connection, the flags
    // and the listeners belong to it.
    device().scenes().keepAlive(gameObject());
    if (auto* rooms = platform::onlineServices().rooms)
        rooms->setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong());
    GameManager::Instance().playfabManager = this;
}

void PlayFabManager::onDestroy() {
    // A copy removed in awake() has no watch and skips this. After switchUser() the watch has
    // already been taken off the service once, and this second removal comes before the object is
    // freed.
    if (roomWatch_)
        if (auto* rooms = platform::onlineServices(device()).rooms) rooms->removeListener(roomWatch_.get());
    roomWatch_.reset();
    unsubscribeRoomEvents();
    GameManager& gm = GameManager::of(device());
    // The pointer is cleared only when it is still ours: a copy that goes away must not wipe the
    // registration of the manager that stays.
    if (gm.playfabManager == this) gm.playfabManager = nullptr;
}

std::string PlayFabManager::newGuestName() {
    platform::RandomSource& random = platform::Device::current().random();
    std::string name = "Guest";
    // The upper bound is exclusive, so the digit 9 does not occur, as in "Guest083512". That
    // leaves 9^6 = 531441 names, so two guests can get the same one; accounts are told apart by
    // PlayFabId.
    for (int i = 0; i < 6; ++i) name += static_cast<char>('0' + random.range(0, 9));
    return name;
}

void PlayFabManager::showConnectionLost() {
    // The panel belongs to a scene and may be absent, in which case the failure shows only in the
    // log.
    if (ConnectionLostController* c = GameManager::of(device()).connectionLost)
        c->showPanel();
    else
        platform::debugLog("Sign-in failed and there is no connection-lost panel in this scene");
}

// Settles the player's name for accounts that may already have one, then moves the sign-in on. A
// stored name wins over nameMy, and nameMy is written only when the record has none. All three
// outcomes of the read, including a failed one, end with the token request.
void PlayFabManager::nameFromRecordThenToken(const std::string& id, platform::UserData alsoWhenNoName) {
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) return;
    backend->getUserData(id, platform::boundTo(*this, [extra = std::move(alsoWhenNoName)](
                                                          PlayFabManager& m, const platform::UserDataResult& rec) {
                             GameManager& gm = GameManager::Instance();
                             if (!rec.status.ok()) {
                                 // A failed read writes nothing, because it cannot tell whether a
                                 // name exists; writing nameMy here could overwrite the stored
                                 // one. Sign-in goes on with nameMy as it is.
                                 platform::debugLog("Record not read: " + describeFailure(rec.status));
                             } else if (auto it = rec.data.find(MyPlayerData::PlayerName); it != rec.data.end()) {
                                 gm.nameMy = it->second;
                             } else {
                                 // The captured map is const inside the lambda, so the name is
                                 // added to a copy.
                                 platform::UserData write = extra;
                                 write[MyPlayerData::PlayerName] = gm.nameMy;
                                 gm.myPlayerData.UpdateUserData(write);
                             }
                             m.hideLoginPanel();
                             m.GetPhotonToken();
                         }));
}

void PlayFabManager::hideLoginPanel() { lobby::setShown(device(), "loginCanvas", false); }

// --- guest ---

void PlayFabManager::Login() {
    platform::Device& d = device();
    platform::Prefs& prefs = d.prefs();
    // The identifier is what ties a guest to an account, so it is stored before the request goes
    // out. A sign-in that fails is then repeated with the same identifier.
    std::string customId = prefs.getString(kUniqueIdentifier);
    if (customId.empty()) {
        customId = newIdentifier(d.random());
        prefs.setString(kUniqueIdentifier, customId);
    }
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        platform::debugLog("Login failed: no backend service is reachable");
        showConnectionLost();
        return;
    }
    backend->loginWithCustomId(StaticStrings::PlayFabTitleID(), customId, true,
                               platform::boundTo(*this, [](PlayFabManager& m, const platform::LoginResult& r) {
                                   if (!r.status.ok()) {
                                       platform::debugLog("Login error: " + describeFailure(r.status));
                                       m.showConnectionLost();
                                       return;
                                   }
                                   // PlayFabId has to be set before GetPhotonToken(), which uses
                                   // it as the user id of both the room and the chat connection.
                                   m.PlayFabId = r.playFabId;
                                   GameManager::Instance().dailyRewardCoins = r.dailyReward;
                                   // The sign-in type is written on every guest sign-in, the name
                                   // only for a new account; a returning guest keeps the name in
                                   // the record.
                                   platform::UserData data{{kLoggedType, "Guest"}};
                                   if (r.newlyCreated) {
                                       // A new account gets its starting record at once. For an
                                       // older one the record is read first and filled only if the
                                       // first-login mark is missing, so existing totals are not
                                       // set back to "0".
                                       setInitNewAccountData(false);
                                       data[MyPlayerData::PlayerName] = newGuestName();
                                   } else {
                                       CheckIfFirstTitleLogin(r.playFabId, false);
                                   }
                                   GameManager::Instance().myPlayerData.UpdateUserData(data);
                                   m.signedIn(r.playFabId);
                                   m.device().prefs().setString(kLoggedType, "Guest");
                                   m.hideLoginPanel();
                                   m.GetPhotonToken();
                               }));
}

// Sets the account's display name to its id, not to the player's name. A failure is only logged
// and sign-in does not wait for the answer.
void PlayFabManager::signedIn(const std::string& id) {
    if (platform::Backend* backend = platform::onlineServices().backend)
        backend->updateDisplayName(id, [](const platform::ServiceStatus& s) {
            if (!s.ok()) platform::debugLog("Display name not set: " + describeFailure(s));
        });
}

// --- social account ---

void PlayFabManager::LoginWithFacebook() {
    platform::Backend* backend = platform::onlineServices().backend;
    // Both are needed: the social account supplies the access token and the backend turns it into
    // an account. If either is missing, nothing has been changed yet.
    platform::SocialAccount* social = platform::socialAccount(device());
    if (!backend || !social) {
        platform::debugLog("LoginWithFacebook failed: the backend or the social network is not reachable");
        showConnectionLost();
        return;
    }
    backend->loginWithSocialToken(StaticStrings::PlayFabTitleID(), social->accessToken(), true,
                                  platform::boundTo(*this, [](PlayFabManager& m, const platform::LoginResult& r) {
                                      if (!r.status.ok()) {
                                          platform::debugLog("LoginWithFacebook error: " + describeFailure(r.status));
                                          m.showConnectionLost();
                                          return;
                                      }
                                      GameManager& gm = GameManager::Instance();
                                      m.PlayFabId = r.playFabId;
                                      GameManager::Instance().dailyRewardCoins = r.dailyReward;
                                      if (r.newlyCreated)
                                          setInitNewAccountData(true);
                                      else
                                          CheckIfFirstTitleLogin(r.playFabId, true);
                                      m.signedIn(r.playFabId);
                                      // These three values are refreshed on every social sign-in,
                                      // for new and old accounts alike; name and avatar are
                                      // handled separately below.
                                      platform::UserData data{{kLoggedType, "Facebook"},
                                                              {"FacebookID", gm.facebookIDMy},
                                                              {"PlayerAvatarUrl", gm.avatarMyUrl}};
                                      if (r.newlyCreated) {
                                          // A new account has no name to protect, so the social
                                          // name and the "fb" avatar go straight into the record
                                          // and the token is requested without a read.
                                          data[MyPlayerData::PlayerName] = gm.nameMy;
                                          data[MyPlayerData::AvatarIndexKey] = "fb";
                                          gm.myPlayerData.UpdateUserData(data);
                                          m.GetPhotonToken();
                                          return;
                                      }
                                      gm.myPlayerData.UpdateUserData(data);
                                      // The "fb" avatar is written only if the record has no name
                                      // yet. An account that has one keeps both its name and its
                                      // chosen avatar.
                                      m.nameFromRecordThenToken(r.playFabId, {{MyPlayerData::AvatarIndexKey, "fb"}});
                                  }));
}

// Ties the social account to the account already signed in. PlayFabId and the connections stay as
// they are, so no token is requested and no scene is loaded.
void PlayFabManager::LinkFacebookAccount() {
    platform::Backend* backend = platform::onlineServices().backend;
    platform::SocialAccount* social = platform::socialAccount(device());
    if (!backend || !social) {
        platform::debugLog("LinkFacebookAccount failed: the backend or the social network is not reachable");
        showConnectionLost();
        return;
    }
    backend->linkSocialAccount(social->accessToken(), true,
                               platform::boundTo(*this, [](PlayFabManager& m, const platform::ServiceStatus& s) {
                                   if (!s.ok()) {
                                       platform::debugLog("LinkFacebookAccount error: " + describeFailure(s));
                                       m.showConnectionLost();
                                       return;
                                   }
                                   GameManager& gm = GameManager::Instance();
                                   // Unlike LoginWithFacebook(), linking overwrites the stored
                                   // name and avatar with the current social ones without reading
                                   // the record first.
                                   gm.myPlayerData.UpdateUserData({{kLoggedType, "Facebook"},
                                                                   {"FacebookID", gm.facebookIDMy},
                                                                   {"PlayerAvatarUrl", gm.avatarMyUrl},
                                                                   {MyPlayerData::PlayerName, gm.nameMy},
                                                                   {MyPlayerData::AvatarIndexKey, "fb"}});
                                   // The service paid the link reward into the balance: the menu shows the balance it
                                   // now holds.
                                   if (platform::Backend* b = platform::onlineServices().backend)
                                       b->getUserData("", [](const platform::UserDataResult& r) {
                                           MyPlayerData& mine = GameManager::Instance().myPlayerData;
                                           const auto coins = r.data.find(MyPlayerData::CoinsKey);
                                           // The balance is taken over only if the read worked, a
                                           // local record exists and the answer holds coins;
                                           // otherwise the old figure stays. It is put into the
                                           // local map directly, since the backend already has it.
                                           if (r.status.ok() && mine.data && coins != r.data.end())
                                               (*mine.data)[coins->first] = coins->second;
                                       });
                                   // The menu is updated without waiting for the balance read
                                   // above. Each widget is tested on its own, because linking may
                                   // finish when some of them are not there.
                                   if (gm.menuAvatarImage && gm.facebookAvatar)
                                       gm.menuAvatarImage->picture = gm.facebookAvatar;
                                   if (gm.menuNameText) gm.menuNameText->text = gm.nameMy;
                                   // Linking is done, so the button that offers it goes away.
                                   if (gm.FacebookLinkButton) gm.FacebookLinkButton->setActive(false);
                                   platform::debugLog("Social account linked");
                               }));
}

// --- e-mail accounts ---

void PlayFabManager::LoginWithEmailAccount() {
    // Handles both a typed sign-in and a remembered one. A stored e-mail address decides which: if
    // there is one, the dialog's fields are not read at all.
    platform::Device& d = device();
    lobby::setShown(d, "loginInvalidCredentials", false);
    std::string email = d.prefs().getString(lobby::kEmailAccountKey);
    std::string password;
    const bool remembered = !email.empty();
    if (remembered) {
        // If no password can be recalled, an empty one is sent. A refusal then follows the
        // remembered path below, which brings the dialog back.
        password = lobby::rememberedPassword(d).value_or("");
    } else {
        email = fieldText(d, "loginEmail");
        password = fieldText(d, "loginPassword");
    }
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        platform::debugLog("LoginWithEmailAccount failed: no backend service is reachable");
        showConnectionLost();
        return;
    }
    backend->loginWithEmail(
        StaticStrings::PlayFabTitleID(), email, password,
        platform::boundTo(*this, [email, password, remembered](PlayFabManager& m, const platform::LoginResult& r) {
            platform::Device& d = m.device();
            if (!r.status.ok()) {
                platform::debugLog("LoginWithEmailAccount error: " + describeFailure(r.status));
                // A remembered sign-in that no longer works would leave the splash waiting for ever:
                // the login dialog comes back with the text.
                if (remembered) {
                    lobby::setShown(d, "splashCanvas", false);
                    lobby::setShown(d, "loading", false);
                    lobby::setShown(d, "loginCanvas", true);
                    lobby::setShown(d, "loginEmailDialog", true);
                }
                // Shown after a refusal of either kind; for a remembered sign-in the dialog around
                // it has just been opened again.
                lobby::setShown(d, "loginInvalidCredentials", true);
                return;
            }
            m.PlayFabId = r.playFabId;
            GameManager::Instance().dailyRewardCoins = r.dailyReward;
            lobby::setShown(d, "loginEmailDialog", false);
            // Address and password are stored only after the service has accepted them. If storing
            // fails, the sign-in still counts.
            if (!lobby::rememberEmailAccount(d, email, password))
                platform::debugLog("The password could not be remembered; it will be asked for again");
            d.prefs().setString(kLoggedType, "EmailAccount");
            if (r.newlyCreated)
                setInitNewAccountData(false);
            else
                CheckIfFirstTitleLogin(r.playFabId, false);
            // No extra values are passed, so a record without a name gets just the name.
            m.nameFromRecordThenToken(r.playFabId, {});
        }));
}

void PlayFabManager::RegisterNewAccountWithID() {
    platform::Device& d = device();
    const std::string email = fieldText(d, "registerEmail");
    const std::string password = fieldText(d, "registerPassword");
    const std::string nickname = fieldText(d, "registerNickname");
    lobby::setShown(d, "registerErrorText", false);
    // The input is checked locally first; the first non-empty answer is shown and no request is
    // sent. An empty answer means the three fields passed.
    if (const std::string problem = lobby::registrationProblem(email, password, nickname); !problem.empty()) {
        setLabel(d, "registerErrorText", problem, true);
        return;
    }
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        setLabel(d, "registerErrorText", "The account service cannot be reached", true);
        return;
    }
    backend->registerWithEmail(
        StaticStrings::PlayFabTitleID(), email, password, "",
        platform::boundTo(*this, [email, password, nickname](PlayFabManager& m, const platform::LoginResult& r) {
            platform::Device& d = m.device();
            if (!r.status.ok()) {
                // The dialog stays open with its fields, so the player can correct them and try
                // again.
                setLabel(d, "registerErrorText", lobby::registrationRefused(r.status), true);
                return;
            }
            m.PlayFabId = r.playFabId;
            GameManager::Instance().dailyRewardCoins = r.dailyReward;
            lobby::setShown(d, "registerDialog", false);
            if (!lobby::rememberEmailAccount(d, email, password))
                platform::debugLog("The password could not be remembered; it will be asked for again");
            d.prefs().setString(kLoggedType, "EmailAccount");
            GameManager& gm = GameManager::Instance();
            // nameMy takes the nickname first, because the record written below gets its name from
            // it. The name needs no read here, the account having just been made.
            gm.nameMy = nickname;
            setInitNewAccountData(false);
            m.signedIn(r.playFabId);
            gm.myPlayerData.UpdateUserData({{kLoggedType, "EmailAccount"}, {MyPlayerData::PlayerName, gm.nameMy}});
            m.hideLoginPanel();
            lobby::setShown(d, "loginEmailDialog", false);
            m.GetPhotonToken();
        }));
}

void PlayFabManager::resetPassword() {
    platform::Device& d = device();
    lobby::setShown(d, "forgetPasswordInfoText", false);
    // Blanks around the address, which are easily typed or pasted along, are removed before it is
    // checked and sent.
    const std::string email = trimmed(fieldText(d, "forgetPasswordEmail"));
    if (!lobby::isEmailAddress(email)) {
        // The null status stands for a request that was never made; the callback below passes the
        // service's real status to the same function.
        setLabel(d, "forgetPasswordInfoText", lobby::recoveryAnswer(email, nullptr).text, true);
        return;
    }
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        setLabel(d, "forgetPasswordInfoText", "The account service cannot be reached. Try again later", true);
        return;
    }
    // The callback holds the device and not the manager, since all it does is find the label by
    // name and fill it.
    backend->sendAccountRecoveryEmail(
        StaticStrings::PlayFabTitleID(), email, [dev = &d, email](const platform::ServiceStatus& s) {
            // An unknown account is kept out of the error log, but its status still goes to
            // recoveryAnswer(), which picks the text.
            if (!s.ok() && s.code != platform::ServiceErrorCode::AccountNotFound)
                platform::debugLog("resetPassword error: " + describeFailure(s));
            setLabel(*dev, "forgetPasswordInfoText", lobby::recoveryAnswer(email, &s).text, true);
        });
}

// --- token, record, menu ---

void PlayFabManager::GetPhotonToken() {
    // Every successful sign-in path ends here. One token opens the room connection and the chat
    // connection, and the record is loaded alongside; the way to the menu continues in
    // getPlayerDataRequest().
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        platform::debugLog("GetPhotonToken error: no backend service is reachable");
        return;
    }
    backend->getRoomServiceToken(
        trimmed(StaticStrings::PhotonAppID()),
        platform::boundTo(*this, [](PlayFabManager& m, const platform::TokenResult& r) {
            if (!r.status.ok()) {
                // On a failed token request the chain stops: nothing is connected, the record is
                // not loaded and the menu does not open from here.
                platform::debugLog("GetPhotonToken error: " + describeFailure(r.status));
                return;
            }
            const platform::OnlineServices& services = platform::onlineServices();
            // Rooms and chat authenticate with the same pair, the account id and the token just
            // received.
            const std::map<std::string, std::string> auth{{"username", m.PlayFabId}, {"Token", r.token}};
            m.authToken = r.token;
            if (services.rooms) {
                platform::RoomConnectSettings cs;
                cs.appId = trimmed(StaticStrings::PhotonAppID());
                cs.userId = m.PlayFabId;
                cs.authParameters = auth;
                services.rooms->connect(cs);
            }
            // The record is requested without waiting for the room connection. The two may finish
            // in either order, because loadSceneMenu() waits for the connection's flags after the
            // record has arrived.
            m.getPlayerDataRequest();
            if (services.chat) {
                // The client is published before connect(), so code that runs during the
                // connection already finds it in GameManager.
                GameManager::Instance().chatClient = services.chat;
                platform::ChatConnectSettings chat;
                chat.appId = StaticStrings::PhotonChatID();
                chat.userId = m.PlayFabId;
                chat.authParameters = auth;
                services.chat->connect(chat);
            }
        }));
}

void PlayFabManager::getPlayerDataRequest() {
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) return;
    backend->getUserData(PlayFabId, platform::boundTo(*this, [](PlayFabManager& m, const platform::UserDataResult& r) {
                             if (!r.status.ok()) {
                                 platform::debugLog("getPlayerDataRequest error: " + describeFailure(r.status));
                                 return;
                             }
                             // The whole local record is replaced by the one read, not merged with
                             // it. It has to be in place before the menu routine starts, as that
                             // leads to the scene which shows it.
                             GameManager::Instance().myPlayerData = MyPlayerData(r.data, true);
                             m.startRoutine(m.loadSceneMenu());
                         }));
}

platform::Routine PlayFabManager::loadSceneMenu() {
    for (;;) {
        // The wait comes before the test, so even with both flags already up the menu opens 0.1
        // seconds later at the earliest. There is no time limit: the loop goes on until master
        // server and lobby are both reached.
        co_await platform::WaitSeconds{0.1f};
        if (isInMaster && isInLobby) {
            device().scenes().loadScene("MenuScene");
            co_return;
        }
    }
}

// --- switching user ---

void PlayFabManager::switchUser() {
    platform::Device& d = device();
    GameManager& gm = GameManager::of(d);
    const platform::OnlineServices& services = platform::onlineServices(d);
    // The watch itself stays until the object goes: this may run inside its own notification.
    if (roomWatch_ && services.rooms) services.rooms->removeListener(roomWatch_.get());
    // When this is called from onDisconnected() the client may already be disconnected, and then
    // it is not asked again.
    if (services.rooms && services.rooms->state() != platform::RoomClientState::Disconnected)
        services.rooms->disconnect();
    if (services.chat) services.chat->disconnect();
    if (services.backend) services.backend->signOut();
    gm.chatClient = nullptr;
    // The objects are destroyed through GameManager's pointers, so those are cleared only
    // afterwards.
    if (gm.facebookManager) d.scenes().destroy(gm.facebookManager->gameObject());
    if (gm.connectionLost) d.scenes().destroy(gm.connectionLost->gameObject());
    // From here on only the locals d and gm are used, not members of this object, which is on its
    // way out.
    d.scenes().destroy(gameObject());
    // Must be null before the next scene wakes its objects: awake() takes any other registered
    // manager as the first one and would remove the new one as a copy.
    gm.playfabManager = nullptr;
    gm.facebookManager = nullptr;
    gm.connectionLost = nullptr;
    gm.avatarMy = nullptr;
    gm.logged = false;
    gm.resetAllData();
    // The load comes last, when the services are signed out and the shared state has been reset
    // for the next account.
    d.scenes().loadScene("LoginSplash");
}

void PlayFabManager::switchUserKeepingConsent() {
    platform::Prefs& prefs = device().prefs();
    // This also removes the guest identifier and the remembered e-mail address. The next guest
    // sign-in therefore makes a new identifier, and the old guest account is not found again from
    // this device.
    prefs.deleteAll();
    // Has to follow deleteAll(), which would wipe it. The value 2 is written as a constant; the
    // earlier value is not read.
    prefs.setInt("Private", 2);
    switchUser();
}
