// The browser backend's pieces that its files share.
#pragma once

namespace vx::rt {

// Copies the documents directory (a memory file system mounted over IndexedDB) into IndexedDB
// after the current event: every document write calls it, so a tab closed a moment later
// keeps what was written; the writes of one event (an autosave) become one transaction.
void persist_documents();

}  // namespace vx::rt
