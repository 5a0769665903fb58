// CrossPlantform: the store page address followed by the promoted game's package identifier.
#include "sharing/cross_plantform.h"

#include "platform/device.h"
#include "platform/device_services.h"
#include "sharing/outside_links.h"

// Opens a store page by joining the store address and a package identifier, both read from the
// device's OutsideLinks when the operation is called. The three operations differ only in the
// identifier.
void CrossPlantform::describe(platform::ClassBuilder<CrossPlantform>& b) {
    b.op("OpenGame1", &CrossPlantform::OpenGame1)
        .op("OpenGame2", &CrossPlantform::OpenGame2)
        .op("OpenGame3", &CrossPlantform::OpenGame3);
}

void CrossPlantform::OpenGame1() {
    const OutsideLinks& l = OutsideLinks::of(device());
    // Nothing is put between the parts, so the address must end ready for the identifier, as the
    // default does with "id=".
    device().services().openUrl(l.storeAppDetailsUrl + l.promotedGame1);
}

void CrossPlantform::OpenGame2() {
    const OutsideLinks& l = OutsideLinks::of(device());
    device().services().openUrl(l.storeAppDetailsUrl + l.promotedGame2);
}

void CrossPlantform::OpenGame3() {
    const OutsideLinks& l = OutsideLinks::of(device());
    device().services().openUrl(l.storeAppDetailsUrl + l.promotedGame3);
}

LUDO_REGISTER_SCRIPT(CrossPlantform)
