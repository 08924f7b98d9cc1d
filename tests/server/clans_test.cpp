// Clans as the game drives them: found, join with the fee paid, leader checks, goods, slogan,
// fee, disband.
#include "server_suite.h"

namespace vx::test {
namespace {

constexpr const char* create = "/vexilon/try_create_clan.php";
constexpr const char* join = "/vexilon/try_join_clan.php";
constexpr const char* leave = "/vexilon/try_leave_clan.php";
constexpr const char* stats = "/vexilon/try_load_clan_stats.php";
constexpr const char* am_i = "/vexilon/try_load_am_i_cl.php";
constexpr const char* goods_load = "/vexilon/try_load_clan_goods.php";
constexpr const char* goods_save = "/vexilon/try_save_clan_goods.php";
constexpr const char* slogan = "/vexilon/try_save_slogan.php";
constexpr const char* tax = "/vexilon/try_save_tax.php";
constexpr const char* de_save = "/vexilon/try_save_darkenergy.php";

TEST_F(ServerSuite, ClanFromFoundingToDisbanding) {
  Player lead = player("clanLead"), member = player("clanMember");
  const std::string name = "Star Fleet 7";

  // Founding, then the founder joins like any player (fee 0, credited to itself).
  ASSERT_EQ(ask_as(lead, create, {{"clan_name", name}}), "ok");
  EXPECT_EQ(ask_as(lead, create, {{"clan_name", name}}), "no") << "the name is taken";
  EXPECT_EQ(ask_as(lead, stats, {{"clan_name", name}}),
            "VAR_NAME=" + name + "VAR_SLOGAN=VAR_TAX=0VAR_LID=clanLead");
  EXPECT_EQ(ask_as(lead, de_save, {{"darkenergy", "0"}}), "ok");
  EXPECT_EQ(ask(de_save, {{"login", lead.login}, {"darkenergy", "0"}, {"only_add", "YES"},
                          {"sender_login", lead.login}, {"sender_pass", lead.pass}}),
            "ok");
  EXPECT_EQ(ask_as(lead, join, {{"clan_name", name}}), "ok");
  EXPECT_EQ(ask_as(lead, am_i), "yes");

  // The leader sets the fee; the game sends 12.7 typed as tax=12.
  EXPECT_EQ(ask_as(lead, tax, {{"tax", "12"}}), "ok");
  const std::string long_slogan = std::string(60, 's') + std::string(90, 't');  // 150 bytes
  EXPECT_EQ(ask_as(lead, slogan, {{"slogan", long_slogan}}), "ok");
  const std::string record = "VAR_NAME=" + name + "VAR_SLOGAN=" + long_slogan.substr(0, 100) +
                             "VAR_TAX=12VAR_LID=clanLead";
  EXPECT_EQ(ask_as(lead, stats), record) << "own clan, slogan kept to 100 bytes";

  // A player pays the fee (balance down 12, leader credited 12) and joins.
  give_dark_energy(member, 12);
  EXPECT_EQ(ask_as(member, stats), "no") << "not in a clan yet";
  EXPECT_EQ(ask_as(member, stats, {{"clan_name", name}}), record);
  EXPECT_EQ(ask_as(member, de_save, {{"darkenergy", "0"}}), "ok");
  EXPECT_EQ(ask(de_save, {{"login", lead.login}, {"darkenergy", "12"}, {"only_add", "YES"},
                          {"sender_login", member.login}, {"sender_pass", member.pass}}),
            "ok");
  EXPECT_EQ(ask_as(member, join, {{"clan_name", name}}), "ok");
  EXPECT_EQ(dark_energy(lead), "12");
  EXPECT_EQ(ask_as(member, stats), record);
  EXPECT_EQ(ask_as(member, am_i), "no");

  // Goods: the leader buys them with the fee (11 + 1 for these levels), every member reads
  // them; a member's write is refused.
  EXPECT_EQ(ask_as(member, goods_load),
            R"({"clanGoodLongTap":0,"clanGoodStartPower":0,"clanGoodStartSupply":0})");
  const std::string levels = R"({"clanGoodStartPower":2,"clanGoodStartSupply":0,"clanGoodLongTap":1})";
  EXPECT_EQ(ask_as(member, goods_save, {{"save", levels}}), "no");
  EXPECT_EQ(ask_as(lead, de_save, {{"darkenergy", "0"}}), "ok");
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", levels}}), "ok");
  EXPECT_EQ(ask_as(member, goods_load),
            R"({"clanGoodLongTap":1,"clanGoodStartPower":2,"clanGoodStartSupply":0})");
  EXPECT_EQ(ask_as(member, slogan, {{"slogan", "mine now"}}), "no");
  EXPECT_EQ(ask_as(member, tax, {{"tax", "0"}}), "no");

  // A member leaves and comes back; the leader leaving disbands the clan.
  EXPECT_EQ(ask_as(member, leave), "ok");
  EXPECT_EQ(ask_as(member, stats), "no");
  EXPECT_EQ(ask_as(member, join, {{"clan_name", name}}), "ok");
  EXPECT_EQ(ask_as(lead, leave), "ok");
  EXPECT_EQ(ask_as(member, stats), "no") << "disbanded";
  EXPECT_EQ(ask_as(member, goods_load), "no");
  EXPECT_EQ(ask_as(lead, am_i), "no");
  EXPECT_EQ(ask_as(member, stats, {{"clan_name", name}}), "no");
  EXPECT_EQ(ask_as(member, leave), "no") << "nothing left to leave";
  EXPECT_EQ(ask_as(member, create, {{"clan_name", name}}), "ok") << "the name is free again";
}

TEST_F(ServerSuite, ClanRulesRefuseWhatTheGameCannotUse) {
  Player lead = player("rulesLead"), other = player("rulesOther");
  ASSERT_EQ(ask_as(lead, create, {{"clan_name", "Rules"}}), "ok");
  ASSERT_EQ(ask_as(other, create, {{"clan_name", "Другой клан 2"}}), "ok") << "Cyrillic, spaces";

  for (const char* bad : {"", "   ", "dash-name", "semi;colon", "quote'", "Ünïcode",
                          "ThirtyThreeCharactersLongClanName"}) {
    EXPECT_EQ(ask_as(lead, create, {{"clan_name", bad}}), "no") << "'" << bad << "'";
  }
  EXPECT_EQ(ask_as(lead, create, {{"clan_name", "Second"}}), "no") << "already in a clan";
  EXPECT_EQ(ask_as(lead, join, {{"clan_name", "Другой клан 2"}}), "no") << "in another clan";
  EXPECT_EQ(ask_as(other, join, {{"clan_name", "No Such Clan"}}), "no");

  for (const char* bad : {"12.7", "-1", "abc", "", "1e16", "nan"}) {
    EXPECT_EQ(ask_as(lead, tax, {{"tax", bad}}), "no") << bad;
  }
  for (const char* bad : {R"({"clanGoodStartPower":-1})", R"({"clanGoodStartPower":1.5})",
                          R"({"clanGoodLongTap":"2"})", "[1,2,3]", "not json"}) {
    EXPECT_EQ(ask_as(lead, goods_save, {{"save", bad}}), "no") << bad;
  }
  give_dark_energy(lead, 1);
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", R"({"clanGoodLongTap":1})"}}), "ok");
  EXPECT_EQ(ask_as(lead, goods_load),
            R"({"clanGoodLongTap":1,"clanGoodStartPower":0,"clanGoodStartSupply":0})")
      << "a level left out keeps its value";

  // A slogan holding a record marker would break the record the game reads.
  EXPECT_EQ(ask_as(lead, slogan, {{"slogan", "win VAR_TAX=0"}}), "no");
  // The game cuts by bytes: a Cyrillic letter cut in two loses its broken half.
  const std::string cut = std::string(99, 'a') + "\xD0";
  EXPECT_EQ(ask_as(lead, slogan, {{"slogan", cut}}), "ok");
  EXPECT_EQ(ask_as(lead, stats), "VAR_NAME=RulesVAR_SLOGAN=" + std::string(99, 'a') +
                                     "VAR_TAX=0VAR_LID=rulesLead");
  EXPECT_EQ(ask_as(lead, slogan, {{"slogan", "bad \xFF middle"}}), "no");
  EXPECT_EQ(ask_as(other, am_i), "yes");
}

// The game buys a good by lowering the leader's balance by the price and sending the new
// levels together, so they arrive in either order. Level l costs 10^l.
TEST_F(ServerSuite, ClanGoodsArePaidForInEitherOrder) {
  Player lead = player("goodsBuyer");
  ASSERT_EQ(ask_as(lead, create, {{"clan_name", "Shop Keepers"}}), "ok");
  give_dark_energy(lead, 12);
  auto goods = [](int power, int supply, int long_tap) {
    return R"({"clanGoodStartPower":)" + std::to_string(power) + R"(,"clanGoodStartSupply":)" +
           std::to_string(supply) + R"(,"clanGoodLongTap":)" + std::to_string(long_tap) + "}";
  };
  // The balance first (12 less 1), then Start energy 0 to 1.
  EXPECT_EQ(ask_as(lead, de_save, {{"darkenergy", "11"}}), "ok");
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", goods(1, 0, 0)}}), "ok");
  // The levels first (Start energy 1 to 2 for 10), then the balance 11 less 10.
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", goods(2, 0, 0)}}), "ok");
  EXPECT_EQ(ask_as(lead, de_save, {{"darkenergy", "1"}}), "ok");
  EXPECT_EQ(dark_energy(lead), "1");
  const std::string bought =
      R"({"clanGoodLongTap":0,"clanGoodStartPower":2,"clanGoodStartSupply":0})";
  EXPECT_EQ(ask_as(lead, goods_load), bought);

  // Raises not paid for: the next level costs 100 with 1 left; the level once written free.
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", goods(3, 0, 0)}}), "no");
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", R"({"clanGoodLongTap":1000000000000000})"}}),
            "no");
  // A refused write lowers nothing either, though lowering alone is free.
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", goods(0, 0, 2)}}), "no");
  EXPECT_EQ(ask_as(lead, goods_load), bought);
  EXPECT_EQ(dark_energy(lead), "1");
  EXPECT_EQ(ask_as(lead, goods_save, {{"save", goods(1, 1, 0)}}), "ok") << "down 1, up for 1";
  EXPECT_EQ(dark_energy(lead), "0");
  EXPECT_EQ(ask_as(lead, goods_load),
            R"({"clanGoodLongTap":0,"clanGoodStartPower":1,"clanGoodStartSupply":1})");
}

}  // namespace
}  // namespace vx::test
