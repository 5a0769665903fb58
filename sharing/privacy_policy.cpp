// The privacy consent gate.
#include "sharing/privacy_policy.h"

#include <string>

#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "sharing/outside_links.h"

// Shows either the consent panel or the two objects it holds back, as one stored integer decides.
// The controller reads the integer in awake and sets the visibility in start. PrivacyPress stores
// the consent and makes the switch at once through its own references, so the scene need not start
// again.
void Privacypolicycontroller::describe(platform::ClassBuilder<Privacypolicycontroller>& b) {
    b.field("privacypolicy", &Privacypolicycontroller::privacypolicy)
        .field("maincon", &Privacypolicycontroller::maincon)
        .field("startscripts", &Privacypolicycontroller::startscripts)
        .field("check", &Privacypolicycontroller::check);
}

void Privacypolicycontroller::awake() {
    // start relies on this value; the default of 1 makes a first run show the gate.
    check = device().prefs().getInt(kPrivacyConsentKey, 1);
    platform::debugLog("Got it ajhnfjfv" + std::to_string(check));
}

void Privacypolicycontroller::start() {
    const bool gate = check == 1;
    // The panel and the other two objects get opposite states.
    if (privacypolicy) privacypolicy->setActive(gate);
    if (maincon) maincon->setActive(!gate);
    if (startscripts) startscripts->setActive(!gate);
}

void Privacypolicycontroller::update() {
    if (!device().input().getKeyDown(platform::Key::Delete)) return;
    platform::debugLog("Deleted");
    // check and the objects stay as they are, so the present scene carries on.
    device().prefs().deleteKey(kPrivacyConsentKey);
}

void PrivacyPress::describe(platform::ClassBuilder<PrivacyPress>& b) {
    b.field("maincontrol", &PrivacyPress::maincontrol)
        .field("stascr", &PrivacyPress::stascr)
        .op("PressToPlay", &PrivacyPress::PressToPlay)
        .op("OpenLink", &PrivacyPress::OpenLink);
}

void PrivacyPress::PressToPlay() {
    // 2 differs from 1, the one value for which start shows the gate, so the panel stays hidden
    // next time.
    device().prefs().setInt(kPrivacyConsentKey, 2);
    gameObject().setActive(false);
    if (maincontrol) maincontrol->setActive(true);
    if (stascr) stascr->setActive(true);
}

void PrivacyPress::OpenLink() { device().services().openUrl(OutsideLinks::of(device()).privacyPolicyUrl); }

void PrivacyPress::update() {
    if (device().input().getKey(platform::Key::Escape)) device().services().quit();
}

LUDO_REGISTER_SCRIPT(Privacypolicycontroller)
LUDO_REGISTER_SCRIPT(PrivacyPress)
