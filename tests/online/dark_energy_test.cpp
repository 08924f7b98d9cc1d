// Dark energy and finished game cycles against a real server: the balance read behind the cycle
// check, the "Hack" refusal, the balance write, credits and purchases.
#include "online_support.h"
#include "screen/flagship.h"

namespace vx::test {
namespace {

// The helpers talk to the server directly, past the game, so they can prepare or read its list of
// finished cycles without causing alerts or touching local state. Their login and password have to
// be those of the account the base fixture logs in with.
class DarkEnergyTest : public LoggedInTest {
 protected:
  // The ids travel as JSON text in a single form field. A failed ASSERT leaves only this helper;
  // the calling test goes on.
  void finish_cycles_on_server(const Json& ids) {
    ASSERT_EQ(post("/vexilon/try_save_game_cycles.php",
                   {{"login", "Ann42"}, {"pass", "pw1"}, {"game_cycles", ids.dump()}}),
              "ok");
  }
  Json finished_cycles() {
    return Json::parse(
        post("/vexilon/try_load_game_cycles.php", {{"login", "Ann42"}, {"pass", "pw1"}}));
  }

  // The device's own count, held by the craft item at position 49. server_balance() gives the
  // other side, and the tests compare the two separately because they can differ.
  double dark_energy() { return craft_at(49)->count; }
};

TEST_F(DarkEnergyTest, TheBalanceReadSetsTheCountAndRedrawsOnAChange) {
  raise_balance_to(3);
  // Cleared first, so that finding it set afterwards proves this read asked for the redraw.
  ship_refresh_pending = false;
  int background = main.bg_id;
  std::vector<double> values;
  int failures = 0;
  // The first callback receives the balance, the second reports a failure. Both capture locals by
  // reference, so deliver() has to run before the test ends.
  loadDarkEnergy(
      main.login, main.pass, [&](double v) { values.push_back(v); }, [&] { ++failures; });
  deliver();
  EXPECT_EQ(dark_energy(), 3);
  EXPECT_EQ(values, std::vector<double>{3});
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(ship_refresh_pending);
  EXPECT_EQ(main.bg_id, background + 1);

  // The same balance again: the count stands, nothing is redrawn.
  ship_refresh_pending = false;
  loadDarkEnergy(main.login, main.pass, [&](double v) { values.push_back(v); });
  deliver();
  // The value callback runs for an unchanged balance as well; only the redraw and the step of
  // bg_id depend on a change.
  EXPECT_EQ(values, (std::vector<double>{3, 3}));
  EXPECT_FALSE(ship_refresh_pending);
  EXPECT_EQ(main.bg_id, background + 1);
  EXPECT_TRUE(take_alerts().empty());
}

TEST_F(DarkEnergyTest, AFinishedCycleRefusesEveryReadWithTheHackAlert) {
  raise_balance_to(2);
  const std::string hack =
      "Hack|This gamecycle already was finished. You can't get reward by completing it again. "
      "Load game or do reset to earn more dark energy";
  // The list may hold the id as a number or as its decimal text.
  for (const Json& id :
       {Json(static_cast<long long>(main.game_cycle_id)), Json(number_text(main.game_cycle_id))}) {
    // The current id stands second, so the check has to look past the first entry of the list.
    finish_cycles_on_server(Json::array({1000000001, id}));
    int values = 0, failures = 0;
    loadDarkEnergy(
        main.login, main.pass, [&](double) { ++values; }, [&] { ++failures; });
    deliver();
    EXPECT_EQ(take_alerts(), std::vector<std::string>{hack}) << id;
    EXPECT_EQ(values, 0);
    EXPECT_EQ(failures, 1);
    // The server holds 2, yet the local count stays 0: the cycle check comes before the balance
    // read and stops it.
    EXPECT_EQ(dark_energy(), 0) << "no balance was read";
  }

  language = "ru";
  loadDarkEnergy(main.login, main.pass);
  deliver();
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{
                "Hack|Данный игровой цикл уже был завершён победой. Вы не сможете получить тёмную "
                "энергию за его повторное завершение. Чтобы начать новый, загрузите игру с сервера "
                "или сделайте сброс."});

  // A new cycle reads again.
  main.game_cycle_id += 1;
  // The raised id is not in the list, so the check passes and the balance of 2 arrives at last.
  loadDarkEnergy(main.login, main.pass);
  deliver();
  EXPECT_EQ(dark_energy(), 2);
}

TEST_F(DarkEnergyTest, FinishingACycleAppendsItsIdToTheList) {
  // An id already in the list tells appending from overwriting: the result has to be the old id
  // followed by the new one.
  finish_cycles_on_server(Json::array({1000000001}));
  double id = main.game_cycle_id;
  savegamecycleid(main.login, main.pass, id);
  deliver();
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{
                "ok|You successfully saved progress. Now you can restore it on any device."});
  std::vector<double> ids;
  for (const Json& v : finished_cycles()) ids.push_back(*json_number(v));
  EXPECT_EQ(ids, (std::vector<double>{1000000001, id}));

  loadDarkEnergy(main.login, main.pass);
  deliver();
  // Taking the refusal's alert here also empties the list, so the count below belongs to the
  // second savegamecycleid alone.
  ASSERT_EQ(take_alerts().size(), 1u);

  // Finishing the same cycle twice stops at the check, after its alert.
  savegamecycleid(main.login, main.pass, id);
  deliver();
  std::vector<std::string> alerts = take_alerts();
  // A single "Hack" alert means no "ok" followed it, so the second write was not reported as done.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(alerts[0].starts_with("Hack|"));
}

TEST_F(DarkEnergyTest, ABalanceWriteIsSilentUnlessRefused) {
  saveDarkEnergy(main.login, main.pass, 1);
  deliver();
  EXPECT_TRUE(take_alerts().empty());
  EXPECT_EQ(server_balance(), "1");

  // The server lets a player raise their own balance by one at most.
  saveDarkEnergy(main.login, main.pass, 5);
  deliver();
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"error|Save error. Try to relogin."});
  EXPECT_EQ(server_balance(), "1");
}

TEST_F(DarkEnergyTest, ACreditReachesTheRecipientFromThePayersBalance) {
  // The payer goes from 3 to 1 and the recipient from nothing to 2, so the total stays 3. The
  // recipient has to be registered before the credit.
  raise_balance_to(3);
  ASSERT_EQ(post("/vexilon/try_register.php", {{"login", "Bob7"}, {"pass", "pw2"}}), "ok");
  // A donation lowers the payer's balance, then credits the recipient.
  saveDarkEnergy(main.login, main.pass, 1);
  deliver();
  addDarkEnergy("Bob7", 2);
  deliver();
  EXPECT_TRUE(take_alerts().empty());
  EXPECT_EQ(post("/vexilon/try_load_darkenergy.php", {{"login", "Bob7"}, {"pass", "pw2"}}), "2");
  EXPECT_EQ(server_balance(), "1");
}

TEST_F(DarkEnergyTest, APurchasePaysFromTheServersBalance) {
  raise_balance_to(3);
  craft_at(49)->count = 1;  // the device's copy may lag behind
  std::vector<double> paid;
  int failures = 0;
  spend_dark_energy(
      1, [&](double rest) { paid.push_back(rest); }, [&] { ++failures; });
  deliver();
  // The price of 1 is taken from the server's 3, which leaves 2. Paying from the local count of 1
  // would have left 0.
  EXPECT_EQ(paid, std::vector<double>{2});
  EXPECT_EQ(dark_energy(), 2);
  EXPECT_EQ(server_balance(), "2");

  // Short of the price: nothing written, nothing bought.
  spend_dark_energy(
      5, [&](double rest) { paid.push_back(rest); }, [&] { ++failures; });
  deliver();
  EXPECT_EQ(paid.size(), 1u);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(server_balance(), "2");
  EXPECT_EQ(dark_energy(), 2);
  EXPECT_TRUE(take_alerts().empty());
}

// ---- On the wire -------------------------------------------------------------------------------

using DarkEnergyWireTest = OnlineTest;

// The scripted peer answers "ok" to everything and records each request, so the raw form can be
// compared, field order included. "login" names the recipient, while the sender fields carry the
// payer's credentials; the "&" in the password must appear as %26 or it would end the field.
TEST_F(DarkEnergyWireTest, TheCreditFormCarriesTheSendersCredentialsAndNoPass) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) { return "ok"; });
  use_port(peer.port());
  start_online_game();
  main.login = "Ann42";
  main.pass = "p&w";
  addDarkEnergy("Bob7", 5);
  deliver();
  // Has to stop the test on a mismatch, since the lines below index the first request.
  ASSERT_EQ(peer.requests().size(), 1u);
  EXPECT_EQ(peer.requests()[0].path, "/vexilon/try_save_darkenergy.php");
  EXPECT_EQ(peer.requests()[0].body,
            "login=Bob7&darkenergy=5&only_add=YES&sender_login=Ann42&sender_pass=p%26w");
}

TEST_F(DarkEnergyWireTest, NothingIsSentWithoutBothCredentials) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) { return "ok"; });
  use_port(peer.port());
  start_online_game();
  // One counter serves success and failure callbacks alike, since neither may run when nothing is
  // sent.
  int handled = 0;
  auto count = [&](double) { ++handled; };
  auto fail = [&] { ++handled; };
  // The three incomplete pairs: neither part, only the login, only the password.
  const std::pair<std::optional<std::string>, std::optional<std::string>> pairs[] = {
      {std::nullopt, std::nullopt}, {"Ann42", std::nullopt}, {std::nullopt, "pw"}};
  for (const auto& [login, pass] : pairs) {
    // main is set as well as the arguments, because addDarkEnergy, spend_dark_energy and
    // refresh_online_state are given no credentials.
    main.login = login;
    main.pass = pass;
    loadDarkEnergy(login, pass, count, fail);
    loadgamecycleid(
        login, pass, [&](const std::optional<Json>&) { ++handled; }, fail);
    savegamecycleid(login, pass, 1234567890);
    saveDarkEnergy(login, pass, 1);
    saveSave(login, pass);
    loadSave(login, pass);
    loadAchievState(login, pass);
    addDarkEnergy("Bob7", 1);
    spend_dark_energy(1, count, fail);
    refresh_online_state();
    deliver();
  }
  // A credit needs a recipient and an amount too.
  main.login = "Ann42";
  main.pass = "pw";
  // With the credentials now complete, only the missing recipient or amount can hold these two
  // back.
  addDarkEnergy(std::nullopt, 1);
  addDarkEnergy("Bob7", std::nullopt);
  deliver();
  EXPECT_TRUE(peer.requests().empty());
  EXPECT_EQ(handled, 0);
  EXPECT_TRUE(take_alerts().empty());
}

}  // namespace
}  // namespace vx::test
