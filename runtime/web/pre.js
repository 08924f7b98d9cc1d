// Runs inside the game's script before anything else (linked with --pre-js).
//
// The page sets Module.canvas and, where it wants them, Module.arguments (the game's command
// line, e.g. ['--headless', '--seed', '1']). Here the page's own paths are added: the assets
// and fonts packed with the build, the documents directory kept in IndexedDB, and settings
// that point the game at the server the page came from. Whoever opens the page may hand over
// the settings file's text (Module.settingsText) and documents to start with
// (Module.documents: name -> base64 content), as a --settings file and a --data folder would.
Module.arguments = (Module.arguments || []).concat([
  '--assets', '/assets', '--data', '/vexilon/documents', '--settings', '/vexilon/settings.json']);
Module.preRun = (Module.preRun || []).concat([function() {
  FS.mkdir('/vexilon');
  FS.mkdir('/vexilon/documents');
  FS.mount(IDBFS, {}, '/vexilon/documents');
  FS.writeFile('/vexilon/settings.json', typeof Module.settingsText === 'string' ? Module.settingsText
                                         : JSON.stringify({serverBaseAddress: location.origin}));
  Module.vexilonDocuments = {busy: false, again: false, waiting: []};
  // The game starts once the saved documents are back from IndexedDB.
  addRunDependency('vexilon-documents');
  FS.syncfs(true, function(err) {
    if (err) console.log('documents: the browser kept none: ' + err);
    var given = Module.documents || {};
    Object.keys(given).forEach(function(name) {
      var bytes = Uint8Array.from(atob(given[name]), function(c) { return c.charCodeAt(0); });
      FS.writeFile('/vexilon/documents/' + name, bytes);
    });
    removeRunDependency('vexilon-documents');
  });
}]);

// The page's handle on the game.
Module.vexilon = {
  // One headless driver command line (a page opened with ?headless), its JSON answer as an object.
  driver: function(line) {
    return JSON.parse(Module.ccall('vx_web_driver', 'string', ['string'], [line]));
  },
  // Resolves once every document written so far is in IndexedDB.
  documentsSaved: function() {
    var s = Module.vexilonDocuments;
    return new Promise(function(resolve) { if (!s.busy) resolve(); else s.waiting.push(resolve); });
  },
  // Game frames run so far on the real clock.
  frames: function() { return Module.ccall('vx_web_frames', 'number', [], []); },
  // Every document as name -> base64 content.
  documents: function() {
    var out = {};
    FS.readdir('/vexilon/documents').forEach(function(name) {
      var path = '/vexilon/documents/' + name;
      if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) return;
      var bytes = FS.readFile(path), text = '';
      for (var i = 0; i < bytes.length; i += 32768) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
      out[name] = btoa(text);
    });
    return out;
  },
  // A file of the game's file system (a driver screenshot), or null.
  readFile: function(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  },
  presenter: function() { return Module.vexilonPresenter ? Module.vexilonPresenter.kind : null; },
};
