/*
 * Turns the bytes received so far into one parse result, without copying: the request's fields are
 * views into the caller's buffer and last only as long as it does. The parser finds the blank
 * line, splits the request line, then lets next_header eat the header lines one by one while it
 * collects length and connection flags. It keeps no state between calls, so until a request is
 * complete the caller repeats the call with the longer buffer. A malformed or unsupported request
 * ends at once in a refusal with its status.
 */
#include "http_request.h"

#include <charconv>

namespace vx::server {
namespace {

using State = HttpParse::State;

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool all_token(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

// Setting bit 0x20 maps A-Z to a-z and leaves digits and "-" alone, so "Host" matches "host". Only
// a is folded; lower must already be in lower case.
bool same_name(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != lower[i]) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

// A comma-separated header value holds token (in any case).
bool has_token(std::string_view value, std::string_view lower) {
  while (!value.empty()) {
    std::size_t comma = value.find(',');
    if (same_name(trimmed(value.substr(0, comma)), lower)) return true;
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
  return false;
}

HttpParse refused(unsigned status) {
  HttpParse p;
  p.state = State::Refused;
  p.status = status;
  return p;
}

// Field values: visible characters, blanks and tabs, and bytes from 0x80 up.
bool valid_value(std::string_view v) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would count as below 0x20 and
  // be refused.
  for (char c : v) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) return false;
  }
  return true;
}

// Takes the first header line off head: its name and value; false when it is malformed.
bool next_header(std::string_view& head, std::string_view& name, std::string_view& value) {
  std::size_t eol = head.find("\r\n");
  std::string_view line = head.substr(0, eol);
  // Relies on head holding a CR LF; callers pass only whole lines.
  head.remove_prefix(eol + 2);
  std::size_t colon = line.find(':');
  // A blank is no token character, so a folded line or a blank before the colon fails here.
  if (colon == std::string_view::npos || !all_token(line.substr(0, colon))) return false;
  name = line.substr(0, colon);
  value = trimmed(line.substr(colon + 1));
  return valid_value(value);
}

}  // namespace

std::string_view header_value(std::string_view headers, std::string_view lower_name) {
  std::string_view found, name, value;
  while (!headers.empty()) {
    if (!next_header(headers, name, value)) break;
    if (same_name(name, lower_name)) found = value;
  }
  return found;
}

HttpParse parse_http_request(std::string_view bytes, std::size_t header_limit,
                             std::size_t body_limit, std::size_t searched) {
  // The end mark may straddle two reads: with 10 bytes searched, bytes 7 to 9 may be its first
  // three, so the search resumes at 7.
  std::size_t from = searched > 3 ? searched - 3 : 0;
  std::size_t end = bytes.substr(0, header_limit).find("\r\n\r\n", from);
  if (end == std::string_view::npos) {
    return bytes.size() >= header_limit ? refused(431) : HttpParse{};
  }
  std::string_view head = bytes.substr(0, end + 2);  // every line with its CR LF

  // The request line: METHOD SP TARGET SP HTTP/1.x
  std::size_t eol = head.find("\r\n");
  std::string_view line = head.substr(0, eol);
  head.remove_prefix(eol + 2);
  // First and last blank; any blank between them lands in the target and is refused below.
  std::size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp1 == sp2) return refused(400);
  HttpParse p;
  HttpRequest& r = p.request;
  r.method = line.substr(0, sp1);
  r.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view version = line.substr(sp2 + 1);
  if (!all_token(r.method) || r.target.empty() || !valid_value(r.target) ||
      r.target.find(' ') != std::string_view::npos) {
    return refused(400);
  }
  r.headers = head;
  if (version == "HTTP/1.0") {
    r.http_1_0 = true;
    r.keep_alive = false;
  } else if (version != "HTTP/1.1") {
    return version.starts_with("HTTP/") ? refused(505) : refused(400);
  }

  bool has_length = false;
  std::size_t length = 0;
  while (!head.empty()) {
    std::string_view name, value;
    if (!next_header(head, name, value)) return refused(400);
    if (same_name(name, "content-length")) {
      std::size_t n = 0;
      auto [at, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // Digits must fill the whole value: "12a" stops early and gets 400. A repeated length passes
      // only if equal; a number too big for size_t gets 413.
      if (value.empty() || ec != std::errc() || at != value.data() + value.size() ||
          (has_length && n != length)) {
        return ec == std::errc::result_out_of_range ? refused(413) : refused(400);
      }
      has_length = true;
      length = n;
    } else if (same_name(name, "transfer-encoding")) {
      return refused(411);
    } else if (same_name(name, "connection")) {
      if (has_token(value, "close")) r.keep_alive = false;
      if (has_token(value, "keep-alive") && r.http_1_0) r.keep_alive = true;
    } else if (same_name(name, "expect")) {
      if (!same_name(value, "100-continue")) return refused(417);
      r.expect_continue = true;
    } else if (same_name(name, "x-forwarded-for")) {
      r.forwarded_for = value;
    }
  }
  // Checked before the sum below, so a huge length cannot wrap it.
  if (length > body_limit) return refused(413);

  std::size_t header_bytes = end + 4;
  // With end at 30 and a length of 5, the body starts at 34 and wanted is 39.
  p.wanted = header_bytes + length;
  if (bytes.size() < p.wanted) {
    p.state = State::NeedBody;
    return p;
  }
  p.state = State::Done;
  p.used = p.wanted;
  r.body = bytes.substr(header_bytes, length);
  return p;
}

}  // namespace vx::server
