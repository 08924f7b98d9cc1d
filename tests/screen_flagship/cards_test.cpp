// The card toolkit: cards in their slots on the strip's edges, the press rule of controls, the
// progress bar and the refresh that ends with its card.
#include <cmath>

#include "screen/cards.h"
#include "screen_support.h"

namespace vx {
namespace {

using test::advance;
using test::ScreenTest;
using test::write_picture;

// Starts each test from an empty strip with main.but_count at zero, so the expected positions can
// be counted from the first slot.
class Cards : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Pictures of 100 by 100 make scales easy to read: a mark asked for at size 30 gets a scale of
    // 30 / 100 = 0.3.
    write_picture(asset("images/littlestar.png"), 100, 100);
    write_picture(asset("images/question.png"), 100, 100);
    start_and_settle();
    empty_bottom_panel();
    // Reset along with the strip, because the count sets where the next card goes; a leftover
    // count would shift every expected x.
    main.but_count = 0;
  }
  static CardLook look() {
    return {.width = 200, .height = 150, .fill = {0, 0, 0.5}, .stroke = {0, 0.5, 1}};
  }
};

TEST_F(Cards, ACardTakesTheNextSlotOnItsEdgeWithItsFrame) {
  rt::Obj first = new_card(CardKind::lab, 4, look());
  rt::Obj second = new_card(CardKind::star, 1, look());
  rt::Obj window = new_card(CardKind::web, 2, look());
  EXPECT_EQ(first->name, "lab/4");
  EXPECT_EQ(part_name(second, "upgrade"), "star/1/upgrade");
  // The slot depends on the order of creation, not on the kind or number of the card. With a width
  // of 200 the centres are at 100, 100 + 200 = 300 and 100 + 400 = 500, and y lies half the
  // height, 75, inside the edge.
  EXPECT_DOUBLE_EQ(first->x, 100);
  EXPECT_DOUBLE_EQ(second->x, 300);
  EXPECT_DOUBLE_EQ(window->x, 500);
  EXPECT_DOUBLE_EQ(first->y, 960 - 75);  // bottom edge of the strip
  EXPECT_DOUBLE_EQ(window->y, 75);       // the web window's cards stand on the top edge
  EXPECT_EQ(main.but_count, 3);
  ASSERT_EQ(first->numChildren(), 1);
  const rt::Obj& frame = first->children()[0];
  // The frame is 4 narrower than the card, 200 - 4 = 196, which leaves room for its stroke of 2 on
  // both sides.
  EXPECT_DOUBLE_EQ(frame->width, 196);
  EXPECT_DOUBLE_EQ(frame->strokeWidth, 2);
  EXPECT_EQ(frame->stroke.g, 0.5);
  EXPECT_EQ(bottom_panel->numChildren(), 3);
}

TEST_F(Cards, AButtonActsOnlyOnAReleaseThatBeganOnItAndShrinksWhilePressed) {
  rt::Obj card = new_card(CardKind::lab, 1, look());
  int acted = 0;
  CardButton b = add_action_button(card,
                                   {.part = "upgrade",
                                    .at = {0, 40},
                                    .width = 120,
                                    .height = 40,
                                    .label = " Upgrade",
                                    .font_size = 20,
                                    .fill = {0, 0, 1},
                                    .stroke = {1, 1, 1},
                                    .bar = rt::Color{0, 1, 0}},
                                   [&] { ++acted; });
  EXPECT_EQ(b.button->name, "lab/1/upgrade");
  EXPECT_EQ(b.bar->name, "lab/1/bar");
  rt::Point c = centre(b.button);
  // Each gesture in this test has its own touch id, so what one finger began cannot be taken for
  // part of the next.
  rt::dispatch_touch(rt::Phase::began, c.x, c.y, 1);
  EXPECT_DOUBLE_EQ(b.button->xScale, 0.9);
  rt::dispatch_touch(rt::Phase::ended, c.x, c.y, 1);
  EXPECT_EQ(acted, 1);
  EXPECT_DOUBLE_EQ(b.button->xScale, 1);

  // A finger that came onto the button from elsewhere does not press it.
  rt::dispatch_touch(rt::Phase::began, c.x, c.y - 200, 2);
  rt::dispatch_touch(rt::Phase::moved, c.x, c.y, 2);
  rt::dispatch_touch(rt::Phase::ended, c.x, c.y, 2);
  EXPECT_EQ(acted, 1);

  // One that pressed it and was lifted elsewhere does nothing, and the button stands up again.
  rt::dispatch_touch(rt::Phase::began, c.x, c.y, 3);
  rt::dispatch_touch(rt::Phase::moved, c.x, c.y - 300, 3);
  rt::dispatch_touch(rt::Phase::ended, c.x, c.y - 300, 3);
  // Gives the button time to return to full size; after a release on the button itself, the scale
  // is back without any wait.
  advance(200);
  EXPECT_EQ(acted, 1);
  EXPECT_DOUBLE_EQ(b.button->xScale, 1);
}

TEST_F(Cards, MarksKeepTheirOwnSizeWhenTapped) {
  rt::Obj card = new_card(CardKind::ship, 1, look());
  int starred = 0, helped = 0;
  rt::Obj star = add_star(card, {60, -40}, 30, [&] { ++starred; });
  rt::Obj help = add_help_mark(card, {60, 40}, 30, [&] { ++helped; });
  EXPECT_DOUBLE_EQ(star->xScale, 0.3);
  EXPECT_DOUBLE_EQ(help->alpha, 0.5);
  for (const rt::Obj& mark : {star, help}) {
    rt::Point c = centre(mark);
    rt::dispatch_touch(rt::Phase::began, c.x, c.y, 5);
    // A mark's resting scale is 0.3, not 1. The press rule of the action buttons, 0.9 while held
    // and 1 afterwards, would blow it up to its full picture size, so the scale is checked both
    // during the press and after it.
    EXPECT_DOUBLE_EQ(mark->xScale, 0.3) << mark->name;
    rt::dispatch_touch(rt::Phase::ended, c.x, c.y, 5);
    EXPECT_DOUBLE_EQ(mark->xScale, 0.3) << mark->name;
  }
  EXPECT_EQ(starred, 1);
  EXPECT_EQ(helped, 1);
}

TEST_F(Cards, TheProgressBarShowsTheShareOfThePriceUpToFull) {
  rt::Obj card = new_card(CardKind::lab, 1, look());
  // The width of 104 leaves 100 for a full bar, so the bar widths expected below read as
  // percentages.
  CardButton b = add_action_button(card,
                                   {.part = "upgrade",
                                    .width = 104,
                                    .height = 40,
                                    .label = "x",
                                    .font_size = 10,
                                    .bar = rt::Color{0, 1, 0}},
                                   [] {});
  struct Share {
    double balance, price, width;
  };
  // 5 of 10 gives 50, and 30 of 10 stops at 100. A price of zero counts as paid in full. A
  // negative balance, NaN, and infinity over infinity, which is NaN too, all give an empty bar
  // instead of a broken width.
  for (Share s : {Share{0, 10, 0}, Share{5, 10, 50}, Share{30, 10, 100}, Share{5, 0, 100},
                  Share{-5, 10, 0}, Share{NAN, 10, 0}, Share{INFINITY, INFINITY, 0}}) {
    fill_progress(b, s.balance, s.price);
    EXPECT_DOUBLE_EQ(b.bar->width, s.width) << s.balance << " / " << s.price;
  }
}

TEST_F(Cards, TheRefreshRunsEverySecondUntilItsCardIsGone) {
  rt::Obj card = new_card(CardKind::planet, 3, look());
  int refreshes = 0;
  refresh_every_second(card, [&] { ++refreshes; });
  // Passes the ticks at 1000, 2000 and 3000 ms, with 50 ms to spare so that the third is surely
  // included.
  advance(3050);
  EXPECT_EQ(refreshes, 3);
  empty_bottom_panel();  // a new strip replaces this one and its cards
  // Long enough for five more ticks, so a refresh that outlived its card would push the count past
  // 3.
  advance(5000);
  EXPECT_EQ(refreshes, 3);
}

}  // namespace
}  // namespace vx
