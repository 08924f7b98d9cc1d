// Who a request comes from: the peer's address, or behind a trusted reverse proxy the address
// that proxy forwards. Connection slots and guess throttling are counted per client.
//
// Design decisions:
// - An IPv6 client is counted by its /64 network: one host is usually given a whole /64, so
//   counting single addresses would let it take any number of slots.
// - The forwarded header is believed only from a configured proxy, and its entries are read
//   from the right, skipping the trusted proxies: everything left of the first untrusted entry
//   was written by the client and may be forged.
#pragma once

#include <boost/asio/ip/address.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vx::server {

// The text a client is counted under: "192.0.2.7", or "2001:db8:1:2::/64".
std::string client_key(const boost::asio::ip::address& address);

class TrustedProxies {
 public:
  // Addresses as given to --trusted-proxy; throws std::invalid_argument on one that is not.
  explicit TrustedProxies(const std::vector<std::string>& addresses = {});

  bool contains(const boost::asio::ip::address& address) const;
  // The client behind peer: peer itself unless it is a trusted proxy, else the rightmost entry
  // of the X-Forwarded-For value that is no trusted proxy (peer when there is none).
  boost::asio::ip::address client(const boost::asio::ip::address& peer,
                                  std::string_view forwarded_for) const;

 private:
  std::vector<boost::asio::ip::address> proxies_;
};

}  // namespace vx::server
