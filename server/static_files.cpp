/*
 * Loads a folder into memory once and answers requests from that copy. The constructor reads the
 * regular files, gives each a content type and an ETag, and keeps a gzip form where that is
 * smaller. find then looks up a request path, and respond picks the plain or packed body and
 * decides between 200 and 304. Files changed on disk later are not seen until a new StaticFiles is
 * built.
 */
#include "static_files.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace vx::server {
namespace {

namespace fs = std::filesystem;

struct Type {
  std::string_view extension;
  std::string_view content_type;
  bool compress;  // images and sounds are compressed already
};

constexpr std::array types{
    Type{".html", "text/html; charset=utf-8", true},
    Type{".js", "text/javascript; charset=utf-8", true},
    Type{".mjs", "text/javascript; charset=utf-8", true},
    Type{".css", "text/css; charset=utf-8", true},
    Type{".json", "application/json", true},
    Type{".webmanifest", "application/manifest+json", true},
    Type{".wasm", "application/wasm", true},
    Type{".data", "application/octet-stream", true},
    Type{".svg", "image/svg+xml", true},
    Type{".txt", "text/plain; charset=utf-8", true},
    Type{".png", "image/png", false},
    Type{".jpg", "image/jpeg", false},
    Type{".ico", "image/x-icon", false},
    Type{".mp3", "audio/mpeg", false},
    Type{".wav", "audio/wav", true},
};

const Type* type_of(std::string_view name) {
  for (const Type& t : types)
    if (name.ends_with(t.extension)) return &t;
  return nullptr;
}

std::string read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  // An empty file sets the failbit of out, not of in, so it is read as an empty body; the test of
  // in catches a file that did not open.
  out << in.rdbuf();
  if (!in) throw std::runtime_error("--web: cannot read " + file.string());
  return out.str();
}

std::string etag_of(std::string_view body) {
  char text[32];
  std::snprintf(text, sizeof text, "\"%016zx\"", std::hash<std::string_view>{}(body));
  return text;
}

// Whether an Accept-Encoding value allows gzip: named, and not with q=0.
bool accepts_gzip(std::string_view accept) {
  std::size_t at = accept.find("gzip");
  if (at == std::string_view::npos) return false;
  std::string_view rest = accept.substr(at + 4);
  // Only the part up to the next comma belongs to gzip: "gzip;q=0, br" gives ";q=0" and is
  // refused, while "gzip, br;q=0" gives an empty item and is allowed.
  std::string_view item = rest.substr(0, rest.find(','));
  std::size_t q = item.find("q=");
  return q == std::string_view::npos || std::strtod(std::string(item.substr(q + 2)).c_str(), nullptr) > 0;
}

// If-None-Match holds the tag itself (or "*"), among others separated by commas.
bool has_tag(std::string_view if_none_match, std::string_view etag) {
  // The quotes are part of the tag, so the search for a plain tag does not match its longer -gz
  // form.
  return if_none_match.find(etag) != std::string_view::npos || if_none_match == "*";
}

}  // namespace

std::string content_type_of(std::string_view name) {
  const Type* t = type_of(name);
  return std::string(t ? t->content_type : "application/octet-stream");
}

std::string gzip(std::string_view data) {
  z_stream z{};
  // 15 + 16: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: zlib would not start");
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can end the
  // stream.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Tested after deflateEnd, so zlib's memory is freed on failure too.
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: zlib failed");
  return out;
}

StaticFiles::StaticFiles(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw std::runtime_error("--web: " + dir + " is not a folder");
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // is_regular_file follows links, so a link to a file needs the second test to be skipped.
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    std::string path = "/" + fs::relative(it->path(), dir).generic_string();
    StaticFile file;
    file.content_type = content_type_of(path);
    file.body = read_whole(it->path());
    file.etag = etag_of(file.body);
    const Type* t = type_of(path);
    if (t && t->compress) {
      std::string packed = gzip(file.body);
      // A tiny file can grow by the gzip header and trailer. An empty gzip_body tells respond to
      // send the plain form.
      if (packed.size() < file.body.size()) file.gzip_body = std::move(packed);
    }
    files_.emplace(std::move(path), std::move(file));
  }
  // An error while walking ends the loop and is reported here, so a half-read folder is not
  // served.
  if (ec) throw std::runtime_error("--web: cannot read " + dir + ": " + ec.message());
}

const StaticFile* StaticFiles::find(std::string_view method, std::string_view path) const {
  if (method != "GET" && method != "HEAD") return nullptr;
  if (path == "/") path = "/index.html";
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

StaticAnswer StaticFiles::respond(const StaticFile& file, std::string_view method,
                                  std::string_view accept_encoding, std::string_view if_none_match) {
  bool packed = !file.gzip_body.empty() && accepts_gzip(accept_encoding);
  // The packed bytes differ from the plain ones, so they get their own tag: the closing quote is
  // cut off and put back after the suffix, "12ab" becoming "12ab-gz".
  std::string etag = packed ? file.etag.substr(0, file.etag.size() - 1) + "-gz\"" : file.etag;
  const std::string& body = packed ? file.gzip_body : file.body;
  StaticAnswer a;
  a.status = has_tag(if_none_match, etag) ? 304 : 200;
  // no-cache lets a browser keep the file but makes it ask again before each use, which the ETag
  // can answer with a short 304. Vary keeps a shared cache from giving the packed body to a client
  // that did not accept gzip.
  a.head = "Content-Type: " + file.content_type + "\r\nCache-Control: no-cache\r\nETag: " + etag +
           "\r\nVary: Accept-Encoding\r\nX-Content-Type-Options: nosniff\r\n";
  if (packed) a.head += "Content-Encoding: gzip\r\n";
  if (a.status == 304) return a;
  // A HEAD answer announces the length of what a GET would send, and sends none of it.
  a.head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  if (method == "GET") a.body = body;
  return a;
}

}  // namespace vx::server
