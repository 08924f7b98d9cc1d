// Command line: the command, the settings and their defaults.
#pragma once

#include <string>
#include <vector>

#include "http_server.h"
#include "log.h"
#include "service.h"

namespace vx::server {

struct Options {
  std::vector<std::string> words;  // the command and its arguments: "promo add CODE", ...
  HttpOptions http;
  ServiceOptions service;
  LogOptions log;
  std::string test_clock_file;  // tests only: ShiftedClock's file
  std::string uses;  // promo add --uses
  std::string gift;  // promo add --gift
  bool help = false;
};

// The game's own default for its guestPassword setting, so ./play needs no configuration.
inline constexpr const char* default_guest_password = "427";
inline constexpr const char* default_db = "sqlite:vexilon-server.db";

// Throws std::invalid_argument with a message for the user.
Options parse_options(int argc, char** argv);
extern const char* usage_text;

}  // namespace vx::server
