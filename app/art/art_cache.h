// A process-wide memo of generated art: each picture or clip is made once per process and held once,
// every device's bank sharing it (tests create many devices; making the art again is the slow part,
// and a copy per bank would hold every picture twice).
#pragma once

#include <functional>
#include <string>

#include "platform/audio.h"
#include "platform/picture.h"

namespace app {

// Registers a lazy generator with the bank whose result is shared by every device of the process.
// `make` must depend only on `name` (the art is the same for every device).
void addCachedPicture(platform::PictureBank& bank, const std::string& name, std::function<platform::Picture()> make);
void addCachedClip(platform::Audio& audio, const std::string& name, std::function<platform::AudioClip()> make);

// The process-wide picture of that name (the very one the banks share), made now when no one has yet (on any thread);
// null when no generator of that name was registered. For generators that build on other art.
platform::PictureRef cachedPicture(const std::string& name);

// Starts `threads` background threads that make every registered sound clip and then every picture,
// in registration order, so that scenes find their art made; a piece asked for meanwhile is made, or
// waited for, by the asking thread. stopArtPrewarm lets each thread finish its picture and joins them.
void startArtPrewarm(int threads);
void stopArtPrewarm();

}  // namespace app
