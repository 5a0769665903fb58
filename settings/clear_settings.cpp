// ClearSettings: delete-all on the preference store.
#include "settings/clear_settings.h"

#include "platform/device.h"
#include "platform/prefs.h"

// Empties the preference store through one operation, "clear"; switch values that scripts have
// already loaded into fields stay unchanged.
void ClearSettings::describe(platform::ClassBuilder<ClearSettings>& b) { b.op("clear", &ClearSettings::clear); }

void ClearSettings::clear() { device().prefs().deleteAll(); }

LUDO_REGISTER_SCRIPT(ClearSettings)
