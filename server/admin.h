// Operator commands that work on the database and exit: migrate, promo add, promo list.
#pragma once

#include "options.h"

namespace vx::server {

// Runs the command in o.words; returns the exit status. Messages go to stdout / stderr.
int run_admin(const Options& o);

}  // namespace vx::server
