// JavaScript the game's link needs: SDL's audio output calls back through dynCall and resumes its
// AudioContext with autoResumeAudioContext, which emscripten leaves out unless something asks.
mergeInto(LibraryManager.library, {
  ludo_keep_audio_helpers__deps: ['$dynCall', '$autoResumeAudioContext'],
  ludo_keep_audio_helpers: function () {},
});
