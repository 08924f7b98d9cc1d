// The server's request reader: any bytes are read or refused without a fault. A request read
// whole is read the same from exactly its own bytes, and the same when its bytes come in pieces
// as a connection receives them, each call told how far the one before had searched.
#include "check.h"
#include "server/http_request.h"

using vx::fuzz::check;
using vx::server::HttpParse;
using vx::server::parse_http_request;
using State = HttpParse::State;

namespace {

constexpr std::size_t header_limit = 1024;
constexpr std::size_t body_limit = 512;

bool same_request(const HttpParse& a, const HttpParse& b) {
  return a.state == b.state && a.status == b.status && a.used == b.used &&
         a.request.method == b.request.method && a.request.target == b.request.target &&
         a.request.body == b.request.body && a.request.keep_alive == b.request.keep_alive &&
         a.request.expect_continue == b.request.expect_continue &&
         a.request.forwarded_for == b.request.forwarded_for;
}

// The pieces' sizes come from the input's first byte, so the fuzzer explores them too.
HttpParse read_in_pieces(std::string_view bytes, std::size_t piece) {
  std::size_t searched = 0, have = 0;
  HttpParse p;
  while (true) {
    have = std::min(bytes.size(), have + piece);
    p = parse_http_request(bytes.substr(0, have), header_limit, body_limit, searched);
    if (p.state == State::NeedHeader) searched = have;
    if (p.state == State::Done || p.state == State::Refused || have == bytes.size()) return p;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t piece = 1 + data[0] % 64;
  std::string_view bytes = vx::fuzz::bytes(data + 1, size - 1);

  HttpParse whole = parse_http_request(bytes, header_limit, body_limit);
  if (whole.state == State::Refused) check(whole.status >= 400 && whole.status < 600, "a refusal is an error status");
  if (whole.state == State::NeedBody) check(whole.wanted > bytes.size(), "a body still awaited lies beyond what came");
  if (whole.state == State::Done) {
    check(whole.used <= bytes.size(), "a request uses no more than what came");
    const char* body_end = whole.request.body.data() + whole.request.body.size();
    check(whole.request.body.empty() || body_end == bytes.data() + whole.used,
          "the body ends where the request ends");
    check(whole.request.body.size() <= body_limit, "no body over the limit is taken");
    check(same_request(whole, parse_http_request(bytes.substr(0, whole.used), header_limit, body_limit)),
          "the request reads the same from its own bytes");
  }
  HttpParse pieces = read_in_pieces(bytes, piece);
  // Whole, a header beyond the limit is refused at once; in pieces the same refusal comes too.
  check(pieces.state == whole.state && (pieces.state != State::Done || same_request(pieces, whole)) &&
            (pieces.state != State::Refused || pieces.status == whole.status),
        "bytes that come in pieces are read as when they come at once");
  return 0;
}
