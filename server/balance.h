// A player's dark energy as the rules see it (dark_energy.cpp explains the rules): the
// balance, and the cover, the balance decreases not yet used to pay for a credit or a clan
// good. Shared by the balance endpoints and the clan goods.
#pragma once

#include <string_view>

#include "storage.h"

namespace vx::server {

struct Balance {
  double dark_energy = 0;
  double cover = 0;
};

// Inside a write transaction: the player's balance, its row locked until the commit.
Balance locked_balance(Db& db, std::string_view login);
void store_balance(Db& db, std::string_view login, const Balance& b);

// Pays amount from the cover first and, for what the cover lacks, from the balance; false, with
// b unchanged, when both together cannot (or amount is not a finite amount >= 0).
bool pay(Balance& b, double amount);

// The game reads balances in the %.14g form, so a value it writes back can differ from the
// stored one by this much.
double rounding_slack(double v);

}  // namespace vx::server
