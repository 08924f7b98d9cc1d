// Accounts: registration, log-in and the account's credentials. Owns `main.login`, `main.pass`,
// `main.templogin` and `main.temppass`, the save document "login" and the credential store's
// entry "pass". The password never goes to a plain document.
#include "online/online.h"
#include "runtime/console.h"
#include "runtime/credentials.h"
#include "runtime/files.h"

namespace vx {

namespace {

constexpr const char* password_entry = "pass";  // credential store entry, and the old document
constexpr const char* login_key = "login";

const TextPair account_created = {"Вы успешно создали аккаунт. Теперь вы можете войти в него.",
                                  "You created account successfully. Now you can log in."};
const TextPair login_taken = {"Такой логин уже существует.", "This login already exist."};
const TextPair login_accepted = {
    "Вы успешно вошли в свой аккаунт. Теперь вы можете сохранять и загружать сохранения с "
    "сервера.",
    "You logged in successfully. Now you can save and load from server."};
const TextPair wrong_pair = {"Неверный логин или пароль.", "Wrong login or password."};

// Keeps the pair as the account's, the password first so that a login document never stands
// without its password.
void keep_account(const std::string& login, const std::string& password) {
  main.login = login;
  main.pass = password;
  if (!rt::credential_set(password_entry, password))
    rt::console("accounts: the credential store refused the password; it lasts for this run only");
  saveData(login_key, login);
}

}  // namespace

void makeRegister(const std::string& login, const std::string& password) {
  send_request("/vexilon/try_register.php", account_fields({login, password}),
               [](bool transport_error, const std::string& answer) {
                 if (transport_error) return online_alert("Error", makeRegister_not_responding);
                 if (answer == "ok") online_alert("ok", account_created);
                 else if (answer == "no") online_alert("error", login_taken);
               });
}

void makeLogin(const std::string& login, const std::string& password) {
  main.templogin = login;
  main.temppass = password;
  // The "ok" vouches for the pair this request carried, which is the pending pair unless the
  // player tried another one meanwhile; that one waits for its own answer.
  send_request("/vexilon/try_login.php", account_fields({login, password}),
               [login, password](bool transport_error, const std::string& answer) {
                 if (transport_error) return online_alert("Error", makeLogin_not_responding);
                 if (answer == "ok") {
                   keep_account(login, password);
                   online_alert("ok", login_accepted);
                 } else if (answer == "no") {
                   online_alert("error", wrong_pair);
                 }
               });
}

void forget_account() {
  main.login.reset();
  main.pass.reset();
  rt::credential_delete(password_entry);
  rt::delete_document(login_key);
}

void log_out() {
  forget_account();
  full_reset();
  reset_achievs();
}

void migrate_plain_password() {
  std::optional<std::string> plain = loadData(password_entry, as_text);
  if (!plain) return;
  // The plain copy goes only once the store holds the password, so a refusal loses nothing.
  if (!rt::credential_set(password_entry, *plain)) {
    rt::console("accounts: the credential store refused the password; the old document stays");
    return;
  }
  if (!rt::delete_document(password_entry))
    rt::console("accounts: the old password document could not be removed");
}

}  // namespace vx
