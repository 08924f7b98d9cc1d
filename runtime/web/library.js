// JavaScript library of the browser build (linked with --js-library).
mergeInto(LibraryManager.library, {
  // A page loads no shared libraries: dlopen finds none, as for a library that is not
  // installed, instead of stopping the game.
  _dlopen_js: function(filename, flag) { return 0; },
  _dlsym_js: function(handle, symbol) { return 0; },

  // SDL's audio calls these from its inline JavaScript, where the linker cannot see them; the
  // page's start-up calls this to bring them in.
  vx_web_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vx_web_link_sdl_helpers: function() {},
});
