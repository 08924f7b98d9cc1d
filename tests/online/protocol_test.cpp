// The common request and the answer forms: what goes on the wire, and how words, numbers, JSON
// and the clan record are read from whatever comes back.
#include <map>
#include <set>

#include "online_support.h"

namespace vx::test {
namespace {

using ProtocolTest = OnlineTest;

// Checks the wire form of one request by having a scripted peer record what arrives. The callback
// ignores the answer, since only the bytes sent matter here.
TEST_F(ProtocolTest, RequestIsAPostWithTheGameHeadersAndFieldsInOrder) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) { return "ok"; });
  use_port(peer.port());
  start_online_game();
  // The values carry the characters that would split or alter a form body if sent raw: "&", "=",
  // "+", "%" and a blank, plus text outside ASCII.
  send_request("/vexilon/try_save_slogan.php",
               {{"login", "Ann"}, {"pass", "a+b=c&d%e f"}, {"slogan", "Вперёд!"}},
               [](bool, const std::string&) {});
  // Sending does not wait for the answer, so the peer's list may be read only after this.
  deliver();

  ASSERT_EQ(peer.requests().size(), 1u);
  ScriptedPeer::Request r = peer.requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/vexilon/try_save_slogan.php");
  // A blank becomes "+", so a real "+" has to become %2B. Each Cyrillic letter is two escaped
  // UTF-8 bytes, such as %D0%92 for the first.
  EXPECT_EQ(r.body, "login=Ann&pass=a%2Bb%3Dc%26d%25e+f&slogan=%D0%92%D0%BF%D0%B5%D1%80%D1%91%D0%B4%21");
  // The game's two headers, and Host and Content-Length, which belong to HTTP itself; nothing
  // that the HTTP library would add of its own.
  std::map<std::string, std::string> headers(r.headers.begin(), r.headers.end());
  // The map above folds repeated names into one, so the raw list is counted as well.
  EXPECT_EQ(r.headers.size(), 4u) << "a header was sent twice, or one more";
  std::map<std::string, std::string> expected = {
      {"Host", "127.0.0.1:" + std::to_string(peer.port())},
      {"Content-Type", "application/x-www-form-urlencoded"},
      {"Accept-Language", "en-US"},
      {"Content-Length", std::to_string(r.body.size())}};
  EXPECT_EQ(headers, expected);
}

TEST_F(ProtocolTest, NumbersTravelInTheFourteenDigitForm) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) { return "ok"; });
  use_port(peer.port());
  start_online_game();
  // The last case has more digits than the form keeps: 123456789012345678 is rounded to the 14
  // digits of 1.2345678901235e+17.
  const std::pair<double, std::string> cases[] = {
      {5, "5"}, {2.5, "2.5"}, {0, "0"}, {1e20, "1e+20"}, {123456789012345678.0, "1.2345678901235e+17"}};
  for (const auto& [value, text] : cases) saveDarkEnergy("Ann", "pw", value);
  deliver();

  // The writes are in flight together, so their bodies are looked up in a set, whatever order they
  // arrived in.
  std::set<std::string> bodies;
  for (const auto& r : peer.requests()) bodies.insert(r.body);
  // The expected text is encoded too, because the exponent's plus sign travels escaped: 1e+20 is
  // sent as 1e%2B20.
  for (const auto& [value, text] : cases)
    EXPECT_TRUE(bodies.count("login=Ann&pass=pw&darkenergy=" + rt::form_encode(text))) << text;
  EXPECT_TRUE(take_alerts().empty()) << "an \"ok\" of a balance write is silent";
}

// Words are whole answers, case and blanks included: a register answers with an alert only on
// the exact "ok" or "no".
TEST_F(ProtocolTest, OnlyTheExactWordMatches) {
  const std::pair<std::string, bool> cases[] = {
      {"ok", true}, {"no", true}, {"ok\n", false}, {" ok", false}, {"OK", false},
      {"ok ", false}, {"no\r\n", false}, {"", false}, {"okay", false}};
  start_online_game();
  for (const auto& [answer, matches] : cases) {
    // Each answer gets a peer of its own on a new port, so the game has to be pointed at it again
    // every round.
    ScriptedPeer peer([answer](const ScriptedPeer::Request&) { return answer; });
    use_port(peer.port());
    makeRegister("Ann", "pw");
    deliver();
    // Taking the alerts also closes them, so each round counts only its own.
    EXPECT_EQ(take_alerts().size(), matches ? 1u : 0u) << "answer \"" << answer << "\"";
  }
}

TEST(AnswerForms, NumbersAreFiniteDecimalsOnly) {
  // Blanks around a number are accepted, but trailing letters, hexadecimal and values too large
  // for a double are not. The last text is given its length of 2, as the zero byte would otherwise
  // end it after "5".
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"5", 5},           {"2.25", 2.25},       {"-3", -3},          {" 7\n", 7},
      {"1e+20", 1e20},    {"1e400", std::nullopt}, {"-1e400", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt},
      {"5abc", std::nullopt}, {"", std::nullopt}, {"no", std::nullopt},
      {std::string("5\0", 2), std::nullopt}};
  for (const auto& [text, number] : cases) EXPECT_EQ(answer_number(text), number) << text;
}

TEST(AnswerForms, JsonDecodesOrGivesNoDocument) {
  // Nesting is accepted up to 64 levels and refused from 65.
  std::string deep_ok = std::string(64, '[') + std::string(64, ']');
  std::string too_deep = std::string(65, '[') + std::string(65, ']');
  std::string ten_mb_deep(10 * 1024 * 1024, '[');
  // Brackets inside a string are not nesting, and the escaped quote after them must not be taken
  // for the string's end: 200 of them still decode.
  std::string brackets_in_text = "[\"" + std::string(200, '[') + "\\\"\"]";
  std::string ten_mb_object = "{\"a\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}";
  struct Case {
    std::string text;
    bool decodes;
  };
  // Size alone is no ground for refusal, and a bare 5 is a document. Overflowing numbers, invalid
  // UTF-8, a zero byte and unclosed text are refused.
  const Case cases[] = {
      {"{\"a\":1}", true},        {"[1,\"2\"]", true},       {"5", true},
      {deep_ok, true},            {brackets_in_text, true},  {ten_mb_object, true},
      {too_deep, false},          {ten_mb_deep, false},      {"{\"a\":1e400}", false},
      {"{\"a\":\"\xff\xfe\"}", false}, {std::string("{\0}", 3), false},
      {"{\"a\":1", false},        {"ok", false},             {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(answer_json(c.text).has_value(), c.decodes) << c.text.substr(0, 40);
}

TEST(AnswerForms, JsonValuesReadAsNumbers) {
  // A string is read by its content, so "2.500000" gives 2.5, while true, null, arrays and objects
  // give no number.
  const std::pair<Json, std::optional<double>> cases[] = {
      {5, 5},          {2.5, 2.5},       {"2.500000", 2.5},  {"1234567890", 1234567890},
      {"-3", -3},      {"abc", std::nullopt}, {"1e400", std::nullopt}, {true, std::nullopt},
      {nullptr, std::nullopt}, {Json::array({1}), std::nullopt}, {Json::object(), std::nullopt}};
  for (const auto& [value, number] : cases) EXPECT_EQ(json_number(value), number) << value.dump();
}

TEST(AnswerForms, ClanRecordSplitsAtItsMarkers) {
  // A value runs up to the next marker: the blank before a marker belongs to it, an "=" inside it
  // splits nothing, and "5VAR_LID" needs no separator.
  std::optional<ClanRecord> r =
      parse_clan_record("VAR_NAME=Star Wolves VAR_SLOGAN=Onward=up VAR_TAX=5VAR_LID=Ann42");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "Star Wolves ");
  EXPECT_EQ(r->slogan, "Onward=up ");
  EXPECT_EQ(r->tax, 5);
  EXPECT_EQ(r->leader, "Ann42");

  // Empty values still make a record, and an unreadable tax such as "x" leaves only the tax unset.
  std::optional<ClanRecord> empty = parse_clan_record("VAR_NAME=VAR_SLOGAN=VAR_TAX=xVAR_LID=");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->name, "");
  EXPECT_EQ(empty->tax, std::nullopt);

  // A missing marker, or two markers in the wrong order, spoils the whole record.
  for (const char* bad : {"no", "VAR_NAME=aVAR_SLOGAN=bVAR_TAX=1", "VAR_SLOGAN=bVAR_NAME=aVAR_TAX=1VAR_LID=c",
                          "VAR_NAME=aVAR_TAX=1VAR_SLOGAN=bVAR_LID=c", ""})
    EXPECT_FALSE(parse_clan_record(bad)) << bad;
}

}  // namespace
}  // namespace vx::test
