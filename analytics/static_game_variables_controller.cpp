// StaticGameVariablesController: the analytics events and the surviving container.
#include "analytics/static_game_variables_controller.h"

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {
// Keeps one container object alive across scenes and sends its analytics events. awake compares
// its object with the id stored per device, and either removes itself or takes over the slot;
// start then settles whether the loading object is visible. The event methods go through logEvent,
// which sends nothing without a provider, and write their debug line either way.
struct ContainerStatics {
    platform::ObjectId kept = platform::kNoObject;
};
void logEvent(platform::Device& d, const char* name, const char* param, platform::AnalyticsValue v) {
    if (platform::AnalyticsProvider* p = platform::analyticsProvider(d)) p->logEvent(name, param, v);
}
}  // namespace

void StaticGameVariablesController::describe(platform::ClassBuilder<StaticGameVariablesController>& b) {
    b.field("avatars", &StaticGameVariablesController::avatars);
    b.field("emoji", &StaticGameVariablesController::emoji);
    b.field("emojiPerPack", &StaticGameVariablesController::emojiPerPack);
    b.field("packsCount", &StaticGameVariablesController::packsCount);
    // start copes with any of these three being absent.
    b.field("faceBookBtn", &StaticGameVariablesController::faceBookBtn).optional();
    b.field("playAsAGuest", &StaticGameVariablesController::playAsAGuest).optional();
    b.field("loading", &StaticGameVariablesController::loading).optional();
    // Only methods without arguments are registered as ops; the three events that take a value are
    // not.
    b.op("LoginasGeust", &StaticGameVariablesController::LoginasGeust);
    b.op("LocalPlayerEntered", &StaticGameVariablesController::LocalPlayerEntered);
    b.op("destroy", &StaticGameVariablesController::destroy);
}

void StaticGameVariablesController::awake() {
    auto& statics = device().global<ContainerStatics>();
    platform::SceneObject* kept = device().scenes().findById(statics.kept);
    // An id whose object is gone or already destroyed does not block a newcomer, so nothing has to
    // clear kept when the container goes.
    if (kept && kept != &gameObject() && !kept->destroyed()) {
        duplicate_ = true;
        device().scenes().destroy(gameObject());
        return;
    }
    statics.kept = gameObject().id();
    device().scenes().keepAlive(gameObject());
}

void StaticGameVariablesController::start() {
    if (duplicate_ || !loading) return;
    // loading is hidden only when the Facebook button is active in the hierarchy and the guest
    // object is set; if either condition fails, it is shown.
    loading->setActive(!(faceBookBtn && faceBookBtn->activeInHierarchy() && playAsAGuest));
}

void StaticGameVariablesController::EnteredMainScreen(const std::string& frostCharges) {
    logEvent(device(), "Player_has_entered_Ludoscreen", "Frost_charges_left", frostCharges);
    platform::debugLog("fired main Screen");
}

void StaticGameVariablesController::LoginasGeust() {
    // The value sent is a double of about 0.400000006, because 0.4f is not exactly 0.4 and the
    // cast keeps its rounding.
    logEvent(device(), "Login_as_Gustt", "Player_logged_in", static_cast<double>(0.4f));
    platform::debugLog("Fired login scene");
}

void StaticGameVariablesController::EnteredMenuScene(int name) {
    logEvent(device(), "Guest", "Welcome_guest", static_cast<int64_t>(name));
    platform::debugLog("Fired Menu screen");
}

void StaticGameVariablesController::Facebookevent(int gestid) {
    logEvent(device(), "Login_as_facebook", "Player_logged_in_facebook", static_cast<int64_t>(gestid));
    platform::debugLog("Fired login facebook");
}

void StaticGameVariablesController::LocalPlayerEntered() {
    logEvent(device(), "Local_Player_entered", "Player_entered_localy", static_cast<double>(0.4f));
    platform::debugLog("Fired Local player event");
}

void StaticGameVariablesController::destroy() {
    if (!gameObject().destroyed()) device().scenes().destroy(gameObject());
}

LUDO_REGISTER_SCRIPT(StaticGameVariablesController)
