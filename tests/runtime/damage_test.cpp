// Drawing only what changed must give the very pixels of a whole frame: random scenes are
// changed step by step and drawn both ways.
#include <SDL.h>
#include <SDL_image.h>

#include <random>

#include "runtime/assets.h"
#include "runtime/render.h"
#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

// A picture whose every pixel differs from its neighbours, so that a shift by one shows.
void write_pattern(const std::string& file, int w, int h, bool with_alpha) {
  // The ASSERT below returns from the function it stands in, so this helper has to be void, and a
  // failed save does not by itself stop the caller.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Alpha rises from 0 in the left column to 255 in the right one: at w = 48, x = 24 gives 24
      // * 255 / 47 = 130. The max keeps a picture one pixel wide from dividing by zero.
      Uint32 a = with_alpha ? static_cast<Uint32>((x * 255) / std::max(1, w - 1)) : 255;
      // The masks let each channel wrap within its own byte. Pixel (1, 0) gets red 37, green 5 and
      // blue 1, while (0, 0) is black.
      Uint32 rgb = static_cast<Uint32>((x * 37 + y * 11) & 0xff) << 16 | static_cast<Uint32>((x * 5 + y * 53) & 0xff) << 8 |
                   static_cast<Uint32>((x ^ y) & 0xff);
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = a << 24 | rgb;
    }
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
}

// Holds two surfaces for the same scene. partial keeps its pixels from call to call and is patched
// where something changed; whole is painted anew each time. An area the patching missed therefore
// stays stale in partial and shows up as a difference.
class DrawnChanges : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    std::filesystem::create_directories(dir.path / "images");
    write_pattern((dir.path / "images/bg.png").string(), 300, 500, false);
    write_pattern((dir.path / "images/sprite.png").string(), 48, 32, true);
    // Image names such as images/bg.png are looked up below this directory, so it is set before a
    // test makes its first image.
    set_asset_root(dir.str());
    // The window's surface is XRGB8888, the screenshot's ARGB8888.
    partial = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    whole = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  void TearDown() override {
    SDL_FreeSurface(partial);
    SDL_FreeSurface(whole);
    RuntimeTest::TearDown();
  }

  // Draws the frame both ways; the first pixel that differs, or "" when none does.
  std::string difference() {
    // The whole frame drawn next must not disturb the record of what partial already shows: the
    // moved-sprite test expects small rectangles on the following call.
    last_changes = render_changes_to(partial);
    render_frame_to(whole);
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x) {
        Uint32 a = pixel(partial, x, y), b = pixel(whole, x, y);
        if (a != b) return "at " + std::to_string(x) + "," + std::to_string(y);
      }
    return "";
  }
  static Uint32 pixel(SDL_Surface* s, int x, int y) {
    // The top byte is unused in one surface and alpha in the other, so the comparison covers
    // colour only. pitch counts bytes, hence the division by 4.
    return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0x00ffffffu;
  }
  // Sums the areas of the rectangles from the latest difference(). Pixels lying in two rectangles
  // would count twice; a whole frame is 540 * 960 = 518400.
  long long changed_pixels() const {
    long long n = 0;
    for (const SDL_Rect& r : last_changes) n += static_cast<long long>(r.w) * r.h;
    return n;
  }

  TempDir dir;
  SDL_Surface* partial = nullptr;
  SDL_Surface* whole = nullptr;
  // Set by difference() alone: a test that calls render_changes_to itself must look at the
  // returned list instead.
  std::vector<SDL_Rect> last_changes;
};

// ---- A random scene ---------------------------------------------------------------------------

struct Scene {
  // The source of every choice, so a seed and step from a failure message lead to the same scene
  // again in the same build. An extra draw anywhere shifts all the choices after it.
  std::mt19937 random;
  std::vector<Obj> objects;  // everything made, removed ones too
  // Kept out of objects, so change_one never moves or removes it and it stays there to take the
  // keyboard focus.
  Obj field;

  explicit Scene(unsigned seed) : random(seed) {}

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
  // Gives 0 to n - 1; n must be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  // Gives null when no live group exists, and otherwise in one call out of three, so that a scene
  // mixes nested objects with loose ones.
  Obj some_group() {
    std::vector<Obj> groups;
    for (const Obj& o : objects)
      if (o->exists() && (o->kind() == Kind::group || o->kind() == Kind::container)) groups.push_back(o);
    return groups.empty() || below(3) == 0 ? nullptr : groups[static_cast<size_t>(below(static_cast<int>(groups.size())))];
  }

  // The range runs 40 past each side of the 540 x 960 screen, so that some objects straddle an
  // edge. The position is relative to the parent, so an object in a group may land further out.
  void place(const Obj& o) {
    o->x = uniform(-40, 580);
    o->y = uniform(-40, 1000);
    objects.push_back(o);
  }

  void add_one() {
    Obj parent = some_group();
    // The sprite owns two of the eight numbers and so turns up twice as often as each other kind.
    switch (below(8)) {
      case 0: place(new_image("images/bg.png", parent)); break;
      case 1: case 2: place(new_image("images/sprite.png", parent)); break;
      case 3: {
        Obj r = new_rect(0, 0, uniform(5, 160), uniform(5, 160), parent);
        // Alpha starts at 0.2, so a fill is always visible but usually lets what is below shine
        // through, which makes a wrong drawing order or a double blend visible.
        r->fill = {uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0.2, 1)};
        r->strokeWidth = below(2) ? uniform(1, 6) : 0;
        r->stroke = {1, 0.5, 0, 1};
        place(r);
        break;
      }
      case 4: {
        Obj l = new_line(0, 0, uniform(-200, 200), uniform(-200, 200), parent);
        // A third point gives the line a bend, so its extent is not simply that of its two ends.
        l->append(uniform(-200, 200), uniform(-200, 200));
        l->strokeWidth = uniform(1, 8);
        l->stroke = {0.2, 1, 0.4, uniform(0.3, 1)};
        place(l);
        break;
      }
      case 5: {
        Obj t = new_text({.text = "Energy " + std::to_string(below(1000)), .fontSize = uniform(10, 40),
                          .embossed = below(2) == 1, .parent = parent});
        t->fill = {1, 1, uniform(0, 1), 1};
        place(t);
        break;
      }
      case 6: place(new_group(parent)); break;
      case 7: place(new_container(uniform(40, 300), uniform(40, 300), parent)); break;
    }
  }

  // Removed objects stay in the list, hence the filter; null means that nothing is left alive.
  Obj live_one() {
    std::vector<Obj> live;
    for (const Obj& o : objects)
      if (o->exists()) live.push_back(o);
    return live.empty() ? nullptr : live[static_cast<size_t>(below(static_cast<int>(live.size())))];
  }

  void change_one() {
    Obj o = live_one();
    // Random removals can empty the scene, and a removed group takes all its children along.
    // Adding an object then keeps the run going.
    if (!o) return add_one();
    switch (below(12)) {
      case 0: o->x += uniform(-30, 30); o->y += uniform(-30, 30); break;
      case 1: o->rotation += uniform(-45, 45); break;
      // A negative xScale mirrors the object, and one near zero makes it almost vanish; yScale
      // stays positive.
      case 2: o->xScale = uniform(-1.5, 1.5); o->yScale = uniform(0.3, 1.5); break;
      // One time in four alpha is exactly 0, since fading out fully and coming back is a case of
      // its own.
      case 3: o->alpha = below(4) == 0 ? 0 : uniform(0, 1); break;
      case 4: o->isVisible = !o->isVisible; break;
      case 5: o->removeSelf(); break;
      case 6: o->toFront(); break;
      case 7: o->toBack(); break;
      // For anything but a text this changes nothing, so a step may well leave the picture as it
      // was.
      case 8: if (o->kind() == Kind::text) o->setText("Power " + std::to_string(below(100)) + " %"); break;
      case 9: o->fill = {uniform(0, 1), uniform(0, 1), uniform(0, 1), 1}; break;
      case 10: o->x += 0.3; break;  // less than a pixel may still move the texels drawn
      case 11: add_one(); break;
    }
  }
};

TEST_F(DrawnChanges, RandomScenesDrawnWhereTheyChangedEqualWholeFrames) {
  for (unsigned seed : {1u, 2u, 3u}) {
    reset_display();
    // partial still shows the last frame of the seed before, so the first comparison of the new
    // scene has to draw everything.
    forget_drawn_frame();
    Scene scene(seed);
    for (int i = 0; i < 25; ++i) scene.add_one();
    Obj backdrop = new_image("images/bg.png");  // opaque and over the whole screen, as the game's
    backdrop->x = 270;
    backdrop->y = 480.4;
    // The picture becomes 591 x 985, enough to cover 540 x 960 from this centre. The odd scale and
    // the fractional y keep its texels off the pixel grid, where a partial redraw could round
    // differently from a whole one.
    backdrop->xScale = backdrop->yScale = 1.97;
    backdrop->toBack();
    // In the list, the backdrop can itself be moved, hidden or removed by a random step.
    scene.objects.push_back(backdrop);
    scene.field = new_text_field({.x = 270, .y = 500, .width = 300, .height = 40, .placeholder = "Login", .parent = nullptr});
    long long redrawn = 0;
    const int steps = 150;
    for (int step = 0; step < steps; ++step) {
      int changes = 1 + scene.below(3);
      for (int c = 0; c < changes; ++c) scene.change_one();
      // At steps 7, 27, 47 and so on the focus goes to the field or is taken away again, so focus
      // changes are compared as well.
      if (step % 20 == 7) set_keyboard_focus(keyboard_focus() ? nullptr : scene.field);
      ASSERT_EQ(difference(), "") << "seed " << seed << ", step " << step;
      redrawn += changed_pixels();
    }
    // Redrawing everything each time would pass the pixel comparison, so this caps the total at
    // 58320000 of the 77760000 pixels that 150 whole frames take.
    EXPECT_LT(redrawn, steps * 540LL * 960 * 3 / 4) << "seed " << seed << ": most frames should be drawn in part";
  }
}

TEST_F(DrawnChanges, AFrameWithNothingChangedDrawsNothing) {
  Obj sprite = new_image("images/sprite.png");
  sprite->x = 100;
  sprite->y = 100;
  ASSERT_EQ(difference(), "");
  EXPECT_EQ(changed_pixels(), 540 * 960) << "the first frame is drawn whole";
  static_cast<Uint32*>(partial->pixels)[5] = 0x123456;  // would be painted over by any drawing
  // Called directly, because difference() would find the planted pixel and report it.
  EXPECT_TRUE(render_changes_to(partial).empty());
  EXPECT_EQ(pixel(partial, 5, 0), 0x123456u);
  sprite->x = 100;  // written, but to the same value
  EXPECT_TRUE(render_changes_to(partial).empty());
}

TEST_F(DrawnChanges, AMovedSpriteRedrawsItsOldAndNewPlaceOnly) {
  Obj bg = new_image("images/bg.png");
  bg->x = 270;
  bg->y = 480;
  bg->xScale = bg->yScale = 1.9;
  Obj sprite = new_image("images/sprite.png");
  sprite->x = 100;
  sprite->y = 100;
  ASSERT_EQ(difference(), "");
  sprite->x = 300;
  ASSERT_EQ(difference(), "");
  ASSERT_EQ(last_changes.size(), 2u) << "two places far apart";
  // The sprite is 48 x 32, so this leaves each place a margin of up to 2 pixels on every side: 2 *
  // 52 * 36 = 3744, against 3072 for the bare sprites.
  EXPECT_LT(changed_pixels(), 2 * 52 * 36);
  sprite->x = 310;
  ASSERT_EQ(difference(), "");
  EXPECT_EQ(last_changes.size(), 1u) << "overlapping old and new places are one rectangle";
  bg->y += 1;  // the background moves: everything
  ASSERT_EQ(difference(), "");
  // At scale 1.9 the picture is 950 high and covers rows 5 to 955, yet all 960 rows are expected:
  // a change this large has to become a whole frame.
  EXPECT_EQ(changed_pixels(), 540 * 960);
}

// Neither B nor D has a new neighbour below it after A B C D becomes C D A B, yet where B and D
// overlap the one on top has changed.
TEST_F(DrawnChanges, AnOrderChangeThatKeepsSomeNeighboursStillRedrawsTheOverlap) {
  auto box = [](double x, double y, Color c) {
    Obj r = new_rect(x, y, 60, 60);
    r->fill = c;
    return r;
  };
  Obj a = box(50, 50, {1, 0, 0, 1});
  // B covers 270 to 330 and D 290 to 350 on both axes, so they share 290 to 330, and the pixel
  // probed at 310, 310 lies in the middle of it.
  Obj b = box(300, 300, {0, 1, 0, 1});
  Obj c = box(50, 700, {0, 0, 1, 1});
  Obj d = box(320, 320, {1, 1, 1, 1});
  ASSERT_EQ(difference(), "");
  ASSERT_EQ(pixel(partial, 310, 310), 0xffffffu);  // D over B
  // The order goes from A B C D to B C D A and then to C D A B. No object moves or changes colour,
  // so the new order is the only sign that pixels differ.
  a->toFront();
  b->toFront();
  ASSERT_EQ(difference(), "");
  EXPECT_EQ(pixel(partial, 310, 310), 0x00ff00u);  // B over D now
}

TEST_F(DrawnChanges, AnotherTargetOrAForgottenFrameIsDrawnWhole) {
  Obj sprite = new_image("images/sprite.png");
  sprite->x = 100;
  sprite->y = 100;
  ASSERT_EQ(difference(), "");
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  // The scene has not changed since the last draw, but this surface has never been drawn on, so
  // one rectangle must cover it all.
  std::vector<SDL_Rect> on_other = render_changes_to(other);
  ASSERT_EQ(on_other.size(), 1u);
  EXPECT_EQ(on_other[0].w * on_other[0].h, 540 * 960);
  SDL_FreeSurface(other);
  ASSERT_EQ(difference(), "");
  EXPECT_EQ(changed_pixels(), 540 * 960) << "partial was not the last target";
  // Here the target stays the same; forgetting the frame is enough to have it drawn whole.
  forget_drawn_frame();
  ASSERT_EQ(difference(), "");
  EXPECT_EQ(changed_pixels(), 540 * 960);
}

}  // namespace
}  // namespace vx::rt::test
