// Registration, log-in and the stored credentials against a real server; the move of an old
// plain password document into the credential store.
#include "online_support.h"
#include "runtime/credentials.h"

namespace vx::test {
namespace {

// The server is started before the game's online side, so the game finds it there from its first
// request. The tests share one rhythm: start an operation such as makeRegister or makeLogin, call
// deliver() so that its answer takes effect, then read the outcome with take_alerts(), which also
// empties the list of alerts.
class AccountsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    start_server();
    start_online_game();
  }
};

// The second attempt uses another password, so the refusal rests on the login alone. The first
// take_alerts() emptied the list, which is why the second expects one entry and not two.
TEST_F(AccountsTest, RegisterDoesNotLogInAndATakenLoginIsRefused) {
  makeRegister("Ann42", "secret1");
  deliver();
  EXPECT_EQ(take_alerts(), std::vector<std::string>{
                               "ok|You created account successfully. Now you can log in."});
  EXPECT_FALSE(logged_in());
  EXPECT_FALSE(doc("login"));

  makeRegister("Ann42", "other");
  deliver();
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"error|This login already exist."});
}

TEST_F(AccountsTest, LogInKeepsThePasswordOnlyInTheCredentialStore) {
  makeRegister("Ann42", "secret1");
  deliver();
  take_alerts();

  // The refused attempt comes first, while nothing is stored yet, so any trace it left in the
  // account, the documents or the credential store would show.
  makeLogin("Ann42", "wrong");
  deliver();
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"error|Wrong login or password."});
  EXPECT_FALSE(logged_in());
  EXPECT_FALSE(doc("login"));
  EXPECT_FALSE(rt::credential_get("pass"));

  makeLogin("Ann42", "secret1");
  // The typed pair is held in templogin and temppass as soon as makeLogin is called. The account
  // itself, main.login and main.pass, is checked only after deliver(), because it depends on the
  // server's answer.
  EXPECT_EQ(main.templogin, "Ann42");
  EXPECT_EQ(main.temppass, "secret1");
  deliver();
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{
                "ok|You logged in successfully. Now you can save and load from server."});
  EXPECT_EQ(main.login, "Ann42");
  EXPECT_EQ(main.pass, "secret1");
  // The two halves of the account are kept apart: the login is a plain document, the password goes
  // to the credential store, and a "pass" document must not appear.
  EXPECT_EQ(doc("login"), "Ann42");
  EXPECT_EQ(rt::credential_get("pass"), "secret1");
  EXPECT_FALSE(doc("pass"));

  // What the next start-up reads.
  main = Main{};
  // main was just replaced by an empty one, so both values can only come back from what the log-in
  // stored.
  load_game_state();
  EXPECT_EQ(main.login, "Ann42");
  EXPECT_EQ(main.pass, "secret1");
}

TEST_F(AccountsTest, APasswordWithFormCharactersReachesTheServerAsTyped) {
  // Each special character would change the password if it were sent unencoded: "&" and "="
  // separate form fields, "+" is read as a space, and "%41" decodes to "A".
  const std::string password = "a+b=c&d%e f%41";
  makeRegister("Bob7", password);
  deliver();
  take_alerts();
  // Asking the server directly shows what the registration stored. The second post has a space in
  // place of the "+", the text a server would see had the plus gone out unencoded, so it has to be
  // refused.
  EXPECT_EQ(post("/vexilon/try_login.php", {{"login", "Bob7"}, {"pass", password}}), "ok");
  EXPECT_EQ(post("/vexilon/try_login.php", {{"login", "Bob7"}, {"pass", "a b=c&d%e f%41"}}), "no");

  makeLogin("Bob7", password);
  deliver();
  EXPECT_EQ(main.pass, password);
}

// Only the pair the server accepted becomes the account, even when another attempt was typed
// before the answer came.
TEST_F(AccountsTest, AnOkStoresThePairItAnswered) {
  makeRegister("Ann42", "secret1");
  deliver();
  take_alerts();
  // Both requests are started before any answer is delivered. The second call overwrites temppass
  // with "typo", so an "ok" handler that read the temporary pair would store the wrong password;
  // the accepted pair has to travel with its own request.
  makeLogin("Ann42", "secret1");
  makeLogin("Ann42", "typo");
  deliver();
  EXPECT_EQ(main.login, "Ann42");
  EXPECT_EQ(main.pass, "secret1");
  EXPECT_EQ(rt::credential_get("pass"), "secret1");
}

TEST_F(AccountsTest, AlertsSpeakThePlayersLanguage) {
  language = "ru";
  makeRegister("Ann42", "secret1");
  deliver();
  makeRegister("Ann42", "secret1");
  deliver();
  makeLogin("Ann42", "wrong");
  deliver();
  makeLogin("Ann42", "secret1");
  deliver();
  // Alerts pile up over four deliveries and are taken once, so their order is checked too:
  // created, taken, wrong, logged in. The outer parentheses keep the commas inside the braces from
  // splitting the macro's arguments.
  EXPECT_EQ(take_alerts(),
            (std::vector<std::string>{
                "ok|Вы успешно создали аккаунт. Теперь вы можете войти в него.",
                "error|Такой логин уже существует.", "error|Неверный логин или пароль.",
                "ok|Вы успешно вошли в свой аккаунт. Теперь вы можете сохранять и загружать "
                "сохранения с сервера."}));
}

TEST_F(AccountsTest, ForgettingTheAccountRemovesEveryStoredCredential) {
  makeRegister("Ann42", "secret1");
  deliver();
  makeLogin("Ann42", "secret1");
  deliver();
  // Without this check the expectations below would also pass for an account that was never set.
  ASSERT_TRUE(logged_in());

  // The account lives in three places: memory, the credential store and the login document. One
  // left behind would come back at the next start through load_game_state.
  forget_account();
  EXPECT_FALSE(main.login);
  EXPECT_FALSE(main.pass);
  EXPECT_FALSE(rt::credential_get("pass"));
  EXPECT_FALSE(doc("login"));
}

TEST_F(AccountsTest, NothingOfARequestReachesTheConsole) {
  // The capture starts before the first request and ends after the last delivery, so both the
  // sending and the handling of answers are covered.
  testing::internal::CaptureStderr();
  makeRegister("Ann42", "secret1");
  deliver();
  makeLogin("Ann42", "secret1");
  deliver();
  saveSave(main.login, main.pass);
  loadSave(main.login, main.pass);
  saveDarkEnergy(main.login, main.pass, 0);
  loadDarkEnergy(main.login, main.pass);
  deliver();
  std::string console = testing::internal::GetCapturedStderr();
  // The list covers the values themselves, the form fields that carry them, and the common
  // beginning of the script names such as try_login.php.
  for (const char* secret : {"Ann42", "secret1", "login=", "pass=", "try_"})
    EXPECT_EQ(console.find(secret), std::string::npos) << secret << " in:\n" << console;
}

// ---- The old plain password document ---------------------------------------------------------

using MigrationTest = OnlineTest;

// This fixture starts neither the server nor the online game by itself, so the old documents can
// be put in place before the account is loaded. The "stale" credential shows that the plain
// document wins over what the store already holds.
TEST_F(MigrationTest, APlainPasswordMovesIntoTheStoreAndTheDocumentGoes) {
  start_server();
  put("login", "Ann42");
  put("pass", "old secret");
  ASSERT_TRUE(rt::credential_set("pass", "stale"));

  migrate_plain_password();
  EXPECT_FALSE(doc("pass"));
  EXPECT_EQ(rt::credential_get("pass"), "old secret");

  // Still logged in after the update: the account works with what the store now holds.
  start_online_game();
  EXPECT_EQ(main.login, "Ann42");
  EXPECT_EQ(main.pass, "old secret");
  // The new server knows no Ann42, so the account is registered there directly with the moved
  // password before the game logs in with it.
  ASSERT_EQ(post("/vexilon/try_register.php", {{"login", "Ann42"}, {"pass", "old secret"}}), "ok");
  makeLogin(*main.login, *main.pass);
  deliver();
  EXPECT_EQ(take_alerts().size(), 1u);
  EXPECT_EQ(main.pass, "old secret");

  // A second start finds nothing to move and leaves the store alone.
  migrate_plain_password();
  EXPECT_EQ(rt::credential_get("pass"), "old secret");
}

// A missing document must not be taken for an empty password, which would wipe the stored one.
TEST_F(MigrationTest, WithoutAPlainDocumentTheStoreIsUntouched) {
  ASSERT_TRUE(rt::credential_set("pass", "kept"));
  migrate_plain_password();
  EXPECT_EQ(rt::credential_get("pass"), "kept");
  EXPECT_FALSE(doc("pass"));
}

// ---- Transport errors --------------------------------------------------------------------------

struct TransportCase {
  // Used only to name the case when an expectation fails.
  const char* operation;
  // A plain function pointer, so the lambdas in the table can capture nothing. They read main when
  // called, after the test has filled in the account.
  void (*send)();
  const char* english;  // empty: the operation stays silent
  const char* russian;
};

// Texts are compared exactly, down to the space that ends the English log-in text. Operations that
// share a wording still have their own rows, so each can change alone.
const TransportCase transport_cases[] = {
    {"register", [] { makeRegister("Ann42", "pw"); },
     "Error|Server not responding makeRegister. Sorry about that.",
     "Error|Сервер недоступен или не работает makeRegister. Приносим свои извинения."},
    {"log in", [] { makeLogin("Ann42", "pw"); },
     "Error|Server not responding makeLogin. Sorry about that. ",
     "Error|Сервер недоступен или не работает makeLogin. Приносим свои извинения."},
    {"load", [] { loadSave(main.login, main.pass); },
     "Error|Server not responding loadSave. Sorry about that.",
     "Error|Сервер недоступен или не работает loadSave. Приносим свои извинения."},
    {"save", [] { saveSave(main.login, main.pass); },
     "Error|Server not responding. Check Internet connection.",
     "Error|Сервер недоступен или не работает. Проверьте доступ к Интернету."},
    {"balance write", [] { saveDarkEnergy(main.login, main.pass, 1); },
     "Error|Server not responding. Check Internet connection.",
     "Error|Сервер недоступен или не работает. Проверьте доступ к Интернету."},
    {"credit", [] { addDarkEnergy("Bob7", 1); },
     "Error|Server not responding. Check Internet connection.",
     "Error|Сервер недоступен или не работает. Проверьте доступ к Интернету."},
    {"balance read", [] { loadDarkEnergy(main.login, main.pass); }, "", ""},
    {"cycle write", [] { savegamecycleid(main.login, main.pass, 1234567890); }, "", ""},
    {"achievement sync", [] { loadAchievState(main.login, main.pass); }, "", ""},
    {"refresh", [] { refresh_online_state(); }, "", ""},
};

using TransportErrorTest = OnlineTest;

// No server can grant a log-in here, so the account is set by hand. It has to be complete:
// operations that need credentials send nothing when one is missing, and would then be silent for
// the wrong reason.
TEST_F(TransportErrorTest, EachOperationShowsItsOwnAlertOrNone) {
  use_closed_port();
  start_online_game();
  main.login = "Ann42";
  main.pass = "pw";
  for (const char* lang : {"en", "ru"}) {
    language = lang;
    for (const TransportCase& c : transport_cases) {
      c.send();
      // Delivering after each operation ties an alert to the one that caused it.
      deliver();
      std::string expected = language == "ru" ? c.russian : c.english;
      std::vector<std::string> want;
      // A silent case compares against an empty list, so an unexpected alert of whatever wording
      // fails it.
      if (!expected.empty()) want.push_back(expected);
      EXPECT_EQ(take_alerts(), want) << c.operation << " in " << lang;
    }
  }
  EXPECT_EQ(main.login, "Ann42") << "a failed log-in leaves the account as it was";
  EXPECT_EQ(main.pass, "pw");
}

}  // namespace
}  // namespace vx::test
