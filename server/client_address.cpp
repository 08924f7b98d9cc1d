/*
 * Turns a connection's peer address and its forwarded header into one client address, and an
 * address into the text it is counted under. The proxy list is filled in the constructor and only
 * read afterwards, by contains and through it by client. IPv4-mapped IPv6 addresses are reduced to
 * IPv4 both for the key and for comparisons, so the two spellings of one host match.
 */
#include "client_address.h"

#include <algorithm>
#include <stdexcept>

namespace vx::server {
namespace {

namespace ip = boost::asio::ip;

// IPv4 clients reaching an IPv6 socket are counted as the IPv4 address they are.
ip::address unmapped(const ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped()) {
    return ip::make_address_v4(ip::v4_mapped, a.to_v6());
  }
  return a;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string client_key(const ip::address& address) {
  ip::address a = unmapped(address);
  if (a.is_v4()) return a.to_string();
  auto bytes = a.to_v6().to_bytes();
  // Clears the low 64 bits, so all hosts of one /64 network share a key.
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return ip::address_v6(bytes).to_string() + "/64";
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses) {
  for (const auto& text : addresses) {
    boost::system::error_code ec;
    auto a = ip::make_address(text, ec);
    if (ec) throw std::invalid_argument("--trusted-proxy wants an IP address, not " + text);
    proxies_.push_back(unmapped(a));
  }
}

bool TrustedProxies::contains(const ip::address& address) const {
  return std::find(proxies_.begin(), proxies_.end(), unmapped(address)) != proxies_.end();
}

ip::address TrustedProxies::client(const ip::address& peer, std::string_view forwarded_for) const {
  if (!contains(peer)) return peer;
  while (!forwarded_for.empty()) {
    // With peer P and proxy Q both listed, "C, Q" skips Q and returns C. An empty entry, as after
    // a trailing comma, does not parse and gives the peer.
    std::size_t comma = forwarded_for.rfind(',');
    std::string_view entry =
        trimmed(comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1));
    forwarded_for = comma == std::string_view::npos ? std::string_view()
                                                    : forwarded_for.substr(0, comma);
    boost::system::error_code ec;
    auto a = ip::make_address(std::string(entry), ec);
    if (ec) return peer;  // a broken entry: nothing left of it can be trusted
    if (!contains(a)) return a;
  }
  return peer;
}

}  // namespace vx::server
