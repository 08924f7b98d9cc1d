// The files of a folder served beside the endpoints (`--web DIR`): the browser build of the
// game, so the page and the server it talks to share one origin.
//
// Design decisions:
// - The folder is read once, at start: every regular file below it (links not followed) is held
//   in memory with its content type, its gzip form when that is smaller, and an ETag. A request
//   can only name one of those files, so no path can reach outside the folder, and a rebuilt
//   page is served after a restart.
// - GET and HEAD only; "/" is index.html. Anything else is not a file and goes on to the
//   endpoints (which answer 404 or 405 as before).
// - Compressed when the client accepts gzip; "Cache-Control: no-cache" with the ETag, so a
//   browser keeps the files and only asks whether they changed (304) on the next load.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vx::server {

struct StaticFile {
  std::string content_type;
  std::string body;
  std::string gzip_body;  // empty when gzip would not make it smaller
  std::string etag;       // of the plain body; the gzip form's ends in -gz
};

// What to send for a file: the status, the header lines after the status line (each ending in
// CR LF, the blank line not included) and the body, a view into the StaticFiles.
struct StaticAnswer {
  unsigned status = 200;  // 200, or 304 when the client has the file already
  std::string head;
  std::string_view body;  // empty for 304 and HEAD
};

class StaticFiles {
 public:
  // Reads the folder; throws std::runtime_error when it is not a readable folder.
  explicit StaticFiles(const std::string& dir);

  // The file a GET or HEAD of this path names; nullptr for anything else.
  const StaticFile* find(std::string_view method, std::string_view path) const;
  // The answer for that file, given the request's Accept-Encoding and If-None-Match.
  static StaticAnswer respond(const StaticFile& file, std::string_view method,
                              std::string_view accept_encoding, std::string_view if_none_match);

  std::size_t size() const { return files_.size(); }

 private:
  std::map<std::string, StaticFile, std::less<>> files_;  // by request path ("/index.html")
};

// The content type a file name's extension stands for.
std::string content_type_of(std::string_view name);
// gzip (RFC 1952) of data at the best compression.
std::string gzip(std::string_view data);

}  // namespace vx::server
