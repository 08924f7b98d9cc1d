// Reading one HTTP/1.1 request from the bytes a connection has received so far. Strict, so no
// request can be read two ways (by us and by a proxy in front): CR LF line ends, token header
// names, no folded lines, one Content-Length, no Transfer-Encoding (every client of the game
// sends a length; chunked bodies are refused with 411).
#pragma once

#include <cstddef>
#include <string_view>

namespace vx::server {

struct HttpRequest {
  std::string_view method;
  std::string_view target;
  std::string_view body;
  std::string_view headers;        // the header lines, each ending in CR LF
  std::string_view forwarded_for;  // the last X-Forwarded-For header, or empty
  bool http_1_0 = false;
  bool keep_alive = true;          // HTTP/1.1 unless "Connection: close"; 1.0 only if asked
  bool expect_continue = false;    // "Expect: 100-continue"
};

// The value of the last header of that name (given in lower case) among headers, or empty.
std::string_view header_value(std::string_view headers, std::string_view lower_name);

struct HttpParse {
  enum class State {
    NeedHeader,  // the header is not complete yet
    NeedBody,    // the header is complete, the body is not
    Done,        // request is complete; `used` bytes belong to it
    Refused,     // answer `status` and close
  };
  State state = State::NeedHeader;
  unsigned status = 0;       // when Refused: 400, 411, 413, 417, 431 or 505
  std::size_t used = 0;      // when Done: header and body
  std::size_t wanted = 0;    // when NeedBody: header and body, the bytes to wait for
  HttpRequest request;       // from NeedBody on (body only when Done); views into the bytes
};

// Reads the request at the start of bytes. A header over header_limit is refused (431), a body
// over body_limit too (413), both before they are received. searched: how many bytes at the
// start are known to hold no end of the header (from an earlier call), so that a header
// trickling in byte by byte is still read in linear time.
HttpParse parse_http_request(std::string_view bytes, std::size_t header_limit,
                             std::size_t body_limit, std::size_t searched = 0);

}  // namespace vx::server
