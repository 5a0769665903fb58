// The waiting room's notices: the greeting bubble, the long-search notice and the notice that the
// opponent cannot play.
#pragma once

namespace platform {
class Device;
class SceneObject;
}  // namespace platform
class ControlAvatars;

namespace app {

// Adds them to the waiting-room screen `canvas`, hidden, and hands them to `seats`.
void addWaitingRoomNotices(platform::Device& d, platform::SceneObject& canvas, ControlAvatars& seats);

}  // namespace app
