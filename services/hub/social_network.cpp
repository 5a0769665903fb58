// Social network stand-in: "SN1." base64url(id|generation|nonce) "." base64url(HMAC-SHA512/256).
#include "services/hub/social_network.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/detail/files.h"
#include "platform/device_services.h"
#include "platform/text.h"
#include "services/backend/token_signer.h"

namespace services {
namespace {

// Longest user id of the network.
constexpr std::size_t kMaxIdLength = 64;
// Longest display name of a user.
constexpr std::size_t kMaxNameLength = 40;
// Longest message of an app invitation.
constexpr std::size_t kMaxMessageLength = 500;

// Marks the token format; verifyAccessToken refuses a text without it before decoding anything.
constexpr std::string_view prefix = "SN1.";

// The length libsodium gives includes the closing zero byte, which the last resize drops: 12 bytes
// need a buffer of 17 and give 16 characters.
std::string b64(const unsigned char* data, std::size_t size) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

// Decoded data is never longer than its text, so a buffer of the text's size is enough. With no
// end pointer passed, libsodium fails unless the whole text was read, so trailing characters are
// refused.
std::optional<std::string> unb64(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

// The bar is barred because it separates the fields of a token: an id containing one would be
// split in the wrong place by verifyAccessToken.
bool validId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdLength && id.find('|') == std::string::npos &&
           platform::isPrintableText(id);
}

bool validName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxNameLength && platform::isPrintableText(name);
}

constexpr const char* kUsersFile = "social_users.json";
constexpr int kPictureSide = 200;

}  // namespace

namespace {

// Channels run from 0 to 255 but are kept as floats, so that samples can be summed and colours
// blended before rounding.
struct Rgb {
    float r, g, b;
};

// Splits 0xRRGGBB: 0x4f8ff7 gives 79, 143 and 247.
Rgb rgb(uint32_t v) {
    return {static_cast<float>((v >> 16) & 0xff), static_cast<float>((v >> 8) & 0xff), static_cast<float>(v & 0xff)};
}

// What a portrait is drawn from: picked by the id, so that each user keeps one face.
struct Face {
    Rgb background, skin, hair, shirt;
    bool longHair;
};

// Hashes the id with 32-bit FNV-1a and takes each feature from a different shift of the hash.
// Changing a table's order or length gives existing users other faces.
Face faceFor(const std::string& socialId) {
    uint32_t h = 2166136261u;
    // The cast keeps the hash the same whether char is signed or not; the multiplication is meant
    // to wrap.
    for (const char ch : socialId) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    static const uint32_t kBackgrounds[] = {0x4f8ff7, 0xf76f8e, 0x3cc48a, 0xf7b23c, 0x9b6cf0, 0x2fb8c8};
    static const uint32_t kSkins[] = {0xf6d2b4, 0xe8b48e, 0xc68a5e, 0x8d5a3a};
    static const uint32_t kHair[] = {0x2b1d16, 0x5a3620, 0xa8642c, 0xe0b04a, 0x1d1d2b};
    static const uint32_t kShirts[] = {0xffffff, 0x27315c, 0xf25c54, 0x3a9d5d, 0xffd166};
    Face f;
    // Each remainder must match its table's length. A hash of 0x12345 picks background 3, skin 0,
    // hair 1 and shirt 3, and its bit 16 gives long hair.
    f.background = rgb(kBackgrounds[h % 6]);
    f.skin = rgb(kSkins[(h >> 4) % 4]);
    f.hair = rgb(kHair[(h >> 8) % 5]);
    f.shirt = rgb(kShirts[(h >> 12) % 5]);
    f.longHair = ((h >> 16) & 1) != 0;
    return f;
}

// The colour at (x, y) of a portrait 200 units across, centred at the origin; false outside the disc.
bool facePixel(const Face& f, float x, float y, Rgb& out) {
    // Tells whether an offset from an ellipse's centre lies inside it, given the two radii; a
    // point on the edge is outside.
    const auto in = [](float dx, float dy, float rx, float ry) {
        return dx * dx / (rx * rx) + dy * dy / (ry * ry) < 1;
    };
    if (!in(x, y, 100, 100)) return false;
    // Shapes are painted back to front, each over the last, so their order is the drawing. y grows
    // downwards.
    out = f.background;
    // Centred at y 112, below the disc, so only the top of the ellipse shows, from y 50 down.
    if (in(x, y - 112, 78, 62)) out = f.shirt;                        // shoulders
    if (f.longHair && in(x, y + 2, 56, 70) && y > -30) out = f.hair;  // hair behind the face
    if (in(x, y - 52, 18, 26)) out = f.skin;                          // neck
    // Remembered because eyes, cheeks and smile are painted after the hair but must stay within
    // the face.
    const bool face = in(x, y + 10, 46, 54);
    if (face) out = f.skin;
    if (in(x + 47, y + 8, 9, 13) || in(x - 47, y + 8, 9, 13)) out = f.skin;                          // ears
    // The first ellipse is cut straight at y -28 as a fringe; the second adds a lock on the left
    // side only, reaching down to y -6.
    if ((in(x, y + 40, 50, 34) && y < -28) || (in(x + 34, y + 30, 16, 26) && y < -6)) out = f.hair;  // hair on top
    if (face) {
        if (in(x + 17, y + 10, 5.5f, 7) || in(x - 17, y + 10, 5.5f, 7)) out = rgb(0x2a2340);  // eyes
        // Mixes a fixed tint into the skin. The weights of each channel add up to 1, so the result
        // stays in range: a red of 246 becomes 247.35.
        if (in(x + 28, y - 6, 8, 5) || in(x - 28, y - 6, 8, 5))                               // cheeks
            out = {out.r * 0.85f + 255 * 0.15f, out.g * 0.8f + 110 * 0.2f, out.b * 0.8f + 120 * 0.2f};
        // Distance from (0, -2). The ring between 19 and 24, kept to y above 10 and x within 16,
        // leaves a lower arc; on the middle line it covers y from 17 to 22.
        const float d = std::sqrt(x * x + (y + 2) * (y + 2));  // smile
        if (y > 10 && d > 19 && d < 24 && std::fabs(x) < 16) out = rgb(0x8a3b3b);
    }
    return true;
}

}  // namespace

// Draws the portrait afresh from the id alone, so nothing has to be stored and the same id gives
// the same picture.
std::vector<unsigned char> socialPortraitPng(const std::string& socialId) {
    const Face face = faceFor(socialId);
    // Starts as transparent black, so pixels outside the disc can simply be skipped.
    std::vector<unsigned char> px(static_cast<std::size_t>(kPictureSide) * kPictureSide * 4, 0);
    // Converts pixels to the 200 units facePixel works in, so the picture's side can change
    // without touching the drawing.
    const float unit = 200.0f / kPictureSide;
    for (int y = 0; y < kPictureSide; ++y)
        for (int x = 0; x < kPictureSide; ++x) {
            // Four samples a pixel: smooth edges.
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < 4; ++k) {
                Rgb c{};
                // The low bit of k picks the column and the high bit the row, at a quarter and
                // three quarters of the pixel. For pixel 0 and k 2 the sample is at x -99.75, y
                // -99.25.
                const float sx = (x + 0.25f + 0.5f * (k & 1)) * unit - 100,
                            sy = (y + 0.25f + 0.5f * (k >> 1)) * unit - 100;
                if (!facePixel(face, sx, sy, c)) continue;
                r += c.r, g += c.g, b += c.b, a += 1;
            }
            unsigned char* p = &px[(static_cast<std::size_t>(y) * kPictureSide + x) * 4];
            // No sample hit the disc; this also keeps the divisions below from dividing by zero.
            if (a == 0) continue;
            // Divided by the samples that hit, not by four, so edge pixels are not darkened. The
            // alpha carries the coverage instead: three hits of four give 191.
            p[0] = static_cast<unsigned char>(r / a);
            p[1] = static_cast<unsigned char>(g / a);
            p[2] = static_cast<unsigned char>(b / a);
            p[3] = static_cast<unsigned char>(std::lround(a / 4 * 255));
        }
    return platform::encodePng(px.data(), kPictureSide, kPictureSide);
}

std::string socialPictureAddress(const std::string& socialId) { return kSocialPictureScheme + socialId; }

// Takes the id without the address scheme and need not know the user. It allows fewer characters
// than validId: letters, digits, hyphen and underscore, as in local-3.
std::optional<std::vector<unsigned char>> socialPortraitForAddress(const std::string& socialId) {
    if (socialId.empty() || socialId.size() > kMaxIdLength) return std::nullopt;
    // Unsigned, because isalnum is undefined for negative values.
    for (const unsigned char c : socialId)
        if (!std::isalnum(c) && c != '-' && c != '_') return std::nullopt;
    return socialPortraitPng(socialId);
}

EmbeddedSocialNetwork::EmbeddedSocialNetwork() {
    // A function-local static, so libsodium is initialised once per process, before its first use
    // here.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    // A random key to begin with: tokens end with this object unless useFolder puts the folder's
    // key in its place.
    crypto_auth_keygen(key_.data());
}

// sodium_memzero is not optimised away, as a plain memset before the end of an object may be.
EmbeddedSocialNetwork::~EmbeddedSocialNetwork() { sodium_memzero(key_.data(), key_.size()); }

// Adds a user or changes the name and picture of a known one, and puts the earlier state back if
// the save fails, so memory and file agree.
bool EmbeddedSocialNetwork::addUser(const std::string& socialId, const std::string& name,
                                    const std::string& pictureUrl) {
    if (!validId(socialId)) return false;
    lastSaveError_.clear();
    std::optional<User> before;
    if (const auto it = users_.find(socialId); it != users_.end()) before = it->second;
    // Creates the entry if it is missing. Only identity and picture are assigned, so a known user
    // keeps friends and token generation.
    User& u = users_[socialId];
    u.identity = {socialId, name};
    u.pictureUrl = pictureUrl;
    std::string error;
    if (save(error)) return true;
    // Not kept: an identity whose file write failed would be gone after a restart.
    if (before)
        users_[socialId] = *before;
    else
        users_.erase(socialId);
    // Kept for createUser, which builds its message from it, since this method returns only a
    // bool.
    lastSaveError_ = error;
    return false;
}

std::vector<SocialIdentity> EmbeddedSocialNetwork::users() const {
    std::vector<SocialIdentity> out;
    for (const auto& [id, u] : users_) out.push_back(u.identity);
    return out;
}

std::optional<SocialIdentity> EmbeddedSocialNetwork::findByName(const std::string& name) const {
    // Names need not be unique; the first match is returned.
    for (const auto& [id, u] : users_)
        if (u.identity.name == name) return u.identity;
    return std::nullopt;
}

// Switches to a folder: its key first, then the users saved there. A missing users file is a
// normal first start and succeeds with no users loaded.
bool EmbeddedSocialNetwork::useFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    // Tokens already issued stay good across restarts, as the users do.
    const auto seed = loadOrCreateSigningSeed((fs::path(folder) / "social-token.key").string(), error);
    if (!seed) return false;
    // The copy below takes the first bytes of the seed to fill the key, so the seed must not be
    // shorter.
    static_assert(sizeof(*seed) >= sizeof(key_));
    std::copy_n(seed->begin(), key_.size(), key_.begin());
    folder_ = folder;
    const fs::path file = fs::path(folder) / kUsersFile;
    if (!fs::exists(file, ec)) return true;
    std::ifstream in(file);
    // Exceptions are turned off: broken JSON comes back as a discarded value, which is tested
    // below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const std::string damaged = file.string() + " is damaged; its users are not loaded";
    if (doc.is_discarded() || !doc.is_array()) {
        error = damaged;
        return false;
    }
    // Every field is checked for its kind before use: any content of the file ends in a message.
    std::map<std::string, User> loaded;
    // Gathered in a map of its own, so that a file found damaged halfway leaves the current users
    // as they were.
    for (const auto& entry : doc) {
        if (!entry.is_object()) continue;
        std::string field[3];
        const char* keys[3] = {"id", "name", "picture"};
        for (int k = 0; k < 3; ++k) {
            const auto it = entry.find(keys[k]);
            // A missing field stays empty. That is fine for the picture, while an empty id or name
            // makes the entry be skipped further down.
            if (it == entry.end()) continue;
            // A field of the wrong kind ends the whole load, unlike an entry that is no object or
            // has an invalid id or name, which is only passed over.
            if (!it->is_string()) {
                error = damaged;
                return false;
            }
            field[k] = it->get<std::string>();
        }
        const std::string &id = field[0], &name = field[1];
        if (!validId(id) || !validName(name)) continue;
        // If an id appears twice in the file, the later entry wins.
        loaded[id].identity = {id, name};
        // Earlier versions kept the portrait as a file of the folder; it is drawn on demand now.
        loaded[id].pictureUrl = field[2].rfind("file://", 0) == 0 ? socialPictureAddress(id) : field[2];
    }
    // A user from the file replaces one with the same id already in memory.
    for (auto& [id, u] : loaded) users_[id] = std::move(u);
    return true;
}

// Writes the whole list each time; without a folder there is nothing to write, and that counts as
// success.
bool EmbeddedSocialNetwork::save(std::string& error) const {
    if (folder_.empty()) return true;
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& [id, u] : users_)
        doc.push_back({{"id", id}, {"name", u.identity.name}, {"picture", u.pictureUrl}});
    // The replace handler swaps invalid UTF-8 for a substitute character; by default dump would
    // throw on it.
    return platform::files::writeAtomically(folder_ + "/" + kUsersFile,
                                            doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                                            0600, error);
}

// Makes a user with a new local id and a drawn portrait, and returns the id, or an empty string
// with the reason in error.
std::string EmbeddedSocialNetwork::createUser(const std::string& name, std::string& error) {
    if (!validName(name)) {
        error = "a name has 1 to " + std::to_string(kMaxNameLength) + " characters and no control characters";
        return {};
    }
    std::string id;
    // Starts at the number of users plus one and goes up past ids already taken: with two users it
    // tries local-3, then local-4.
    for (int n = static_cast<int>(users_.size()) + 1;; ++n) {
        id = "local-" + std::to_string(n);
        if (!users_.count(id)) break;
    }
    const std::string picture = socialPictureAddress(id);
    if (!addUser(id, name, picture)) {
        error = "the new identity could not be saved (" + lastSaveError_ + "); nothing was changed";
        return {};
    }
    return id;
}

bool EmbeddedSocialNetwork::hasUser(const std::string& socialId) const { return users_.count(socialId) != 0; }

std::optional<SocialIdentity> EmbeddedSocialNetwork::user(const std::string& socialId) const {
    const auto it = users_.find(socialId);
    if (it == users_.end()) return std::nullopt;
    return it->second.identity;
}

// An unknown user gives an empty string, just like a user without a picture.
std::string EmbeddedSocialNetwork::pictureUrl(const std::string& socialId) const {
    const auto it = users_.find(socialId);
    return it == users_.end() ? std::string() : it->second.pictureUrl;
}

void EmbeddedSocialNetwork::makeFriends(const std::string& a, const std::string& b) {
    // Both must be known before the lines below, where operator[] would otherwise create a user.
    if (a == b || !hasUser(a) || !hasUser(b)) return;
    // Recorded on both sides, so friendsOf gives the same answer from either user.
    users_[a].friends.insert(b);
    users_[b].friends.insert(a);
}

// Signs id, generation and nonce joined by bars. An unknown user gets an empty string.
std::string EmbeddedSocialNetwork::issueAccessToken(const std::string& socialId) {
    const auto it = users_.find(socialId);
    if (it == users_.end()) return {};
    unsigned char nonce[12];
    // Makes two tokens of the same user and generation differ.
    randombytes_buf(nonce, sizeof nonce);
    const std::string payload = socialId + '|' + std::to_string(it->second.generation) + '|' + b64(nonce, sizeof nonce);
    unsigned char mac[crypto_auth_BYTES];
    // The code is computed over the plain payload, before base64, so verifyAccessToken has to
    // decode first and check afterwards.
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key_.data());
    return std::string(prefix) + b64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." +
           b64(mac, sizeof mac);
}

void EmbeddedSocialNetwork::revokeTokens(const std::string& socialId) {
    // Tokens carry the generation they were issued at, so raising it makes the earlier ones fail
    // without keeping a list of them.
    if (const auto it = users_.find(socialId); it != users_.end()) ++it->second.generation;
}

// Checks the form, then the authentication code, and only then reads the payload's fields. Every
// failure gives the same empty result, without a reason.
std::optional<SocialIdentity> EmbeddedSocialNetwork::verifyAccessToken(const std::string& accessToken) const {
    std::string_view t = accessToken;
    // The length limit bounds the work spent on decoding.
    if (t.size() > 1024 || t.substr(0, prefix.size()) != prefix) return std::nullopt;
    t.remove_prefix(prefix.size());
    // The base64url alphabet has no dot, so the first one is the separator.
    const std::size_t dot = t.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto payload = unb64(t.substr(0, dot));
    const auto mac = unb64(t.substr(dot + 1));
    // crypto_auth_verify reads a fixed number of bytes whatever the string's size, so a shorter
    // code must be stopped here.
    if (!payload || !mac || mac->size() != crypto_auth_BYTES) return std::nullopt;
    if (crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                           reinterpret_cast<const unsigned char*>(payload->data()), payload->size(), key_.data()) != 0)
        return std::nullopt;
    const std::size_t bar1 = payload->find('|');
    // If the first bar is missing, bar1 + 1 wraps to 0 and this search finds nothing either, so
    // testing both afterwards is enough.
    const std::size_t bar2 = payload->find('|', bar1 + 1);
    if (bar1 == std::string::npos || bar2 == std::string::npos) return std::nullopt;
    const auto it = users_.find(payload->substr(0, bar1));
    // For the payload local-1|0|abc the bars are at 7 and 9, so the generation read is the one
    // character at 8. It must equal the user's current one, or the token has been revoked.
    if (it == users_.end() || payload->substr(bar1 + 1, bar2 - bar1 - 1) != std::to_string(it->second.generation))
        return std::nullopt;
    return it->second.identity;
}

// Offers everyone but the user, whether they are friends already or not.
std::vector<SocialIdentity> EmbeddedSocialNetwork::invitableFriendsOf(const std::string& socialId) const {
    std::vector<SocialIdentity> out;
    for (const auto& [id, u] : users_)
        if (id != socialId) out.push_back(u.identity);
    return out;
}

// All checks come before anything is recorded, so one bad recipient refuses the whole invitation.
// Returns the request's id, or an empty string with error set.
std::string EmbeddedSocialNetwork::sendAppRequest(const std::string& from, const std::vector<std::string>& to,
                                                  const std::string& message, std::string& error) {
    if (!hasUser(from)) {
        error = "the sender is not a user of the social network";
        return {};
    }
    if (to.empty()) {
        error = "an invitation needs at least one recipient";
        return {};
    }
    for (const std::string& id : to)
        if (id == from || !hasUser(id)) {
            error = "a recipient is not a user this player can invite";
            return {};
        }
    // Line breaks are allowed, other control characters are not. Bytes from 0x80 up pass, so UTF-8
    // text is accepted.
    bool printable = !message.empty() && message.size() <= kMaxMessageLength;
    for (const char c : message)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) printable = false;
    if (!printable) {
        error = "an invitation's message has 1 to " + std::to_string(kMaxMessageLength) +
                " characters and no control characters";
        return {};
    }
    // Numbered from the invitations held in memory: the first is request-1.
    AppRequest request{"request-" + std::to_string(appRequests_.size() + 1), from, message, to};
    if (!folder_.empty()) {
        const nlohmann::json line{{"id", request.id}, {"from", from}, {"to", to}, {"message", message}};
        std::ofstream out(folder_ + "/" + kAppRequestsFile, std::ios::app);
        // Compact JSON escapes line breaks, so each invitation stays on one line of the file
        // whatever its message holds.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Forces the buffered line out, so that a failed write shows in the test below.
        out.flush();
        if (!out) {
            error = "the invitation could not be recorded in " + folder_ + "/" + kAppRequestsFile;
            return {};
        }
    }
    // Added only once the file has it, so invitersOf does not report an invitation that was
    // refused.
    appRequests_.push_back(request);
    return request.id;
}

// Lists each sender once, in the order of their first invitation to this user.
std::vector<std::string> EmbeddedSocialNetwork::invitersOf(const std::string& socialId) const {
    std::vector<std::string> out;
    for (const AppRequest& r : appRequests_)
        if (std::find(r.to.begin(), r.to.end(), socialId) != r.to.end() &&
            std::find(out.begin(), out.end(), r.from) == out.end())
            out.push_back(r.from);
    return out;
}

// Returns a copy; an unknown user gives an empty list.
std::vector<std::string> EmbeddedSocialNetwork::friendsOf(const std::string& socialId) const {
    const auto it = users_.find(socialId);
    if (it == users_.end()) return {};
    return {it->second.friends.begin(), it->second.friends.end()};
}

}  // namespace services
