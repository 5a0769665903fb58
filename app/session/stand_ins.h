// The local stand-ins of the outside services that are not online services (analytics, the social
// share dialog, ...), installed on every device of a session.
#pragma once

namespace platform {
class Device;
}

namespace app {

// Installs every local stand-in on the device: one line per service in stand_ins.cpp. A stand-in
// is owned by its device (a device global) and replaces whatever provider the device had.
void installStandIns(platform::Device& device, bool adFrequencyCap = false);

}  // namespace app
