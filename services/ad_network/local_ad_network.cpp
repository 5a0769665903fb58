// The ad network stand-in: timed loads, the banner strip, the interstitial panel, the rewarded video.
#include "services/ad_network/local_ad_network.h"

#include <algorithm>
#include <cctype>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "services/video_ads/video_panel.h"

namespace services {

// The network's clock: a kept-alive object that advances the pending loads every frame.
class AdNetworkClock : public platform::Script {
    LUDO_SCRIPT(AdNetworkClock)
public:
    static void describe(platform::ClassBuilder<AdNetworkClock>&) {}
    // ensureClock() sets this right after adding the script; while it is null, update() does
    // nothing. The network has no other source of time, so a load moves on only while frames run.
    LocalAdNetwork* network = nullptr;
    void update() override {
        if (network) network->advance(device().time().deltaTime());
    }
};

namespace {

// Positions are centres in canvas coordinates, for children too: a banner tag is placed at y - 52
// of the canvas, not at -52 from its strip. With a null `picture` no Image is added and `tint`
// goes unused, which is how the objects that carry only text are made.
platform::SceneObject& make(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                            platform::Vec3 at, platform::Vec2 size, const char* picture,
                            platform::Color tint = platform::Color::white()) {
    platform::SceneObject& o = d.scenes().create(name, parent);
    o.setPosition(at);
    o.setSize(size);
    if (picture) {
        auto& img = o.add<platform::Image>();
        img.picture = d.pictures().get(picture);
        img.color = tint;
    }
    return o;
}

platform::Text& text(platform::SceneObject& o, const std::string& s, float size, platform::Color c, bool bold = true) {
    auto& t = o.add<platform::Text>();
    t.text = s;
    t.fontSize = size;
    t.color = c;
    t.bold = bold;
    return t;
}

// advance() takes the frame's time off `remaining` and runs `fn` once, when next to nothing is
// left.
struct Pending {
    float remaining;
    std::function<void()> fn;
};

// The end of a load: filled or failed as its format is set.
void finishLoad(const AdFill& fill, bool validUnit, platform::AdEvents& events, bool& loaded) {
    // The order decides which reason is told: a bad unit id wins over a set failure, and a failure
    // message wins over `fill`. With fill = true and failure = "Timeout", the load still fails
    // with "Timeout".
    if (!validUnit) {
        events.failedToLoad.notify("Invalid ad unit id");
    } else if (!fill.failure.empty()) {
        events.failedToLoad.notify(fill.failure);
    } else if (!fill.fill) {
        events.failedToLoad.notify("No fill");
    } else {
        // Set before the event, so that a handler of `loaded` already finds isLoaded() true and
        // can show the ad at once.
        loaded = true;
        events.loaded.notify();
    }
}

// Has to be owned by a shared_ptr, as createBanner() makes it, because loadAd() calls
// shared_from_this(). The strip on screen is a separate scene object, made when a load fills and
// removed by destroy() or the destructor.
class LocalBanner : public platform::Banner, public std::enable_shared_from_this<LocalBanner> {
public:
    LocalBanner(LocalAdNetwork& net, platform::Device& d, std::string unit, platform::AdPosition pos)
        : net_(net), device_(d), unit_(std::move(unit)), pos_(pos) {}
    ~LocalBanner() override { removeView(); }

    void loadAd(const platform::AdRequest&) override {
        if (destroyed_) return;
        // The waiting load holds the banner weakly: if its owner lets go before the time is up,
        // the banner is freed and the load ends without an event.
        std::weak_ptr<LocalBanner> self = shared_from_this();
        // Only the newest load counts. After two quick calls the first holds 1 and the second 2;
        // when the first comes due it finds load_ at 2 and returns without an event.
        const unsigned load = ++load_;
        net_.after(net_.loadSeconds, [self, load] {
            auto b = self.lock();
            if (!b || b->destroyed_ || load != b->load_) return;
            finishLoad(b->net_.banner, LocalAdNetwork::isAdUnitId(b->unit_), b->events, b->loaded_);
            // Checked again after the events, since a handler may have called destroy(), which
            // clears loaded_; no strip is then made for a dead banner.
            if (b->loaded_) b->makeView();
        });
    }
    void hide() override {
        // Remembered even when there is no strip yet: makeView() reads hidden_, so a banner hidden
        // during its load comes up inactive.
        hidden_ = true;
        if (auto* o = view()) o->setActive(false);
    }
    void show() override {
        hidden_ = false;
        if (auto* o = view()) o->setActive(true);
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
        removeView();
    }
    bool isLoaded() const override { return loaded_; }
    bool live() const { return !destroyed_; }

private:
    // The strip is kept by id and looked up at each use, so one that the scenes no longer have
    // gives null here instead of a stale pointer.
    platform::SceneObject* view() const { return view_ ? device_.scenes().findById(view_) : nullptr; }
    void removeView() {
        if (platform::SceneObject* o = view()) device_.scenes().destroy(*o);
        view_ = platform::kNoObject;
    }
    void makeView() {
        // A repeated load replaces the strip; without this the old one would stay on screen with
        // nothing holding its id.
        removeView();
        constexpr float kH = 168;
        // y is the strip's centre and grows downwards: at the top it is 168 / 2 = 84, at the
        // bottom 84 above the canvas's lower edge, so the strip lies flush with the edge in both
        // cases.
        const float y = pos_ == platform::AdPosition::Top ? kH / 2 : platform::kCanvasHeight - kH / 2;
        platform::SceneObject& strip =
            make(device_, "AdBanner", nullptr, {540, y, 0}, {1080, kH}, "white", platform::Color::rgb(0xffffff));
        strip.get<platform::Image>()->raycastTarget = true;
        make(device_, "AdBannerTag", &strip, {60, y - 52, 0}, {84, 40}, "rounded_white",
             platform::Color::rgb(0xf9c22e));
        text(make(device_, "AdBannerTagText", &strip, {60, y - 52, 0}, {84, 40}, nullptr), "Ad", 26,
             platform::Color::rgb(0x2a2340));
        make(device_, "AdBannerIcon", &strip, {170, y, 0}, {120, 120}, "icon_play", platform::Color::rgb(0x2f86eb));
        text(make(device_, "AdBannerTitle", &strip, {560, y - 26, 0}, {700, 60}, nullptr), "Test ad: Sky Puzzle Quest",
             40, platform::Color::rgb(0x2a2340));
        text(make(device_, "AdBannerLine", &strip, {560, y + 30, 0}, {700, 50}, nullptr),
             "Free to play. Tap to learn more.", 32, platform::Color::rgb(0x6a6480), false);
        device_.scenes().keepAlive(strip);
        strip.setActive(!hidden_);
        view_ = strip.id();
    }

    LocalAdNetwork& net_;
    platform::Device& device_;
    std::string unit_;
    platform::AdPosition pos_;
    bool loaded_ = false, hidden_ = false, destroyed_ = false;
    unsigned load_ = 0;
    platform::ObjectId view_ = platform::kNoObject;
};

}  // namespace

// What an interstitial of the stand-in asks of its network beyond the public face.
class LocalInterstitialAccess {
public:
    // interstitialShown() is private, and LocalInterstitial sits in an unnamed namespace that the
    // header cannot name as a friend. This class has a name the header can use, and passes the
    // call on.
    static void shown(LocalAdNetwork& net) { net.interstitialShown(); }
};

namespace {

// One load serves one show(). While its panel is open the network holds a shared_ptr to it, so the
// owner may drop its own; close() gives that hold back. It too needs a shared_ptr owner, for
// shared_from_this().
class LocalInterstitial : public platform::Interstitial, public std::enable_shared_from_this<LocalInterstitial> {
public:
    LocalInterstitial(LocalAdNetwork& net, platform::Device& d, std::string unit)
        : net_(net), device_(d), unit_(std::move(unit)) {}
    ~LocalInterstitial() override { close(false); }

    void loadAd(const platform::AdRequest&) override {
        if (destroyed_) return;
        std::weak_ptr<LocalInterstitial> self = shared_from_this();
        const unsigned load = ++load_;
        net_.after(net_.loadSeconds, [self, load] {
            auto i = self.lock();
            if (!i || i->destroyed_ || load != i->load_) return;
            // The cap is asked when the load ends, not when it starts or when the ad is shown. An
            // ad that has already filled can therefore be shown even if the cap would refuse a new
            // load by then.
            if (const std::string capped = i->net_.interstitialCapped(); !capped.empty()) {
                i->device_.log().info("Interstitial not filled: " + capped);
                i->events.failedToLoad.notify("No fill (frequency cap)");
                return;
            }
            finishLoad(i->net_.interstitial, LocalAdNetwork::isAdUnitId(i->unit_), i->events, i->loaded_);
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!loaded_ || destroyed_) return;
        loaded_ = false;  // used up
        // Recorded at show(), not at close, so the interval to the next ad includes the time this
        // one spends on screen.
        LocalInterstitialAccess::shown(net_);
        makeView();
        // As on a phone, the opening notice comes after show() has returned.
        std::weak_ptr<LocalInterstitial> self = shared_from_this();
        device_.post([self] {
            if (auto i = self.lock()) i->events.opening.notify();
        });
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
        close(false);
    }

private:
    // Serves the close button, destroy() and the destructor; only the button asks for the `closed`
    // event. A second call finds view_ empty and the network's hold gone, so it does nothing and
    // sends nothing.
    void close(bool notify) {
        if (view_ != platform::kNoObject)
            if (platform::SceneObject* o = device_.scenes().findById(view_)) device_.scenes().destroy(*o);
        // Has to be read before view_ is reset on the next line, or `closed` would never be sent.
        const bool wasOpen = view_ != platform::kNoObject;
        view_ = platform::kNoObject;
        // Whoever held the interstitial may have let go while it was on screen.
        std::shared_ptr<void> keep = net_.releaseShown(this);
        // `keep` lives until the function returns, so the object outlasts its own event even if
        // the network's hold was the last one.
        if (notify && wasOpen) events.closed.notify();
    }
    void makeView() {
        platform::Device& d = device_;
        platform::SceneObject& root =
            make(d, "AdInterstitial", nullptr, {540, 960, 0}, {1080, 1920}, "white", platform::Color::rgb(0x10202e));
        root.get<platform::Image>()->raycastTarget = true;
        make(d, "AdInterstitialGlow", &root, {540, 820, 0}, {900, 900}, "glow", platform::Color::rgb(0x2f86eb, 0.6f));
        make(d, "AdInterstitialIcon", &root, {540, 780, 0}, {360, 360}, "icon_play", platform::Color::rgb(0xf9c22e));
        text(make(d, "AdInterstitialTitle", &root, {540, 1100, 0}, {900, 100}, nullptr), "Sky Puzzle Quest", 72,
             platform::Color::white());
        text(make(d, "AdInterstitialLine", &root, {540, 1200, 0}, {900, 60}, nullptr),
             "Test advertisement. Close it to go back to the game.", 36, platform::Color::rgb(0xc8d0e0), false);
        make(d, "AdInterstitialTag", &root, {120, 80, 0}, {140, 60}, "rounded_white", platform::Color::rgb(0xf9c22e));
        text(make(d, "AdInterstitialTagText", &root, {120, 80, 0}, {140, 60}, nullptr), "Ad", 36,
             platform::Color::rgb(0x2a2340));
        platform::SceneObject& close =
            make(d, "AdInterstitialClose", &root, {980, 90, 0}, {144, 144}, "button_circle_grey");
        make(d, "AdInterstitialCloseIcon", &close, {980, 90, 0}, {86, 86}, "icon_close");
        // The button holds the ad weakly; the strong hold is the one given to keepShown() below,
        // which close() can find and release.
        std::weak_ptr<LocalInterstitial> self = shared_from_this();
        close.add<platform::Button>().addListener([self] {
            if (auto i = self.lock()) i->close(true);
        });
        device_.scenes().keepAlive(root);
        view_ = root.id();
        // Passed on as a pointer to this very class: releaseShown() compares the stored address
        // with `this`, and going through a base class first could change that address.
        net_.keepShown(shared_from_this());
    }

    LocalAdNetwork& net_;
    platform::Device& device_;
    std::string unit_;
    bool loaded_ = false, destroyed_ = false;
    unsigned load_ = 0;
    platform::ObjectId view_ = platform::kNoObject;
};

// The network owns the single instance, so callbacks capture plain `this`. A load leads from
// loading_ to loaded_, show() from loaded_ to playing_, and each end of the video clears playing_,
// after which loadAd() works again.
class LocalRewardedVideo : public platform::RewardedVideo {
public:
    LocalRewardedVideo(LocalAdNetwork& net, platform::Device& d) : net_(net), device_(d) {}

    void loadAd(const platform::AdRequest&, const std::string& adUnitId) override {
        if (loading_ || loaded_ || playing_) return;  // one shared video: a second load joins the first
        loading_ = true;
        const bool valid = LocalAdNetwork::isAdUnitId(adUnitId);
        const unsigned load = ++load_;
        net_.after(net_.loadSeconds, [this, valid, load] {
            if (load != load_) return;
            // Cleared before the events, so that a failedToLoad handler can call loadAd() again
            // straight away; with loading_ still set, that call would be ignored.
            loading_ = false;
            finishLoad(net_.rewarded, valid, events, loaded_);
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!loaded_ || playing_) return;
        // Both flags change before `opening` is sent, so a handler that calls show() or loadAd()
        // gets an immediate return instead of a second video.
        loaded_ = false;
        playing_ = true;
        events.opening.notify();
        const bool shown = net_.playVideo && net_.playVideo(
                                                 net_.videoSeconds,
                                                 [this] {
                                                     // Reset first so that the handlers below can start
                                                     // the next load, which loadAd() refuses during play.
                                                     // A finished video sends `rewarded` and then
                                                     // `closed`; a skipped or failed one sends only
                                                     // `closed`.
                                                     playing_ = false;
                                                     events.rewarded.notify(net_.rewardAmount, net_.rewardType);
                                                     events.closed.notify();
                                                 },
                                                 [this] {
                                                     playing_ = false;
                                                     events.closed.notify();
                                                 },
                                                 [this] {
                                                     playing_ = false;
                                                     events.closed.notify();
                                                 });
        // Reached when playVideo is empty or returns false. None of the three ends runs then, so
        // playing_ is reset and `closed` sent here; the caller sees `opening` then `closed`,
        // without `started`.
        if (!shown) {
            playing_ = false;
            device_.log().warning("Rewarded video not shown: no video panel on this device");
            events.closed.notify();
            return;
        }
        events.started.notify();
    }

private:
    LocalAdNetwork& net_;
    platform::Device& device_;
    bool loading_ = false, loaded_ = false, playing_ = false;
    unsigned load_ = 0;
};

}  // namespace

// Kept out of the header, which only declares it, so that the banner, video and panel types stay
// private to this code.
struct LocalAdNetwork::Detail {
    std::vector<Pending> pending;
    // Weak, so that listing a banner does not keep it alive; advance() drops the expired entries.
    std::vector<std::weak_ptr<LocalBanner>> banners;
    std::unique_ptr<LocalRewardedVideo> rewarded;
    std::unique_ptr<VideoPanel> panel;  // the video panel every video service of the device shows on
    platform::ObjectId clock = platform::kNoObject;
    platform::ObjectId toast = platform::kNoObject;
    std::vector<std::shared_ptr<void>> shown;  // interstitials on screen, held until closed
    float unsavedSeconds = 0;                  // time in the app not yet added to the stored count
};

namespace {
// The cap's memory in the preference store: whole seconds in the app, and when the last ad was shown.
constexpr const char* kSecondsKey = "AdNetworkSecondsInApp";
constexpr const char* kLastShownKey = "AdNetworkLastInterstitialAt";
// Longer means fewer writes to the preferences, but more time held only in unsavedSeconds.
constexpr float kSaveEverySeconds = 10;
}  // namespace

// Stored whole seconds plus the part not yet saved: 120 stored and 4.5 unsaved give 124.5. It
// grows only while a cap is set, because advance() counts only then.
float LocalAdNetwork::secondsInApp() const {
    return static_cast<float>(device_.prefs().getInt(kSecondsKey, 0)) + d_->unsavedSeconds;
}

// The rules are tried in order of games, seconds, then interval, and the first that holds gives
// the reason. With freeGames = 3 and one game played, the later rules are not looked at.
std::string LocalAdNetwork::interstitialCapped() const {
    const FrequencyCap& cap = cap_;
    if (!cap.any()) return "";
    const int games = gamesPlayed ? std::max(0, gamesPlayed()) : 0;
    if (games < cap.freeGames)
        return "the player has played " + std::to_string(games) + " of the " + std::to_string(cap.freeGames) +
               " games before the first ad";
    const float now = secondsInApp();
    if (now < cap.freeSeconds)
        return "the player has been in the app " + std::to_string(static_cast<int>(now)) + " of the " +
               std::to_string(static_cast<int>(cap.freeSeconds)) + " seconds before the first ad";
    const platform::Prefs& prefs = device_.prefs();
    if (prefs.hasKey(kLastShownKey)) {
        // Both times are seconds in the app, not clock time, so time away from the app does not
        // count. With the last ad at 100, now at 130 and an interval of 60, 30 s have passed and
        // the load is refused. Before any ad was shown the key is missing and this rule is
        // skipped.
        const float since = now - static_cast<float>(prefs.getInt(kLastShownKey, 0));
        if (since < cap.minIntervalSeconds)
            return "the last ad was shown " + std::to_string(static_cast<int>(since)) + " s ago (at most one every " +
                   std::to_string(static_cast<int>(cap.minIntervalSeconds)) + " s)";
    }
    return "";
}

void LocalAdNetwork::setInterstitialCap(FrequencyCap cap) {
    cap_ = cap;
    // Needed because otherwise the clock starts only with the first after(), and the time before
    // that would go uncounted.
    if (cap_.any()) ensureClock();  // the time in the app counts from now
}

void LocalAdNetwork::interstitialShown() { device_.prefs().setInt(kLastShownKey, static_cast<int>(secondsInApp())); }

void LocalAdNetwork::keepShown(std::shared_ptr<void> ad) { d_->shown.push_back(std::move(ad)); }

std::shared_ptr<void> LocalAdNetwork::releaseShown(const void* ad) {
    for (auto it = d_->shown.begin(); it != d_->shown.end(); ++it)
        if (it->get() == ad) {
            // Moved out before the erase, so the caller receives the hold and decides when the ad
            // may be freed, instead of it being destroyed in the middle of the erase. An ad that
            // is not held gives null.
            std::shared_ptr<void> out = std::move(*it);
            d_->shown.erase(it);
            return out;
        }
    return nullptr;
}

LocalAdNetwork::LocalAdNetwork(platform::Device& device) : device_(device), d_(std::make_unique<Detail>()) {
    d_->rewarded = std::make_unique<LocalRewardedVideo>(*this, device);
    d_->panel = std::make_unique<VideoPanel>(device);
    playVideo = [this](float seconds, std::function<void()> finished, std::function<void()> skipped,
                       std::function<void()> failed) {
        // Puts the toast in front of the finished end alone; a skipped or failed video shows none.
        // It belongs to this default player, so a replaced playVideo brings no toast.
        auto earned = [this, finished = std::move(finished)] {
            showRewardToast();
            finished();
        };
        return d_->panel->show(seconds, "Rewarded video",
                               VideoPanelHooks{std::move(earned), std::move(skipped), std::move(failed)});
    };
}

void LocalAdNetwork::showRewardToast() {
    // A toast still up from an earlier reward goes first, so that two do not lie on top of each
    // other.
    if (platform::SceneObject* old = device_.scenes().findById(d_->toast)) device_.scenes().destroy(*old);
    // At the top edge, as a phone's notices come: over the screen's title bar for a moment, never over
    // the rows the player reads or touches next.
    constexpr float y = 96;
    platform::SceneObject& toast = make(device_, "AdRewardToast", nullptr, {540, y, 0}, {760, 140}, "rounded_white",
                                        platform::Color::rgb(0x2eaa4a));
    make(device_, "AdRewardToastIcon", &toast, {250, y, 0}, {96, 96}, "icon_gift");
    text(make(device_, "AdRewardToastText", &toast, {590, y, 0}, {560, 80}, nullptr), "Reward earned!", 52,
         platform::Color::white());
    device_.scenes().keepAlive(toast);
    d_->toast = toast.id();
    // Captures this toast's own id rather than reading d_->toast later: if a second toast replaces
    // it after one second, this timer finds nothing and the new one keeps its full two seconds.
    after(2.0f, [this, id = toast.id()] {
        if (platform::SceneObject* o = device_.scenes().findById(id)) device_.scenes().destroy(*o);
    });
}

LocalAdNetwork::~LocalAdNetwork() {
    // The interstitials still on screen end first, while the network they report to still stands.
    std::vector<std::shared_ptr<void>> shown = std::move(d_->shown);
    // Each ad freed here calls releaseShown() from its destructor, which walks d_->shown. Moving
    // the list out first leaves that one empty, so it is not walked while it is being cleared.
    shown.clear();
}

bool LocalAdNetwork::isAdUnitId(const std::string& id) {
    static const std::string prefix = "ca-app-pub-";
    // The prefix has 11 characters and 16 digits follow, which puts the slash at 11 + 16 = 27; ten
    // more digits make 38. The length is tested first, so id[27] is in range.
    if (id.size() != 38 || id.rfind(prefix, 0) != 0 || id[27] != '/') return false;
    for (std::size_t i = prefix.size(); i < id.size(); ++i)
        if (i != 27 && !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

std::shared_ptr<platform::Banner> LocalAdNetwork::createBanner(const std::string& adUnitId, platform::AdPosition pos) {
    auto b = std::make_shared<LocalBanner>(*this, device_, adUnitId, pos);
    d_->banners.push_back(b);
    return b;
}

std::shared_ptr<platform::Interstitial> LocalAdNetwork::createInterstitial(const std::string& adUnitId) {
    return std::make_shared<LocalInterstitial>(*this, device_, adUnitId);
}

platform::RewardedVideo& LocalAdNetwork::rewardedVideo() { return *d_->rewarded; }

int LocalAdNetwork::liveBanners() const {
    // A banner that was destroyed but is still held by its owner is not counted.
    int n = 0;
    for (const auto& w : d_->banners)
        if (auto b = w.lock(); b && b->live()) ++n;
    return n;
}

void LocalAdNetwork::after(float seconds, std::function<void()> fn) {
    d_->pending.push_back({seconds, std::move(fn)});
    ensureClock();
}

void LocalAdNetwork::ensureClock() {
    // The id alone is not enough: the object may have gone from the scenes since, and then a new
    // clock is made.
    if (d_->clock != platform::kNoObject && device_.scenes().findById(d_->clock)) return;
    platform::SceneObject& o = device_.scenes().create("AdNetworkClock");
    o.setSize({0, 0});
    o.add<AdNetworkClock>().network = this;
    device_.scenes().keepAlive(o);
    d_->clock = o.id();
}

void LocalAdNetwork::advance(float dt) {
    std::erase_if(d_->banners, [](const auto& w) { return w.expired(); });
    if (cap_.any()) {
        d_->unsavedSeconds += dt;
        if (d_->unsavedSeconds >= kSaveEverySeconds) {
            // Only whole seconds are stored and the rest is carried over: 10.4 unsaved adds 10 to
            // the count and leaves 0.4, so no fraction is lost.
            const int whole = static_cast<int>(d_->unsavedSeconds);
            device_.prefs().setInt(kSecondsKey, device_.prefs().getInt(kSecondsKey, 0) + whole);
            d_->unsavedSeconds -= static_cast<float>(whole);
        }
    }
    if (d_->pending.empty()) return;
    // The due functions are gathered first and run last, since they may call after(), which adds
    // to `pending` and would invalidate the iterators of the loop. Anything added that way starts
    // counting with the next frame. Functions due in the same frame run in the order they were
    // added.
    std::vector<std::function<void()>> due;
    for (Pending& p : d_->pending) p.remaining -= dt;
    for (auto it = d_->pending.begin(); it != d_->pending.end();)
        if (it->remaining <= 1e-4f) {
            due.push_back(std::move(it->fn));
            it = d_->pending.erase(it);
        } else {
            ++it;
        }
    for (auto& fn : due) fn();
}

LocalAdNetwork& installLocalAdNetwork(platform::Device& device) {
    struct Holder {
        std::unique_ptr<LocalAdNetwork> network;
    };
    auto& h = device.global<Holder>();
    // A second call keeps the first network with its settings and pending loads, and only points
    // the device at it again.
    if (!h.network) h.network = std::make_unique<LocalAdNetwork>(device);
    platform::adNetwork(device) = h.network.get();
    return *h.network;
}

LocalAdNetwork* localAdNetwork(platform::Device& device) {
    // Null when the device has no ad network or one of another type, so callers have to check.
    return dynamic_cast<LocalAdNetwork*>(platform::adNetwork(device));
}

LUDO_REGISTER_SCRIPT(AdNetworkClock)

}  // namespace services
