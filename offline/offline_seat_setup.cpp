// OfflineSeatSetup: reads and keeps the offline seats' names and players.
#include "offline/offline_seat_setup.h"

#include "offline/offline_seats.h"
#include "platform/device.h"
#include "platform/prefs.h"

// Ties the offline seat widgets to the device's preferences: start() fills them from the stored
// values, and later edits and toggles write straight back under per-seat keys.
void OfflineSeatSetup::describe(platform::ClassBuilder<OfflineSeatSetup>& b) {
    b.op("toggleRed", &OfflineSeatSetup::toggleRed)
        .op("toggleGreen", &OfflineSeatSetup::toggleGreen)
        .op("toggleBlue", &OfflineSeatSetup::toggleBlue)
        .op("toggleYellow", &OfflineSeatSetup::toggleYellow);
}

void OfflineSeatSetup::start() {
    for (int c = 0; c < offline::kColours; ++c) {
        showKind(c);
        platform::TextField* field = nameFields[c];
        if (!field) continue;
        field->setText(offline::customSeatName(device(), c));
        platform::Device* d = &device();
        // Captures by value, because these locals are gone by the time an edit ends.
        field->onEndEdit.add([d, c, field](const std::string& typed) {
            const std::string name = offline::cleanSeatName(typed);
            // A name that cleans to nothing removes the key, so no empty string is stored as a
            // name.
            if (name.empty())
                d->prefs().deleteKey(offline::seatNameKey(c));
            else
                d->prefs().setString(offline::seatNameKey(c), name);
            // Shows the cleaned name when it differs from what was typed.
            if (field->text() != name) field->setText(name);
        });
    }
}

void OfflineSeatSetup::toggle(int colour) {
    // A computer seat stores 0, a person's 1; the write comes first because showKind asks
    // seatIsBot again.
    device().prefs().setInt(offline::seatBotKey(colour), offline::seatIsBot(device(), colour) ? 0 : 1);
    showKind(colour);
}

void OfflineSeatSetup::showKind(int colour) {
    if (platform::Text* t = playerKind[colour]) t->text = offline::seatIsBot(device(), colour) ? "Computer" : "Person";
}

LUDO_REGISTER_SCRIPT(OfflineSeatSetup)
