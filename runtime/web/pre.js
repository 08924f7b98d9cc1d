// Runs inside the game's script before anything else (linked with --pre-js).
//
// The page sets Module.canvas and, where it wants them, Module.arguments (the game's command
// line, e.g. ['--headless', '--seed', '1']). Here the page's own paths are added: the assets
// and fonts packed with the build, the documents directory kept in IndexedDB, and settings
// that point the game at the server the page came from.
Module.arguments = (Module.arguments || []).concat([
  '--assets', '/assets', '--data', '/vexilon/documents', '--settings', '/vexilon/settings.json']);
Module.preRun = (Module.preRun || []).concat([function() {
  FS.mkdir('/vexilon');
  FS.mkdir('/vexilon/documents');
  FS.mount(IDBFS, {}, '/vexilon/documents');
  var settings = Object.assign({serverBaseAddress: location.origin}, Module.settings || {});
  FS.writeFile('/vexilon/settings.json', JSON.stringify(settings));
  Module.vexilonDocuments = {busy: false, again: false, waiting: []};
  // The game starts once the saved documents are back from IndexedDB.
  addRunDependency('vexilon-documents');
  FS.syncfs(true, function(err) {
    if (err) console.log('documents: the browser kept none: ' + err);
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
  // A file of the game's file system (a driver screenshot), or null.
  readFile: function(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  },
  presenter: function() { return Module.vexilonPresenter ? Module.vexilonPresenter.kind : null; },
};
