/*
 * Checks display objects from their place in the tree down to the pixels they leave. Some tests
 * look only at handles, order, bounds or text sizes, which are up to date without a frame being
 * drawn. The drawing tests write small PNGs into a temporary directory, make it the asset root
 * before the first new_image, draw a frame and read single pixels back. Objects sit on their
 * anchor, which is the centre unless a test moves it, and the probe positions are worked out from
 * that.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "runtime/assets.h"
#include "runtime/media.h"
#include "runtime/render.h"
#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

class Display : public RuntimeTest {};

// Lists the children back to front, the last one being drawn on top. The raw pointers serve only
// to compare identity and keep nothing alive.
std::vector<Object*> order_of(const Obj& group) {
  std::vector<Object*> out;
  for (const Obj& c : group->children()) out.push_back(c.get());
  return out;
}

// Writes a w x h PNG filled with one colour into dir/name.
void write_png(const std::string& file, int w, int h, Uint32 argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // A null rectangle fills the whole surface. The colour goes in unconverted because the surface
  // has the same ARGB layout.
  SDL_FillRect(s, nullptr, argb);
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
}

TEST_F(Display, HandlesKnowWhenTheirObjectAndEverythingBelowWasRemoved) {
  Obj layer = new_group();
  Obj inner = new_group(layer);
  Obj enemy = new_rect(0, 0, 10, 10, inner);
  enemy->tag = 42;
  enemy->touch = [](const TouchEvent&) { return true; };
  // A weak pointer watches the object without owning it, so it can tell whether something else
  // still does.
  std::weak_ptr<Object> watch = enemy;
  // One removal must reach two levels down: each object below stops existing, and enemy also loses
  // its touch callback, its tag and its parent, although the handles here still hold it.
  layer->removeSelf();
  EXPECT_FALSE(exists(layer));
  EXPECT_FALSE(exists(inner));
  EXPECT_FALSE(exists(enemy));
  EXPECT_FALSE(enemy->touch);
  EXPECT_FALSE(enemy->tag.has_value());
  EXPECT_EQ(enemy->parent(), nullptr);
  EXPECT_EQ(stage()->numChildren(), 0);
  enemy->x = 5;  // a late callback writing to it is harmless
  new_group()->insert(enemy);  // and cannot bring it back
  EXPECT_EQ(enemy->parent(), nullptr);
  // These handles are owners too, so they have to go before watch can expire.
  enemy.reset();
  inner.reset();
  layer.reset();
  EXPECT_TRUE(watch.expired());  // nothing kept it alive once the game let go
}

TEST_F(Display, ACallbackHoldingItsOwnObjectIsFreedOnRemoval) {
  std::weak_ptr<Object> watch;
  {
    Obj part = new_rect(0, 0, 10, 10);
    part->touch = [part](const TouchEvent&) { return part->exists(); };  // a cycle
    watch = part;
    // The callback owns the object and the object owns the callback, so leaving the scope alone
    // would never free them. Removal drops the callback, which breaks the ring.
    part->removeSelf();
  }
  EXPECT_TRUE(watch.expired());
}

TEST_F(Display, ZOrderAndInsertionMoveObjectsBetweenAndWithinGroups) {
  Obj a = new_group(), b = new_group(), c = new_group();
  EXPECT_EQ(order_of(stage()), (std::vector<Object*>{a.get(), b.get(), c.get()}));
  a->toFront();
  EXPECT_EQ(order_of(stage()), (std::vector<Object*>{b.get(), c.get(), a.get()}));
  a->toBack();
  EXPECT_EQ(order_of(stage()), (std::vector<Object*>{a.get(), b.get(), c.get()}));
  // Inserting moves the object: c leaves the stage's list as it enters b's, so it never has two
  // parents.
  b->insert(c);
  EXPECT_EQ(order_of(stage()), (std::vector<Object*>{a.get(), b.get()}));
  EXPECT_EQ(c->parent(), b.get());
  c->insert(b);  // would be a cycle: ignored
  EXPECT_EQ(b->parent(), stage().get());
}

TEST_F(Display, ContentBoundsFollowAnchorScaleRotationAndParents) {
  Obj layer = new_group();
  layer->x = 100;
  layer->y = 50;
  layer->xScale = layer->yScale = 2;
  Obj r = new_rect(10, 10, 20, 10, layer);
  r->anchorX = 0;
  r->anchorY = 0;
  // With the anchor at the top left, the corner is at 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70, and
  // the 20 x 10 size doubles to 40 x 20, which ends at 160 and 90.
  Bounds b = content_bounds(*r);
  EXPECT_DOUBLE_EQ(b.x_min, 120);
  EXPECT_DOUBLE_EQ(b.y_min, 70);
  EXPECT_DOUBLE_EQ(b.x_max, 160);
  EXPECT_DOUBLE_EQ(b.y_max, 90);
  // The anchor stays at 120, 70. The width of 40 now points down, to y = 110, and the height of 20
  // points left, to x = 100.
  r->rotation = 90;  // about its top-left anchor
  b = content_bounds(*r);
  EXPECT_NEAR(b.x_min, 100, 1e-9);
  EXPECT_NEAR(b.x_max, 120, 1e-9);
  EXPECT_NEAR(b.y_max, 110, 1e-9);
  // The way back: 110, 80 lies 10 left of and 10 below the anchor. Undoing the quarter turn and
  // the scale of 2 gives 5, 5 in the rectangle's own units.
  Point back = content_to_local(*r, 110, 80);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 5, 1e-9);
}

TEST_F(Display, TextsAreMeasuredInBothScriptsAndWrap) {
  // The number after the alignment is the width to wrap at; 0 leaves the text on one line unless
  // it has a line break of its own.
  Obj latin = new_text({"Energy: 100", 0, 0, 24, TextStyle::regular, Align::center, 0, false, nullptr});
  Obj cyrillic = new_text({"Энергия: 100", 0, 0, 24, TextStyle::regular, Align::center, 0, false, nullptr});
  Obj bold = new_text({"Energy: 100", 0, 0, 24, TextStyle::bold, Align::center, 0, false, nullptr});
  Obj two_lines = new_text({"Energy\n100", 0, 0, 24, TextStyle::regular, Align::center, 0, false, nullptr});
  EXPECT_GT(latin->width, 50);
  EXPECT_GT(cyrillic->width, latin->width);  // more and wider letters, all of them drawn
  EXPECT_GT(bold->width, latin->width);
  EXPECT_NEAR(two_lines->height, 2 * latin->height, 1);
  Obj wrapped = new_text({"one two three four five six", 0, 0, 24, TextStyle::regular, Align::left, 100, false, nullptr});
  EXPECT_LE(wrapped->width, 100);
  // The text needs at least three lines at this width; the 1 allows for rounding of the line
  // height.
  EXPECT_GE(wrapped->height, 3 * latin->height - 1);
  // A word wider than the width is broken between characters, Cyrillic ones whole.
  std::string long_word(60, 'w');
  // This letter takes two bytes in UTF-8, so a break made by counting bytes could fall inside it.
  for (int i = 0; i < 20; ++i) long_word += "ё";
  Obj broken = new_text(
      {"a " + long_word + " b", 0, 0, 24, TextStyle::regular, Align::left, 100, false, nullptr});
  EXPECT_LE(broken->width, 100);
  EXPECT_GE(broken->height, 10 * latin->height);
  // In UTF-8 each byte after the first of a character has the form 10xxxxxx. A line starting with
  // such a byte was split inside a character: here 0x91, the second byte of the letter, would fail
  // the check, while its first, 0xD1, passes.
  for (const std::string& line : layout_text(long_word, 24, TextStyle::regular, 100).lines)
    EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80) << "a cut character";
  double before = latin->width;
  // The size must follow the new text at once, with no frame drawn in between.
  latin->setText("Energy: 100000");
  EXPECT_GT(latin->width, before);
}

TEST_F(Display, AnImageIsDecodedOnceAndAMissingOneDrawsNothing) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "images");
  write_png((dir.path / "images/ship.png").string(), 64, 32, 0xff00ff00);
  set_asset_root(dir.str());
  Obj a = new_image("images/ship.png");
  Obj b = new_image("images/ship.png");
  EXPECT_EQ(a->width, 64);
  EXPECT_EQ(a->height, 32);
  // The same pointer twice means the second request is served from the decoded picture kept in
  // memory.
  EXPECT_EQ(image_surface("images/ship.png"), image_surface("images/ship.png"));
  Obj missing = new_image("images/none.png");
  EXPECT_EQ(missing->width, 0);
  EXPECT_TRUE(missing->exists());
  a->x = b->x = 100;
  a->y = b->y = 100;
  missing->x = 100;
  for (int i = 0; i < 3; ++i) render_frame_to(software_surface());  // no crash, and drawn
  // Indexing by y * w + x relies on rows without padding, as with 4 bytes a pixel and a pitch of 4
  // * w.
  Uint32 px = static_cast<Uint32*>(software_surface()->pixels)[100 * software_surface()->w + 100];
  EXPECT_EQ(px & 0x00ffffff, 0x0000ff00u);
}

TEST_F(Display, RendererDrawsTransformsMasksClipsAndAlpha) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "images");
  write_png((dir.path / "images/white.png").string(), 40, 40, 0xffffffff);
  write_png((dir.path / "images/black.png").string(), 40, 40, 0xff000000);
  set_asset_root(dir.str());
  Obj masked = new_image("images/white.png");
  masked->x = 50;
  masked->y = 50;
  masked->setMask("images/black.png");  // black hides everything
  Obj tinted = new_rect(150, 50, 40, 40);
  tinted->fill = {1, 0, 0, 1};
  tinted->alpha = 0.5;
  // The container spans 240 to 260 and its child 200 to 300, so the probe at x = 280 lies inside
  // the child but outside the clip.
  Obj clip = new_container(20, 20);
  clip->x = 250;
  clip->y = 50;
  Obj big = new_rect(0, 0, 100, 100, clip);
  big->fill = {0, 0, 1, 1};
  Obj line = new_line(10, 200, 300, 200);
  // A width of 6 around y = 200 reaches from 197 to 203, so the probe at 210 must stay black.
  line->strokeWidth = 6;
  render_frame_to(software_surface());
  SDL_Surface* s = software_surface();
  auto at = [&](int x, int y) { return static_cast<Uint32*>(s->pixels)[y * s->w + x] & 0x00ffffff; };
  EXPECT_EQ(at(50, 50), 0u);                 // masked out
  // Half of 255 is 127.5; the margin of 2 leaves the renderer its choice of rounding.
  EXPECT_NEAR((at(150, 50) >> 16) & 0xff, 128, 2);  // half-transparent red over black
  EXPECT_EQ(at(250, 50), 0x0000ffu);         // inside the container
  EXPECT_EQ(at(280, 50), 0u);                // clipped
  EXPECT_EQ(at(150, 200), 0xffffffu);        // the line
  EXPECT_EQ(at(150, 210), 0u);
}

// Both rasters (the software rasteriser and SDL's renderer, which the window uses) must put a
// rotated, mirrored or anchored image's halves where its corners go.
TEST_F(Display, BothRastersPlaceRotatedMirroredAndAnchoredImagesAlike) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "images");
  SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
  SDL_FillRect(halves, &left, 0xffff0000);
  SDL_FillRect(halves, &right, 0xff00ff00);
  std::string file = (dir.path / "images/halves.png").string();
  ASSERT_EQ(IMG_SavePNG(halves, file.c_str()), 0);
  SDL_FreeSurface(halves);
  set_asset_root(dir.str());
  Obj turned = new_image("images/halves.png");
  turned->x = 100;
  turned->y = 100;
  turned->rotation = 90;  // the left half now points up
  Obj mirrored = new_image("images/halves.png");
  mirrored->x = 200;
  mirrored->y = 100;
  mirrored->xScale = -1;  // red on the right
  Obj anchored = new_image("images/halves.png");
  anchored->anchorX = 0;
  anchored->anchorY = 0;
  anchored->x = 300;
  anchored->y = 100;  // spans 300..340 x 100..120
  // Doubling stretches the picture down from its top anchor, to y = 140. The probe at y = 135 is
  // red only if the scale was applied, and the one at 145 is just past the end.
  anchored->yScale = 2;
  const Uint32 red = 0xff0000, green = 0x00ff00;
  const struct {
    int x, y;
    Uint32 colour;
  } probes[] = {{100, 88, red}, {100, 112, green}, {210, 100, red}, {190, 100, green},
                {305, 135, red}, {335, 105, green}, {320, 145, 0}};

  SDL_Surface* soft = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  // This renderer draws into an ordinary surface, so its result can be read back without a window.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl);
  render_frame_to(soft);
  ASSERT_TRUE(render_frame_if_changed(renderer));
  // SDL may queue drawing commands, so without the flush the surface could be read before they
  // have run.
  SDL_RenderFlush(renderer);
  for (SDL_Surface* s : {soft, sdl})
    for (const auto& p : probes) {
      Uint32 px = static_cast<Uint32*>(s->pixels)[p.y * s->w + p.x] & 0x00ffffff;
      EXPECT_EQ(px, p.colour) << (s == soft ? "software" : "sdl") << " at " << p.x << "," << p.y;
    }
  // The order matters: the runtime lets go of the renderer while it still exists, and the renderer
  // goes before the surface it draws into.
  release_renderer();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(soft);
  SDL_FreeSurface(sdl);
}

}  // namespace
}  // namespace vx::rt::test
