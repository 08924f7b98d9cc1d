// The settings buttons, the music player, the audio gates and the social page.
#include "screen_support.h"

namespace vx {
namespace {

using test::advance;
using test::ScreenTest;

// Taps the settings buttons of a started game and follows each tap to the flag in main, the stored
// document, the button's colour and the recorded sounds. Music tracks and explosions share one
// gate on the simulated clock, so the tests advance time by exact amounts to fall inside or
// outside its 300 ms. Reading the recorded sounds also empties them, which is why some tests read
// them just to drop what start-up played.
class Settings : public ScreenTest {
 protected:
  // Start-up may pick any of the three tracks, so the tests ask for membership and not for one
  // name.
  static bool is_music(const std::string& path) {
    return path == "sounds/music1.mp3" || path == "sounds/music2.mp3" || path == "sounds/music3.mp3";
  }
  static bool white(const rt::Obj& obj) { return obj->fill.r == 1 && obj->fill.g == 1 && obj->fill.b == 1; }
  static bool red(const rt::Obj& obj) { return obj->fill.r == 1 && obj->fill.g == 0 && obj->fill.b == 0; }
  // Looks at the stage's direct children and compares the whole text, trailing spaces included; a
  // caption inside a group is not found.
  static bool text_on_stage(const std::string& text) {
    for (const rt::Obj& obj : rt::stage()->children())
      if (obj->kind() == rt::Kind::text && obj->text() == text) return true;
    return false;
  }
};

TEST_F(Settings, MusicOffStopsWhatPlaysAndMusicOnStartsATrackAtOnce) {
  start_game();
  advance(100);
  std::vector<std::string> started = sounds();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(is_music(started[0])) << started[0];
  ASSERT_TRUE(white(buttonBye3));

  tap(buttonBye3);
  EXPECT_FALSE(main.musicOn);
  EXPECT_EQ(doc("musicOn"), "0");
  EXPECT_TRUE(red(buttonBye3));
  advance(music_ms + 1000);  // the stopped track never ends, so nothing follows it
  EXPECT_TRUE(sounds().empty());

  tap(buttonBye3);
  EXPECT_TRUE(main.musicOn);
  EXPECT_EQ(doc("musicOn"), "1");
  EXPECT_TRUE(white(buttonBye3));
  started = sounds();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(is_music(started[0]));
  // The new track lasts 60000 ms, so 100 ms more reaches its end once and exactly one follower is
  // expected.
  advance(music_ms + 100);  // and at its end another track follows
  started = sounds();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(is_music(started[0]));
}

TEST_F(Settings, MusicStoredOffStaysSilentAtStartUp) {
  put("musicOn", "0");
  start_game();
  advance(100);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(red(buttonBye3));
}

TEST_F(Settings, AGatePassesOneStartPerThreeTenthsOfASecond) {
  start_and_settle();
  EXPECT_TRUE(pass_gate(AudioGate::music));
  EXPECT_TRUE(pass_gate(AudioGate::effects));  // the gates are independent
  advance(200);
  EXPECT_FALSE(pass_gate(AudioGate::music));
  // This is 310 ms after the start that passed but just 110 ms after the refused one, so a refusal
  // must not restart the wait.
  advance(110);
  EXPECT_TRUE(pass_gate(AudioGate::music));
  // A clock that reads earlier than the last start passed restarts the gate from now.
  double now = rt::now_ms();
  rt::set_loop_time_ms(now - 5000);
  // Here the refused call does move the mark to the present. Otherwise the gate would stay shut
  // until the clock had caught up the 5000 ms and the interval as well.
  EXPECT_FALSE(pass_gate(AudioGate::music));
  rt::set_loop_time_ms(now - 5000 + 310);
  EXPECT_TRUE(pass_gate(AudioGate::music));
}

TEST_F(Settings, TwoExplosionsWithinAThirdOfASecondSoundOnce) {
  start_and_settle();
  play_sound_through(AudioGate::music, main.sounds.blast[0]);
  advance(100);
  play_sound_through(AudioGate::music, main.sounds.blast[1]);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/blast1.wav"});
  // With sound off nothing plays and the gate is not used up.
  advance(400);
  // The gate is open again 400 ms later. If the muted blast[2] used it up, blast[3] at the same
  // moment would be dropped; the list shows it was not. Index 3 is the file blast4.
  main.soundOn = false;
  play_sound_through(AudioGate::music, main.sounds.blast[2]);
  main.soundOn = true;
  play_sound_through(AudioGate::music, main.sounds.blast[3]);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/blast4.wav"});
}

TEST_F(Settings, ATrackWhoseStartTheGateDropsEndsTheMusic) {
  struct Case {
    bool explosion_just_before_the_end;
    bool music_after;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    TearDown();
    SetUp();
    // One-second tracks replace the long ones before the start, so that a track ends within the
    // test.
    for (int i = 1; i <= 3; ++i) test::write_sound(asset("sounds/music" + std::to_string(i) + ".mp3"), 1000);
    start_game();
    advance(900);
    sounds();
    // About 100 ms of the track are left. The explosion takes the shared gate, so the follower's
    // start comes too early, is refused and is not tried again; the 5000 ms after it stay without
    // music.
    if (c.explosion_just_before_the_end) play_sound_through(AudioGate::music, main.sounds.blast[0]);
    advance(5000);
    bool music = false;
    // The explosion is in the same list, so only the music paths are counted.
    for (const std::string& s : sounds()) music |= is_music(s);
    EXPECT_EQ(music, c.music_after) << c.explosion_just_before_the_end;
  }
}

TEST_F(Settings, EachToggleFlipsItsSettingWritesItAndShowsItsState) {
  start_and_settle();
  struct Case {
    rt::Obj button;
    bool* setting;
    const char* key;
  };
  // The table copies the button handles as they are now, so it has to come after the start.
  const Case cases[] = {
      {buttonBye2, &main.soundOn, "soundOn"},
      {buttonBye3, &main.musicOn, "musicOn"},
      {buttonBye1, &main.lowgraphic, "lowgraphic"},
  };
  for (const Case& c : cases) {
    bool before = *c.setting;
    EXPECT_EQ(white(c.button), before) << c.key;
    EXPECT_EQ(red(c.button), !before) << c.key;
    EXPECT_DOUBLE_EQ(c.button->alpha, 0.75);
    // Two taps, first to the opposite and then back, work whether a setting begins on or off and
    // leave it as it was.
    for (bool expected : {!before, before}) {
      tap(c.button);
      EXPECT_EQ(*c.setting, expected) << c.key;
      EXPECT_EQ(doc(c.key), expected ? "1" : "0") << c.key;
      EXPECT_EQ(white(c.button), expected) << c.key;
    }
  }
}

TEST_F(Settings, BatteryEconomySaysWhatItDid) {
  start_and_settle();
  tap(buttonBye1);
  EXPECT_TRUE(text_on_stage("Battery economy\nenabled  "));
  tap(buttonBye1);
  EXPECT_TRUE(text_on_stage("Battery economy\ndisabled  "));
  advance(5100);
  EXPECT_FALSE(text_on_stage("Battery economy\ndisabled  "));
}

TEST_F(Settings, SoundOffSilencesTheShots) {
  start_and_settle();
  tap(buttonBye2);
  main_fire(1);
  EXPECT_TRUE(sounds().empty());
  // The pause is longer than a gate's 300 ms, so the second shot cannot be lost for following the
  // first too closely.
  advance(400);
  tap(buttonBye2);
  main_fire(1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/1.wav"});
}

TEST_F(Settings, TheSocialButtonAsksBeforeOpeningThePageOfTheLanguage) {
  struct Case {
    const char* locale;
    const char* image;
    const char* title;
    const char* message;
    std::vector<std::string> buttons;
    std::string page;
  };
  const Case cases[] = {
      {"en_US", "images/fb.png", "Realy?",
       "Would you like to visit the Vexilon Facebook page? Please support the game by telling your friends about it!",
       {"Go to facebook!", "No"}, rt::settings().facebookPage},
      {"ru_RU", "images/vk.png", "Точно?",
       "Вы хотите перейти на страницу игры Вконтакте? Вы сможете поддержать игру репостом, а также узнать много интересного",
       {"Перейти к Вконтакте", "No"}, rt::settings().vkPage},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    rt::set_preferred_language_from_locale(c.locale);
    start_and_settle();
    EXPECT_EQ(buttonBye5->path(), c.image);
    // "No" comes first, to show that it opens nothing and that the button can ask again within the
    // same run.
    for (int answer : {2, 1}) {
      tap(buttonBye5);
      auto alerts = rt::open_alerts();
      ASSERT_EQ(alerts.size(), 1u) << c.locale;
      EXPECT_EQ(alerts[0].title, c.title);
      EXPECT_EQ(alerts[0].message, c.message);
      EXPECT_EQ(alerts[0].buttons, c.buttons);
      rt::press_alert(answer);
      std::vector<std::string> expected;
      if (answer == 1) expected.push_back(c.page);
      EXPECT_EQ(rt::take_opened_urls(), expected) << c.locale << " " << answer;
    }
  }
}

}  // namespace
}  // namespace vx
