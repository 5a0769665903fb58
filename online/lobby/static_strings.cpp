// StaticStrings: the constant table per device, and the release settings read over its defaults.
#include "online/lobby/static_strings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "online/lobby/release_settings.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace {

// Release defaults of the service identifiers and the hidden name code.
constexpr const char* kDefaultTitleId = "5E7D1";
// Starts both PhotonAppID_ and PhotonChatID_, so the two are equal before any setting is applied.
constexpr const char* kDefaultApplicationId = "6f1c2a3e-9b4d-4e8a-a7c2-3d5e1f9b0c47";
// Stands until the settings file supplies an accepted value, and is compared as a whole, colon and
// capitals included.
constexpr const char* kDefaultAddCoinsHackString = "Trick:MoreGold";

// A settings file larger than this is not a settings file.
constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;
// Compared with std::string::size() after trimming, so it counts bytes: a character that takes two
// bytes in UTF-8 counts twice.
constexpr std::size_t kMaxSettingValueLength = 100;

// Accepts both letter cases; isTitleIdForm rules out lower case itself. The cast is needed because
// passing a negative char to std::isxdigit is undefined behaviour.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Moves two indices inwards past white space and copies what is left: for "  key " b stops at 2
// and e at 5, giving "key". A text of white space alone ends with b == e and gives "". Carriage
// returns count as white space, so lines ending in CR LF lose theirs here.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

// Sets the four release settings and the tables; the other constants take their defaults from the
// initialisers in the class. bidValues_ and bidValuesStrings_ run in step: position 2 holds 10000
// in one and "10k" in the other, so a stake added, removed or moved in one needs the same change
// in the other. chatPrices_, chatNames_ and chatMessagesExtended_ have six entries each, while
// emojisPrices_ has five.
StaticStrings::StaticStrings()
    : PlayFabTitleID_(kDefaultTitleId),
      PhotonAppID_(kDefaultApplicationId),
      PhotonChatID_(kDefaultApplicationId),
      addCoinsHackString_(kDefaultAddCoinsHackString),
      bidValues_{500, 2000, 10000, 50000, 250000, 1000000, 2000000, 5000000},
      bidValuesStrings_{"500", "2000", "10k", "50k", "250k", "1M", "2M", "5M"},
      chatMessages_{"Please don't kill",
                    "Play Fast",
                    "I will eat you",
                    "You are good",
                    "Well played",
                    "Today is your day",
                    "Hehehe",
                    "Unlucky",
                    "Thanks",
                    "Yeah",
                    "Remove Blockade",
                    "Good Game",
                    "Oops",
                    "Today is my day",
                    "All the best",
                    "Hi",
                    "Hello",
                    "Nice move"},
      chatPrices_{1000, 5000, 10000, 50000, 100000, 250000},
      emojisPrices_{1000, 5000, 10000, 50000, 100000},
      chatNames_{"Motivate", "Emoticons", "Cheers", "Gags", "Laughing", "Talking"},
      chatMessagesExtended_{
          {"Never give up", "You can do it", "I know you have it in you!", "You play like a pro!", "You can win now!",
           "You're great!"},
          {":)", ":(", ":o", ";D", ":P", ":|"},
          {"Keep it going", "Go opponents!", "Fabulastic", "You're awesome", "Best shot ever", "That was amazing"},
          {"OMG", "LOL", "ROFL", "O'RLY?!", "CYA", "YOLO"},
          {"Hahaha!!!", "Ho ho ho!!!", "Mwhahahaa", "Jejeje", "Booooo!", "Muuuuuuuhhh!"},
          {"Yes", "No", "I don't know", "Maybe", "Definitely", "Of course"},
      } {}

// Fetches the device's own table and, on the first call for it, lays the settings file over the
// defaults. Later calls only return the table, so an edit to the file while the program runs has
// no effect on a device that has already read it.
StaticStrings& StaticStrings::of(platform::Device& device) {
    StaticStrings& s = device.global<StaticStrings>();
    if (!s.settingsLoaded_) {
        // Set before the load, not after: the load runs registered readers, and one that asks for
        // a constant comes back into this function. With the flag still false it would start
        // reading the file again, without end. It also means that an absent or rejected file is
        // not tried a second time.
        s.settingsLoaded_ = true;
        s.loadReleaseSettings(device);
    }
    return s;
}

// The accessors below go through here, so whichever is called first triggers the reading of the
// file. The device is looked up anew on each call; a reference kept from an earlier call still
// belongs to the device that was current then.
StaticStrings& StaticStrings::current() { return of(platform::Device::current()); }

// "5E7D1" passes; "5e7d1" fails on its lower-case letter and "5E7D" on its length.
bool StaticStrings::isTitleIdForm(const std::string& text) {
    if (text.size() != 5) return false;
    for (char c : text)
        if (!isHex(c) || std::islower(static_cast<unsigned char>(c))) return false;
    return true;
}

// Walks the text with one position shared by all five groups: digits at 0 to 7, a hyphen at 8,
// digits at 9 to 12, a hyphen at 13, and so on, 36 characters in total. Either letter case is
// accepted.
bool StaticStrings::isApplicationIdForm(const std::string& text) {
    static constexpr std::size_t groups[] = {8, 4, 4, 4, 12};
    std::size_t pos = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        if (g > 0) {
            // The length is tested first, so a text that ends right after a group is refused
            // without reading past its end.
            if (pos >= text.size() || text[pos] != '-') return false;
            ++pos;
        }
        for (std::size_t k = 0; k < groups[g]; ++k, ++pos)
            if (pos >= text.size() || !isHex(text[pos])) return false;
    }
    // Refuses a text that has the right form but carries further characters after the last group.
    return pos == text.size();
}

// Finds the file, checks its size and passes its whole text to applyReleaseSettings. No data
// folder or no such file is an ordinary case and returns without a log entry; a file that is there
// but cannot be measured or is too large gets a warning. In each of these cases the defaults stay.
void StaticStrings::loadReleaseSettings(platform::Device& device) {
    const std::string& folder = device.config().dataFolder;
    if (folder.empty()) return;
    const std::filesystem::path path = std::filesystem::path(folder) / releaseSettingsFile;
    // Selects the filesystem overloads that report an error through this variable instead of
    // throwing, so a problem with the folder does not stop the first use of a constant.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    platform::Log& log = device.log();
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before the file is opened, so an oversized file is never loaded into memory. Exactly
    // 65536 bytes is still accepted.
    if (ec || size > kMaxSettingsFileBytes) {
        log.warning(std::string("Release settings not read: ") + releaseSettingsFile +
                    " is not a readable file of at most " + std::to_string(kMaxSettingsFileBytes / 1024) + " KiB");
        return;
    }
    // Binary mode hands over the bytes unchanged on every platform; the parser deals with line
    // endings itself.
    std::ifstream in(path, std::ios::binary);
    applyReleaseSettings(device, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Goes through the text line by line and applies each setting on its own, so a bad line costs only
// that line. For the keys handled here, the last accepted value wins when a key appears twice.
void StaticStrings::applyReleaseSettings(platform::Device& device, std::string_view text) {
    // Set here as well, for a text applied directly: of() then does not read the file over these
    // values later.
    settingsLoaded_ = true;
    platform::Log& log = device.log();
    // A byte-order mark, as some editors write one, is not part of the first key.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Raised for blank and comment lines too, so the number in a warning matches what an editor
    // shows.
    int lineNo = 0;
    // Records that this text held an accepted PhotonChatID, which lets the two identifiers come in
    // either order. It starts false on each call, so applying a second text without a PhotonChatID
    // sets the chat id back to PhotonAppID's value.
    bool chatIdSet = false;
    for (std::size_t from = 0; from < text.size();) {
        // When no newline follows, find gives npos and min turns it into the text's size, so a
        // last line without a newline is still read. For "a=1\nb=2" the ends are 3 and 7; from
        // then becomes 8, past the size of 7, and the loop stops.
        const std::size_t nl = std::min(text.find('\n', from), text.size());
        const std::string_view line = text.substr(from, nl - from);
        from = nl + 1;
        ++lineNo;
        // Cuts at the first '#' anywhere in the line, so a value cannot contain one. Without a
        // '#', find gives npos and substr keeps the whole line.
        const std::string content = trim(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        // Only the first '=' separates, so a value may itself contain '='.
        const std::size_t eq = content.find('=');
        // Made only for a warning: most lines have none.
        const auto whereText = [&] { return std::string(releaseSettingsFile) + " line " + std::to_string(lineNo); };
        if (eq == std::string::npos) {
            log.warning(whereText() + ": expected \"key = value\"; line ignored");
            continue;
        }
        const std::string key = trim(std::string_view(content).substr(0, eq));
        const std::string value = trim(std::string_view(content).substr(eq + 1));
        if (key == "PlayFabTitleID") {
            if (isTitleIdForm(value))
                PlayFabTitleID_ = value;
            else
                log.warning(whereText() +
                            ": PlayFabTitleID must be five upper-case hexadecimal characters; default kept");
        } else if (key == "PhotonAppID" || key == "PhotonChatID") {
            // One check serves both identifiers. A refused PhotonChatID leaves chatIdSet false, so
            // the chat id follows PhotonAppID as if the line were absent.
            if (!isApplicationIdForm(value)) {
                log.warning(whereText() + ": " + key + " must have the form 8-4-4-4-12 hexadecimal; default kept");
            } else if (key == "PhotonAppID") {
                PhotonAppID_ = value;
            } else {
                PhotonChatID_ = value;
                chatIdSet = true;
            }
        } else if (key == "addCoinsHackString") {
            if (value.empty() || value.size() > kMaxSettingValueLength)
                log.warning(whereText() + ": addCoinsHackString must be 1 to " +
                            std::to_string(kMaxSettingValueLength) + " characters; default kept");
            else
                addCoinsHackString_ = value;
        } else if (const lobby::ReleaseSettingReader* reader = lobby::findReleaseSetting(key)) {
            // An empty answer from the reader means that it accepted the value; any other text is
            // its reason and goes into the warning. Readers are consulted only after the keys
            // above, which therefore take precedence.
            if (const std::string why = (*reader)(device, value); !why.empty())
                log.warning(whereText() + ": " + key + " " + why + "; default kept");
        } else {
            // A misspelt key ends up here, and the remaining lines are still applied.
            log.warning(whereText() + ": unknown setting \"" + key + "\"; line ignored");
        }
    }
    // The chat runs under the room service's application (its token is issued for that id), so
    // without a value of its own it follows PhotonAppID.
    if (!chatIdSet) PhotonChatID_ = PhotonAppID_;
}

// Compares with the current device's value, after any settings file has been read. The file cannot
// supply an empty value, so an empty text matches only if the constant was emptied through its
// accessor.
bool StaticStrings::isAddCoinsHackString(const std::string& text) { return text == addCoinsHackString(); }

float& StaticStrings::WaitTimeUntilStartWithBots() { return current().WaitTimeUntilStartWithBots_; }
std::string& StaticStrings::PlayFabTitleID() { return current().PlayFabTitleID_; }
// Assigning through this reference does not change PhotonChatID, which received a copy when the
// settings were applied.
std::string& StaticStrings::PhotonAppID() { return current().PhotonAppID_; }
std::string& StaticStrings::PhotonChatID() { return current().PhotonChatID_; }
std::string& StaticStrings::facebookShareLinkTitle() { return current().facebookShareLinkTitle_; }
std::string& StaticStrings::SharePrivateLinkMessage() { return current().SharePrivateLinkMessage_; }
std::string& StaticStrings::SharePrivateLinkMessage2() { return current().SharePrivateLinkMessage2_; }
std::string& StaticStrings::ShareScreenShotText() { return current().ShareScreenShotText_; }
int& StaticStrings::initCoinsCountGuest() { return current().initCoinsCountGuest_; }
int& StaticStrings::initCoinsCountFacebook() { return current().initCoinsCountFacebook_; }
int& StaticStrings::CoinsForLinkToFacebook() { return current().CoinsForLinkToFacebook_; }
int& StaticStrings::rewardForVideoAd() { return current().rewardForVideoAd_; }
std::string& StaticStrings::facebookInviteMessage() { return current().facebookInviteMessage_; }
int& StaticStrings::rewardCoinsForFriendInvite() { return current().rewardCoinsForFriendInvite_; }
int& StaticStrings::rewardCoinsForShareViaFacebook() { return current().rewardCoinsForShareViaFacebook_; }
std::string& StaticStrings::addCoinsHackString() { return current().addCoinsHackString_; }
bool& StaticStrings::hideCoinsTabInShop() { return current().hideCoinsTabInShop_; }
float& StaticStrings::photonDisconnectTimeout() { return current().photonDisconnectTimeout_; }
float& StaticStrings::photonDisconnectTimeoutLong() { return current().photonDisconnectTimeoutLong_; }
// A change made through this reference should be matched at the same position in
// bidValuesStrings(), as nothing here keeps the two in step.
std::vector<int>& StaticStrings::bidValues() { return current().bidValues_; }
std::vector<std::string>& StaticStrings::bidValuesStrings() { return current().bidValuesStrings_; }
bool& StaticStrings::isFourPlayerModeEnabled() { return current().isFourPlayerModeEnabled_; }
std::string& StaticStrings::SoundsKey() { return current().SoundsKey_; }
std::string& StaticStrings::VibrationsKey() { return current().VibrationsKey_; }
std::string& StaticStrings::NotificationsKey() { return current().NotificationsKey_; }
std::string& StaticStrings::FriendsRequestesKey() { return current().FriendsRequestesKey_; }
std::string& StaticStrings::PrivateRoomKey() { return current().PrivateRoomKey_; }
std::vector<std::string>& StaticStrings::chatMessages() { return current().chatMessages_; }
std::vector<int>& StaticStrings::chatPrices() { return current().chatPrices_; }
std::vector<int>& StaticStrings::emojisPrices() { return current().emojisPrices_; }
std::vector<std::string>& StaticStrings::chatNames() { return current().chatNames_; }
std::vector<std::vector<std::string>>& StaticStrings::chatMessagesExtended() { return current().chatMessagesExtended_; }

// Registers the accessor functions rather than the fields' addresses, so a use by name reaches
// whichever device is current at that moment. A new constant needs its field, its accessor and an
// entry here to be reachable by name.
void StaticStrings::describe(platform::ClassBuilder<StaticStrings>& b) {
    b.staticField("WaitTimeUntilStartWithBots", &StaticStrings::WaitTimeUntilStartWithBots)
        .staticField("PlayFabTitleID", &StaticStrings::PlayFabTitleID)
        .staticField("PhotonAppID", &StaticStrings::PhotonAppID)
        .staticField("PhotonChatID", &StaticStrings::PhotonChatID)
        .staticField("facebookShareLinkTitle", &StaticStrings::facebookShareLinkTitle)
        .staticField("SharePrivateLinkMessage", &StaticStrings::SharePrivateLinkMessage)
        .staticField("SharePrivateLinkMessage2", &StaticStrings::SharePrivateLinkMessage2)
        .staticField("ShareScreenShotText", &StaticStrings::ShareScreenShotText)
        .staticField("initCoinsCountGuest", &StaticStrings::initCoinsCountGuest)
        .staticField("initCoinsCountFacebook", &StaticStrings::initCoinsCountFacebook)
        .staticField("CoinsForLinkToFacebook", &StaticStrings::CoinsForLinkToFacebook)
        .staticField("rewardForVideoAd", &StaticStrings::rewardForVideoAd)
        .staticField("facebookInviteMessage", &StaticStrings::facebookInviteMessage)
        .staticField("rewardCoinsForFriendInvite", &StaticStrings::rewardCoinsForFriendInvite)
        .staticField("rewardCoinsForShareViaFacebook", &StaticStrings::rewardCoinsForShareViaFacebook)
        .staticField("addCoinsHackString", &StaticStrings::addCoinsHackString)
        .staticField("hideCoinsTabInShop", &StaticStrings::hideCoinsTabInShop)
        .staticField("photonDisconnectTimeout", &StaticStrings::photonDisconnectTimeout)
        .staticField("photonDisconnectTimeoutLong", &StaticStrings::photonDisconnectTimeoutLong)
        .staticField("bidValues", &StaticStrings::bidValues)
        .staticField("bidValuesStrings", &StaticStrings::bidValuesStrings)
        .staticField("isFourPlayerModeEnabled", &StaticStrings::isFourPlayerModeEnabled)
        .staticField("SoundsKey", &StaticStrings::SoundsKey)
        .staticField("VibrationsKey", &StaticStrings::VibrationsKey)
        .staticField("NotificationsKey", &StaticStrings::NotificationsKey)
        .staticField("FriendsRequestesKey", &StaticStrings::FriendsRequestesKey)
        .staticField("PrivateRoomKey", &StaticStrings::PrivateRoomKey)
        .staticField("chatMessages", &StaticStrings::chatMessages)
        .staticField("chatPrices", &StaticStrings::chatPrices)
        .staticField("emojisPrices", &StaticStrings::emojisPrices)
        .staticField("chatNames", &StaticStrings::chatNames)
        .staticField("chatMessagesExtended", &StaticStrings::chatMessagesExtended);
}

// Passes of() as the way to the shared table, the same function that loads the release settings on
// first use.
LUDO_REGISTER_SHARED(StaticStrings, StaticStrings::of)
