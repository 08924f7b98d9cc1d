// Files: the documents directory, where every save document lives, and the user's config
// directory, where settings and the credential file live.
//
// Design decisions:
// - A document is named by a single path component, taken character for character (spaces and
//   mixed case included). A name holding '/' or being "." or ".." is refused, so a name can never
//   reach outside the directory.
// - Every write is crash-safe: the content goes to a temporary file in the same directory, which
//   is then renamed over the old file. A killed process leaves the old or the new content, never
//   an empty or partial one.
// - Only a regular file is read, opened without blocking (a FIFO would wait for a writer for
//   ever) and, for documents, without following a symbolic link. A document that is something
//   else reads as no value, with a console line naming it.
// - A document that cannot be read or written gets one console line when it first fails, not
//   one per attempt, and another only if it fails again after a read or write of it worked.
// - Nothing is cached; every call goes to the file system. Call from the event thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vx::rt {

// ---- Documents directory -------------------------------------------------------------------

// Chooses the documents directory: dir when it is not empty (--data DIR), otherwise the per-user
// pref path of SDL. Creates it with its parents. Returns an empty string when the directory is
// ready, otherwise a message the app shows before it exits.
std::string init_documents_dir(const std::string& dir);
const std::string& documents_dir();

// The whole content of a document; no value when it does not exist or cannot be read.
std::optional<std::string> read_document(std::string_view name);
// Whether anything (a regular file or not, a dangling link included) holds the name.
bool document_exists(std::string_view name);
// Whether the document is a regular file that holds exactly this content. Quiet: a document
// that cannot be read simply does not hold it.
bool document_holds(std::string_view name, std::string_view content);
// Replaces a document's content crash-safely. False when it cannot be written (nothing else),
// with errno saying why.
bool write_document(std::string_view name, std::string_view content);
// Removes a document; true when it is gone afterwards (also when it never existed).
bool delete_document(std::string_view name);
// Called after every document write or removal that worked, so a backend whose directory lives
// in memory (the browser's) can persist it at once; nullptr for none.
void set_documents_changed_hook(void (*hook)());

// ---- Config directory ----------------------------------------------------------------------

// The user's config directory: the override when set, else $XDG_CONFIG_HOME, else ~/.config.
// The game keeps its own files in its "vexilon" subdirectory.
std::string user_config_dir();
void set_user_config_dir(const std::string& dir);  // tests; empty restores the default
std::string app_config_dir();                      // user_config_dir() + "/vexilon"

// ---- Plain files ---------------------------------------------------------------------------

// The content of a regular file (links followed); no value for anything else.
std::optional<std::string> read_file(const std::string& path);
// Crash-safe replace (temporary file in the same directory, then rename). The new file is
// created with mode (before the umask), so a 0600 file is never readable by others, not even
// for a moment. The directory must exist. False with errno saying why when it fails.
bool write_file_atomic(const std::string& path, std::string_view content, mode_t mode = 0666);

}  // namespace vx::rt
