// The documents directory in the browser: the page's start-up script mounts it over IndexedDB
// and fills it before the game starts (web/pre.js); every change is copied back from here.
#include <emscripten.h>

#include "runtime/web/web.h"

namespace vx::rt {
namespace {

// One copy at a time: changes made while one runs are copied by one more right after it.
// vexilon.documentsSaved() resolves once nothing is left to copy.
EM_JS(void, js_persist_documents, (), {
  var s = Module.vexilonDocuments;
  if (s.busy) { s.again = true; return; }
  s.busy = true;
  setTimeout(function copy() {
    s.again = false;
    FS.syncfs(false, function(err) {
      if (err) console.log('documents: the browser refused to keep them: ' + err);
      if (s.again) { setTimeout(copy, 0); return; }
      s.busy = false;
      s.waiting.splice(0).forEach(function(resolve) { resolve(); });
    });
  }, 0);
});

}  // namespace

void persist_documents() { js_persist_documents(); }

}  // namespace vx::rt
