// The server's parts on their own: body decoding, the text and number rules, and the rules
// that depend on time (throttles, chat posts), driven by a clock the test sets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "accounts.h"
#include "form.h"
#include "handlers.h"
#include "http_request.h"
#include "records.h"
#include "storage.h"
#include "text.h"
#include "throttle.h"

namespace vx::server {
namespace {

TEST(Form, DecodesAsTheGameEncodes) {
  // %2B must come out as a plus and a bare + as a space; the && in the middle holds an empty pair,
  // which is skipped.
  auto f = parse_form("login=a%2Bb&pass=x+y%3D%26z&empty=&&message=%D0%96");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->at("login"), "a+b");
  EXPECT_EQ(f->at("pass"), "x y=&z");
  EXPECT_EQ(f->get("empty"), std::optional<std::string_view>(""));
  EXPECT_EQ(f->at("message"), "Ж");
  EXPECT_FALSE(f->has("absent"));
  // Refused are cut-off or non-hex escapes, a repeated name, and a pair without "=", even as the
  // last one.
  for (const char* bad : {"a=%", "a=%4", "a=%G1", "a=1&a=2", "novalue", "a=1&b"}) {
    EXPECT_FALSE(parse_form(bad)) << bad;
  }
}

std::string numbered_fields(std::size_t n) {
  std::string body;
  // Two fields give "f0=&f1=&". The names differ, so no repeat is refused, and the closing & must
  // not count as one more field.
  for (std::size_t i = 0; i < n; ++i) body += "f" + std::to_string(i) + "=&";
  return body;
}

TEST(Form, RefusesMoreFieldsThanAnyEndpointTakes) {
  EXPECT_TRUE(parse_form(numbered_fields(form_max_fields)));
  EXPECT_FALSE(parse_form(numbered_fields(form_max_fields + 1)));
  EXPECT_FALSE(parse_form("a=1&b=2&c=3&d=4&b=5")) << "a repeat far from its first";
  EXPECT_TRUE(parse_form("a=1&&&&&&b=2")) << "empty pairs are no fields";
}

// A body of many tiny fields must cost no more than one field of the same size: the decoder
// once compared every field with every one before it.
TEST(Form, ManyFieldsCostNoMoreThanOneBigOne) {
  // 125000 fields make 1013890 bytes. The single field below has the same length, its 4 bytes of
  // "pad=" included, so only the number of fields differs.
  const std::string flood = numbered_fields(125000);
  const std::string one = "pad=" + std::string(flood.size() - 4, 'x');
  auto fastest_ms = [](const std::string& body) {
    // The best of three runs drops those slowed by other work on the machine.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      auto form = parse_form(body);
      best = std::min(best, std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - t0).count());
    }
    return best;
  };
  double one_ms = fastest_ms(one), flood_ms = fastest_ms(flood);
  // The fixed 0.05 ms keeps the ratio from failing when both times are close to zero.
  EXPECT_LT(flood_ms, 2 * one_ms + 0.05) << flood_ms << " ms against " << one_ms << " ms";
  EXPECT_FALSE(parse_form(flood));
}

TEST(HttpRequest, ReadsWhatClientsSend) {
  const std::string post =
      "POST /vexilon/try_login.php HTTP/1.1\r\nHost: a\r\nContent-Type: x\r\n"
      "Content-Length: 5\r\nX-Forwarded-For: 10.0.0.1\r\nX-Forwarded-For: 10.0.0.2\r\n\r\nlogin";
  // A second request follows in the same buffer; the parser must stop after the 5 body bytes that
  // Content-Length announces.
  const std::string received = post + "GET /next";
  HttpParse p = parse_http_request(received, 16384, 100);
  ASSERT_EQ(p.state, HttpParse::State::Done);
  EXPECT_EQ(p.used, post.size()) << "what follows is the next request's";
  EXPECT_EQ(p.request.method, "POST");
  EXPECT_EQ(p.request.target, "/vexilon/try_login.php");
  EXPECT_EQ(p.request.body, "login");
  // Of two X-Forwarded-For lines the last one counts.
  EXPECT_EQ(p.request.forwarded_for, "10.0.0.2");
  EXPECT_EQ(header_value(p.request.headers, "content-type"), "x");
  EXPECT_TRUE(p.request.keep_alive);

  // The longest cut drops 9 bytes, the 5 of "login" and the 4 of the line ends before it, so even
  // there the header has no end yet.
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}, post.size() - 9}) {
    EXPECT_EQ(parse_http_request(post.substr(0, cut), 16384, 100).state,
              HttpParse::State::NeedHeader) << cut;
  }
  // Here the header is whole and 2 of the 5 body bytes are absent; wanted is the length of the
  // entire request, not of the remainder.
  HttpParse partial = parse_http_request(post.substr(0, post.size() - 2), 16384, 100);
  EXPECT_EQ(partial.state, HttpParse::State::NeedBody);
  EXPECT_EQ(partial.wanted, post.size());

  struct Case {
    std::string head;
    bool keep_alive, expect_continue;
  };
  // close wins over keep-alive in one list, and HTTP/1.0 closes unless asked to stay open. The
  // last case has a body still to come, so its flags must be filled in as soon as the header is
  // read.
  for (const Case& c : std::initializer_list<Case>{
           {"GET / HTTP/1.1\r\nConnection: keep-alive, close\r\n", false, false},
           {"GET / HTTP/1.0\r\n", false, false},
           {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n", true, false},
           {"POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 1\r\n", true, true}}) {
    HttpParse r = parse_http_request(c.head + "\r\n", 16384, 100);
    EXPECT_EQ(r.request.keep_alive, c.keep_alive) << c.head;
    EXPECT_EQ(r.request.expect_continue, c.expect_continue) << c.head;
  }
}

TEST(HttpRequest, RefusesWhatCouldBeReadTwoWays) {
  struct Case {
    std::string head;
    unsigned status;
  };
  const std::string big(20000, 'a');
  // The limits passed below are 16384 bytes of header and 100 of body, so 101 is one too many. The
  // 23-digit length does not fit 64 bits, yet it must be answered as too large (413), not as
  // malformed (400).
  for (const Case& c : std::initializer_list<Case>{
           {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", 411},
           {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n", 400},
           {"POST / HTTP/1.1\r\nContent-Length: -1\r\n", 400},
           {"POST / HTTP/1.1\r\nContent-Length: 1x\r\n", 400},
           {"POST / HTTP/1.1\r\nContent-Length: 101\r\n", 413},
           {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n", 413},
           {"GET / HTTP/1.1\r\n folded: line\r\n", 400},
           {"GET / HTTP/1.1\r\nBad Name: x\r\n", 400},
           {"GET / HTTP/1.1\r\nNo-Colon\r\n", 400},
           {"GET / HTTP/1.1\r\nX: a\x01b\r\n", 400},
           {"GET /a b HTTP/1.1\r\n", 400},
           {"GET / HTTP/2.0\r\n", 505},
           {"GET / FTP/1.1\r\n", 400},
           {"POST / HTTP/1.1\r\nExpect: something\r\n", 417},
           {"GET / HTTP/1.1\r\nX: " + big + "\r\n", 431}}) {
    // Each head ends its own last line, so this one line end adds the blank line that closes the
    // header.
    HttpParse p = parse_http_request(c.head + "\r\n", 16384, 100);
    EXPECT_EQ(p.state, HttpParse::State::Refused) << c.head.substr(0, 50);
    EXPECT_EQ(p.status, c.status) << c.head.substr(0, 50);
  }
  // 20000 bytes without a blank line are past the header limit, so the answer is a refusal and not
  // a wait for more.
  EXPECT_EQ(parse_http_request(big, 16384, 100).status, 431u) << "no end of header in sight";
}

// A header trickling in byte by byte is searched once, not once per byte (here one full of
// CRs, each a false start of the blank line that ends a header).
TEST(HttpRequest, ATrickledHeaderIsReadInLinearTime) {
  std::string head = "GET / HTTP/1.1\r\nX: ";
  // The head comes to 19 + 16000 + 4 = 16023 bytes, under the limit of 16384, so the refusal
  // expected below is 400 and not 431.
  for (int i = 0; i < 8000; ++i) head += "a\r";
  head += "\r\n\r\n";
  auto t0 = std::chrono::steady_clock::now();
  std::size_t searched = 0;
  HttpParse p;
  for (std::size_t n = 1; n <= head.size(); ++n) {
    // searched tells the parser how many bytes the call before has already looked through, so it
    // need not start again from the first.
    p = parse_http_request(std::string_view(head).substr(0, n), 16384, 100, searched);
    searched = n;
  }
  double trickled = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(p.status, 400u) << "a CR inside a value";
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) p = parse_http_request(head, 16384, 100);
  double whole = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // whole is the time of 20 reads, so the bound is about 1000 reads plus 1 ms. Searching every
  // prefix from its start would add up to about 8000 full searches.
  EXPECT_LT(trickled, 50 * whole + 1) << trickled << " ms against " << whole / 20 << " ms a read";
}

TEST(Text, NumbersInTheGamesForm) {
  struct Case {
    double v;
    const char* text;
  };
  // Numbers keep 14 significant digits, so 123456789012345678 is rounded to 1.2345678901235e+17
  // and a third ends after 14 threes.
  for (const Case& c : std::initializer_list<Case>{{5, "5"}, {2.5, "2.5"}, {1e20, "1e+20"},
                                                   {123456789012345678.0, "1.2345678901235e+17"},
                                                   {0.0001, "0.0001"}, {1.0 / 3, "0.33333333333333"}}) {
    EXPECT_EQ(format_number(c.v), c.text);
  }
  EXPECT_EQ(parse_number("12"), 12.0);
  EXPECT_EQ(parse_number("-2.5e1"), -25.0);
  // Negative zero loses its sign on the way out.
  EXPECT_EQ(format_number(*parse_number("-0")), "0");
  // The whole text must be one finite decimal number: spaces around it, a leading plus, hex and a
  // value past the double range are all refused.
  for (const char* bad : {"", " 1", "1 ", "+1", "1,5", "nan", "inf", "1e999", "0x10", "12abc"}) {
    EXPECT_FALSE(parse_number(bad)) << bad;
  }
  EXPECT_EQ(parse_whole("12"), 12.0);
  // 1e16 lies above 2^53, where a double no longer holds every whole number.
  for (const char* bad : {"12.7", "-1", "1e16"}) EXPECT_FALSE(parse_whole(bad)) << bad;
}

TEST(Text, Utf8PrefixNeverSplitsACharacter) {
  EXPECT_EQ(utf8_prefix("abc", 10), "abc");
  // The limit counts bytes. With 2, only the first half of Ж would fit, so the prefix ends before
  // it; with 3 it fits whole.
  EXPECT_EQ(utf8_prefix("aЖb", 2), "a");  // Ж is two bytes
  EXPECT_EQ(utf8_prefix("aЖb", 3), "aЖ");
  // An invalid byte ends the prefix even though the limit is not reached.
  EXPECT_EQ(utf8_prefix("ok\xFFtail", 10), "ok");
  EXPECT_FALSE(valid_utf8("\xC0\xAF"));      // overlong "/"
  EXPECT_FALSE(valid_utf8("\xED\xA0\x80"));  // a surrogate
  // The length is given because a plain C string would end at the NUL, and the NUL is what must be
  // refused.
  EXPECT_FALSE(valid_utf8(std::string_view("a\0b", 3)));
  EXPECT_TRUE(valid_utf8("Ж€𝄞"));
}

TEST(Text, JsonDepthIsLimitedBeforeParsing) {
  // nested(2) is "[[]]"; the depth limit itself must pass and one level more must not.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse_json(nested(json_max_depth)));
  EXPECT_FALSE(parse_json(nested(json_max_depth + 1)));
  EXPECT_FALSE(parse_json(nested(100000)));
  EXPECT_TRUE(is_json_object(R"({"a":[1,{"b":2}]})"));
  EXPECT_FALSE(is_json_object("[{}]"));
  EXPECT_FALSE(is_json_object(R"({"a":1} trailing)"));
}

// The quick check must agree with the full parser on what is JSON (within the depth limit).
TEST(Text, JsonCheckAgreesWithTheFullParser) {
  // The two ends of the number range differ: 1e-400 shrinks to zero and is accepted, while 1e400
  // has no finite double and is refused.
  const char* cases[] = {
      "{}", "[]", " { \"a\" : [ 1 , -0.5e+3 , true , false , null ] } ", "\"text\"", "0", "-0",
      "12.50", "1E9", R"({"a":{"b":{"c":[]}}})", R"(["\u00e9\n\t\"\\\/"])",
      R"(["\ud83d\ude00"])", "[\"Жё€\"]", "1e-400", "123456789012345678901234567890",
      // and what is not
      "", " ", "{", "}", "[1,]", "[,1]", "{\"a\"}", "{\"a\":}", "{1:2}", "{\"a\":1,}", "[1 2]",
      "01", "1.", ".5", "-", "1e", "+1", "NaN", "tru", "nulll", "[\"\x01\"]", "\"unclosed",
      R"(["\x"])", R"(["\u12"])", R"(["\ud83d"])", R"(["\ude00"])", R"(["\ud83dx"])",
      "[\"\xC3\x28\"]", "[\"\xED\xA0\x80\"]", "{} {}", "[1]]", "[[1]", "{\"a\":1]", "1e400", "-1e400"};
  for (std::string c : cases) {
    // Inside an object, so the quick check alone decides (is_json_object parses nothing).
    std::string wrapped = "{\"v\":" + c + "}";
    EXPECT_EQ(is_json_object(wrapped), nlohmann::json::accept(wrapped)) << c;
    // The bare text is checked too, since wrapping can change the verdict: "1}" style leftovers
    // count only against the text as a whole.
    EXPECT_EQ(parse_json(c).has_value(), nlohmann::json::accept(c)) << c;
  }
}

// JSON the game would read otherwise than it was sent: a number beyond the double range
// (infinite), a key given twice (the last one wins).
TEST(Records, RefuseWhatTheGameWouldMisread) {
  const char* misread[] = {
      R"({"energyNumber":1e400})", R"({"a":{"b":[-1e400]}})", R"({"stars":1,"stars":2})",
      R"({"a":1,"\u0061":2})", R"({"x":{"k":1,"j":0,"k":2}})", R"({"\ud83d\ude00":1,"😀":2})",
      R"({"l":[{"a":1,"a":1}]})"};
  for (const char* c : misread) {
    EXPECT_FALSE(valid_save_record(c)) << c;
    EXPECT_FALSE(valid_gift_record(c)) << c;
  }
  // A name may come back in another object, and a" , a and A are three different names. A number
  // too small for a double becomes zero, which is no misreading.
  const char* kept[] = {R"({"a":1e308,"b":-1e-400,"c":123456789012345678901234567890})",
                        R"({"x":{"a":1},"y":{"a":1},"a":{"a":1}})", R"({"a\"":1,"a":2,"A":3})"};
  for (const char* c : kept) EXPECT_TRUE(valid_save_record(c)) << c;

  EXPECT_FALSE(parse_clan_goods(R"({"clanGoodLongTap":1,"clanGoodLongTap":9})"));
  EXPECT_EQ(parse_clan_goods(R"({"clanGoodLongTap":2,"other":"x"})"),
            (ClanGoodsLevels{std::nullopt, std::nullopt, 2}));
  EXPECT_FALSE(parse_game_cycles("[1500000001,1e400]"));
  // The text "1" counts as a number, the second 3 is dropped and the result is sorted.
  EXPECT_EQ(parse_game_cycles(R"([3,"1",3,2])"), (std::vector<double>{1, 2, 3}));
}

// Time stands still until a test changes now, and both clocks read the same value, so one step
// moves wall and steady time together.
class FakeClock : public Clock {
 public:
  std::int64_t wall_ms() const override { return now; }
  std::int64_t steady_ms() const override { return now; }
  std::int64_t now = 1'700'000'000'000;
};

// A real SQLite file with the schema and one account, for the rules that read the database.
class WithDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name into it.
    char dir[] = "/tmp/vx-server-unit-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    dir_ = dir;
    db_ = open_db("sqlite:" + dir_ + "/unit.db");
    migrate(*db_);
    ASSERT_EQ(accounts_.register_account(*db_, "pilot", "secret"), "ok");
  }
  void TearDown() override {
    // Closes the database before its folder is removed.
    db_.reset();
    std::filesystem::remove_all(dir_);
  }

  FakeClock clock_;
  // Must stay below clock_, which has to exist when it is passed in. The tests expect "427" to be
  // the password that goes with the login Guest.
  Accounts accounts_{clock_, "427"};
  std::string dir_;
  std::unique_ptr<Db> db_;
};

TEST_F(WithDatabase, RememberedPairExpires) {
  using C = Accounts::Check;
  EXPECT_EQ(accounts_.quick_check("pilot", "secret", false), C::Verified) << "after register";
  // The remembered pair can only confirm; another password leads to the slow check and not to a
  // refusal.
  EXPECT_EQ(accounts_.quick_check("pilot", "other", false), C::NeedsHash);
  // At exactly remember_ms the pair has already expired. The verify below does the full check and
  // remembers the pair anew.
  clock_.now += Accounts::remember_ms;
  EXPECT_EQ(accounts_.quick_check("pilot", "secret", false), C::NeedsHash);
  EXPECT_TRUE(accounts_.verify(*db_, "pilot", "secret", "192.0.2.1"));
  EXPECT_EQ(accounts_.quick_check("pilot", "secret", false), C::Verified);
  // Guest passes only with the right password and where the last argument allows guests.
  EXPECT_EQ(accounts_.quick_check("Guest", "427", true), C::Guest);
  EXPECT_EQ(accounts_.quick_check("Guest", "427", false), C::Refused);
  EXPECT_EQ(accounts_.quick_check("Guest", "428", true), C::Refused);
  EXPECT_EQ(accounts_.quick_check("bad name", "x", true), C::Refused);
}

TEST(Throttle, DelaysGrowFromTheFreeFailuresToTheCap) {
  // Three failures are free, the first delay is 1000 ms and the cap 60000 ms.
  const ThrottleRule rule{3, 1000, 60000};
  struct Case {
    std::int64_t failures, next;
  };
  // From the third failure the delay doubles: 8 failures give 1000 * 2^5 = 32000, and 9 would give
  // 64000, which the cap cuts to 60000. Doubling on to 200 failures would overflow 64 bits, so the
  // cap has to hold there too.
  for (const Case& c : std::initializer_list<Case>{
           {0, 0}, {2, 0}, {3, 1000}, {4, 2000}, {8, 32000}, {9, 60000}, {200, 60000}}) {
    EXPECT_EQ(next_guess_ms(rule, c.failures, 0), c.next) << c.failures << " failures";
  }
}

// An attacker who never pauses, one attempt a second for a day: how many were checked.
template <class Allowed, class Failed>
int checked_in_a_day(FakeClock& clock, Allowed allowed, Failed failed) {
  int checked = 0;
  for (int s = 0; s < 24 * 3600; ++s, clock.now += 1000) {
    // Up to three tries fall in the same second, and allowed is asked before each, so a failure
    // just counted can already block the next. The clock ends a day later than it began.
    for (int burst = 0; burst < 3 && allowed(); ++burst) {
      ++checked;
      failed();
    }
  }
  return checked;
}

TEST_F(WithDatabase, PasswordGuessesAreSlowedToAboutAHundredADay) {
  // One login from one client: 5 free, then 1 s, 2 s, ... 512 s, then one per 15 minutes.
  int one_login = checked_in_a_day(
      clock_, [&] { return password_guess_allowed(*db_, "192.0.2.1", "pilot", clock_.now); },
      [&] { password_guess_failed(*db_, "192.0.2.1", "pilot", clock_.now); });
  EXPECT_GE(one_login, 100);
  // The bound is 5 + 10 + 96 + 1 = 112: the free tries, ten growing delays, four tries an hour and
  // one for rounding. The lower bound above catches a throttle that is too strict.
  EXPECT_LE(one_login, 5 + 10 + 24 * 4 + 1);
  // A spray over new logins from one client: 20 free, then the same growth.
  int n = 0;
  int spray = checked_in_a_day(
      clock_, [&] { return password_guess_allowed(*db_, "192.0.2.2", "u" + std::to_string(n), clock_.now); },
      [&] { password_guess_failed(*db_, "192.0.2.2", "u" + std::to_string(n++), clock_.now); });
  EXPECT_GE(spray, 100);
  EXPECT_LE(spray, 20 + 10 + 24 * 4 + 1);
}

TEST_F(WithDatabase, ThrottledPasswordsAreNotCheckedAndTheOwnerIsNot) {
  // These use up the five free failures, so the next try has to wait 1000 ms, even with the right
  // password.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(accounts_.verify(*db_, "pilot", "guess", "192.0.2.9"));
  EXPECT_FALSE(accounts_.verify(*db_, "pilot", "secret", "192.0.2.9")) << "too early: unchecked";
  EXPECT_TRUE(accounts_.verify(*db_, "pilot", "secret", "198.51.100.4")) << "the owner elsewhere";
  // 999 ms is one short of the first delay. The refused try after it must not start the wait
  // again, as the next millisecond is enough.
  clock_.now += 999;
  EXPECT_FALSE(accounts_.verify(*db_, "pilot", "secret", "192.0.2.9"));
  clock_.now += 1;
  EXPECT_TRUE(accounts_.verify(*db_, "pilot", "secret", "192.0.2.9")) << "after the first delay";
  EXPECT_FALSE(accounts_.verify(*db_, "pilot", "guess", "192.0.2.9"))
      << "the right password cleared the pair's count";
  // One failure after the reset is within the free ones, so there is no wait.
  EXPECT_TRUE(accounts_.verify(*db_, "pilot", "secret", "192.0.2.9"));
  // Counts are forgotten an hour after the last failure.
  for (int i = 0; i < 30; ++i) password_guess_failed(*db_, "192.0.2.10", "x", clock_.now);
  // The 30 failures were under the login x, yet pilot is blocked as well, because the client's
  // count covers all logins.
  EXPECT_FALSE(password_guess_allowed(*db_, "192.0.2.10", "pilot", clock_.now));
  clock_.now += guesses_forgotten_after_ms;
  // A count exactly as old as the limit is already removed.
  forget_old_guesses(*db_, clock_.now);
  EXPECT_TRUE(db_->query("SELECT 1 FROM guesses WHERE key LIKE '%192.0.2.10%'").empty());
  EXPECT_TRUE(password_guess_allowed(*db_, "192.0.2.10", "pilot", clock_.now));
}

TEST_F(WithDatabase, PromoCodeGuessesAreThrottledPerClient) {
  db_->exec("INSERT INTO promo_codes (code, uses_left, gift) VALUES ('REAL', 5, '{}')");
  auto redeem = [&](const char* code, const char* client) {
    Form form;
    form.fields = {{"code", code}};
    return handle_promo_code(*db_, Request{form, "", false, clock_.now, &accounts_, client});
  };
  // The clock does not move, so the tries after the free ones are refused unchecked.
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(redeem(("W" + std::to_string(i)).c_str(), "192.0.2.5"), "no");
  EXPECT_EQ(redeem("REAL", "192.0.2.5"), "no") << "the guesser waits";
  EXPECT_EQ(redeem("REAL", "198.51.100.5"), "{}") << "others do not";
  // The first delay is enough after 2000 tries, which shows that refused ones do not make the wait
  // longer.
  clock_.now += code_guesses.first_delay_ms;
  EXPECT_EQ(redeem("REAL", "192.0.2.5"), "{}");
  // Two successful redeems took the uses from 5 to 3.
  EXPECT_EQ(db_->query("SELECT uses_left FROM promo_codes")[0].integer(0), 3)
      << "throttled tries took no use";
  int checked = checked_in_a_day(
      clock_, [&] { return code_guess_allowed(*db_, "192.0.2.6", clock_.now); },
      [&] { code_guess_failed(*db_, "192.0.2.6", clock_.now); });
  EXPECT_GE(checked, 100);
  EXPECT_LE(checked, 5 + 10 + 24 * 4 + 1);
}

TEST_F(WithDatabase, OwnRaisesFollowTheIntervalSet) {
  auto write = [&](const char* value) {
    Form form;
    form.fields = {{"darkenergy", value}};
    return handle_save_dark_energy(
        *db_, Request{form, "pilot", false, clock_.now, &accounts_, "", 60000});
  };
  EXPECT_EQ(write("1"), "ok");
  clock_.now += 59999;
  EXPECT_EQ(write("2"), "no");
  EXPECT_EQ(write("1"), "ok") << "no raise: the same balance";
  clock_.now += 1;
  // Neither the refused raise nor the unchanged balance restarted the interval, which still runs
  // from the first write.
  EXPECT_EQ(write("2"), "ok");
}

TEST_F(WithDatabase, OneChatPostEveryTwoSeconds) {
  auto post = [&](const char* message) {
    Form form;
    form.fields = {{"message", message}};
    return handle_chat_post(*db_, Request{form, "pilot", false, clock_.wall_ms(), &accounts_, ""});
  };
  EXPECT_EQ(post("first"), "ok");
  clock_.now += 1999;
  EXPECT_EQ(post("too soon"), "no");
  // This makes 2000 ms since the first post; the refused one in between did not restart the wait.
  clock_.now += 1;
  EXPECT_EQ(post("second"), "ok");
  Form none;
  std::string chat = handle_chat_read(*db_, Request{none, "", true, clock_.wall_ms(), nullptr, ""});
  // The newest post comes first, and the refused one was not stored.
  EXPECT_EQ(chat, "pilot: second\npilot: first");
}

}  // namespace
}  // namespace vx::server
