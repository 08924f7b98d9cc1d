// The chat and the lists the chat panel shows.
#include "server_suite.h"

namespace vx::test {
namespace {

// Checks the chat, the rating and the clan lists as finished text, line by line. Players made by
// player() write with their own credentials through ask_as and get "ok" or "no", while ask can
// read the results back as the guest. Order matters: the chat is expected newest first, and a
// player who has just posted is refused for 2 s, so a test that needs another post at once uses
// another player.
constexpr const char* chat_load = "/chat/try_load.php";
constexpr const char* chat_save = "/chat/try_save.php";
const Fields guest = {{"login", "Guest"}, {"pass", "427"}};

// With no newline find returns npos, so a one-line or empty text comes back whole.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(ServerSuite, ChatMessageArrivesAsTyped) {
  Player a = player("chatterA"), b = player("chatterB");
  EXPECT_EQ(ask_as(a, chat_save, {{"message", "1+1=2 & 50% off"}}), "ok");
  EXPECT_EQ(ask_as(a, chat_save, {{"message", "again"}}), "no") << "within 2 s of the last";
  EXPECT_EQ(ask_as(b, chat_save, {{"message", "line\nbreak"}}), "ok");
  std::string text = ask(chat_load, guest);
  // Newest first, one line per message.
  EXPECT_EQ(first_line(text), "chatterB: line break");
  EXPECT_NE(text.find("\nchatterA: 1+1=2 & 50% off"), std::string::npos) << text;
  EXPECT_EQ(text.find("again"), std::string::npos);
  // A member's messages carry the clan; the clan name the game adds to the read is harmless.
  EXPECT_EQ(ask_as(b, "/vexilon/try_create_clan.php", {{"clan_name", "Talkers"}}), "ok");
  // The message was posted before the clan existed, so the tag follows the author's clan at the
  // time of reading.
  EXPECT_EQ(first_line(ask_as(a, chat_load, {{"clan_name", "Talkers"}})),
            "chatterB [Talkers]: line break");
}

TEST_F(ServerSuite, ChatRefusesWhatItCannotShow) {
  Player p = player("chatLimits");
  EXPECT_EQ(ask_as(p, chat_save, {{"message", std::string(501, 'x')}}), "no") << "501 bytes";
  EXPECT_EQ(ask_as(p, chat_save, {{"message", "bad \xC3 utf8"}}), "no");
  // The length 8 is needed: built from the pointer alone, the string would end at the NUL and send
  // a valid "nul".
  EXPECT_EQ(ask_as(p, chat_save, {{"message", std::string("nul\0byte", 8)}}), "no");
  EXPECT_EQ(ask(chat_save, {{"login", p.login}, {"pass", "wrong"}, {"message", "hi"}}), "no");
  EXPECT_EQ(ask_as(p, chat_save, {{"message", std::string(500, 'y')}}), "ok")
      << "the refusals above did not count as posts";
}

TEST_F(ServerSuite, ChatTextStopsAtTheBytesThePanelShows) {
  for (int i = 0; i < 6; ++i) {
    Player p = player("filler" + std::to_string(i));
    ASSERT_EQ(ask_as(p, chat_save, {{"message", std::string(450, 'a' + i)}}), "ok");
  }
  std::string text = ask(chat_load, guest);
  EXPECT_LE(text.size(), 2000u);
  EXPECT_EQ(first_line(text), "filler5: " + std::string(450, 'f'));
  // Whole lines only: the last line is a complete message.
  std::string last = text.substr(text.rfind('\n') + 1);
  // Each message line is 9 + 450 = 459 bytes, so four with their newlines make 1839 and a fifth
  // would reach 2299. A plain cut at 2000 would leave 160 bytes of the fifth here.
  EXPECT_EQ(last.size(), std::string("fillerN: ").size() + 450) << last.substr(0, 20);
}

TEST_F(ServerSuite, RatingAndClanListsReadWell) {
  // poorPilot is created and joins before midPilot, so neither order matches the one by dark
  // energy.
  Player rich = player("richPilot"), poor = player("poorPilot"), mid = player("midPilot");
  give_dark_energy(rich, 9);
  give_dark_energy(mid, 4);
  ASSERT_EQ(ask_as(rich, "/vexilon/try_create_clan.php", {{"clan_name", "Rich Club"}}), "ok");
  ASSERT_EQ(ask_as(rich, "/vexilon/try_save_tax.php", {{"tax", "3"}}), "ok");
  ASSERT_EQ(ask_as(rich, "/vexilon/try_save_slogan.php", {{"slogan", "Gold\nfirst"}}), "ok");
  ASSERT_EQ(ask_as(poor, "/vexilon/try_join_clan.php", {{"clan_name", "Rich Club"}}), "ok");
  ASSERT_EQ(ask_as(mid, "/vexilon/try_join_clan.php", {{"clan_name", "Rich Club"}}), "ok");

  std::string rating = ask("/vexilon/try_load_rating.php", guest);
  EXPECT_EQ(first_line(rating), "Players rating (dark energy):");
  // The npos check guards the comparisons below: npos is the largest value, so a missing second
  // text would otherwise satisfy EXPECT_LT.
  auto at = [&](const std::string& text, const std::string& what) {
    auto pos = text.find(what);
    EXPECT_NE(pos, std::string::npos) << what << " in\n" << text;
    return pos;
  };
  EXPECT_LT(at(rating, " richPilot 9\n"), at(rating, " midPilot 4\n"));
  EXPECT_LT(at(rating, " midPilot 4\n"), at(rating, " poorPilot 0"));

  std::string clans = ask("/vexilon/try_load_clan_list_detail.php", guest);
  EXPECT_EQ(first_line(clans), "Clans:");
  at(clans, ". Rich Club: 3 members, entry fee 3. Gold first");

  std::string members =
      ask("/vexilon/try_load_clan_rating.php", {{"login", "Guest"}, {"pass", "427"},
                                                {"clan_name", "Rich Club"}});
  EXPECT_EQ(members,
            "Clan member list:\n1. richPilot 9 (leader)\n2. midPilot 4\n3. poorPilot 0");
  EXPECT_EQ(ask_as(poor, "/vexilon/try_load_clan_rating.php", {{"clan_name", "Nobody Here"}}),
            "no");
}

}  // namespace
}  // namespace vx::test
