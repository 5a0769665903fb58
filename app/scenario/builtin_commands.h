// The commands every scenario has: pref, set, scene, random, press, key, wait, inspect, screenshot, device.
#pragma once

namespace app::scenario {

// Adds them to the command table (called once, by the table itself).
void registerBuiltinCommands();

// Each group lives in its own file.
void registerDeviceCommands();  // pref, scene, random, press, key, wait, screenshot, device
void registerFieldCommands();   // set, inspect

}  // namespace app::scenario
