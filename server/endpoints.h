// The endpoint table: every path the game posts to, its fields, who may call it and its
// handler. Reviewing or adding an endpoint is reading one row.
#pragma once

#include <string_view>
#include <vector>

#include "form.h"
#include "handlers.h"

namespace vx::server {

enum class Access {
  Open,     // no credentials (register, promo code)
  Reader,   // an account's or the guest's login and pass
  Account,  // an account's login and pass
  Sender,   // an account's sender_login and sender_pass (the credit form)
};

enum class Work {
  Read,   // reads only: with SQLite, answered on the network thread by its own connection
  Write,  // writes: a database worker
  Hash,   // the handler itself hashes a password: the hashing pool
};

struct Endpoint {
  std::string_view path;
  std::string_view when;                // the row applies only when this field is present
  std::vector<std::string_view> fields;  // body fields; a trailing '?' marks an optional one
  Access access;
  Handler handler;
  Work work;
};

const std::vector<Endpoint>& endpoint_table();

// True when path names an endpoint of the table (whatever its body).
bool known_path(std::string_view path);
// The row for a path and body; nullptr when no row fits or a required field is missing.
const Endpoint* find_endpoint(std::string_view path, const Form& form);

}  // namespace vx::server
