// The tables panel of the online menu: a table per stake, the high-stakes table, a quick game at
// the last table, the screenshot button and the way back.
#pragma once

namespace platform {
class Device;
class SceneObject;
}  // namespace platform
class InitMenuScript;

namespace app {

// Adds the panel (hidden) and hands it to `menu` as its tablesCanvas and TheMillButton.
platform::SceneObject& addTablesPanel(platform::Device& d, InitMenuScript& menu);

}  // namespace app
