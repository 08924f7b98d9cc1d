// The craft catalogue: the 58 item records in their fixed order, the globals that hold them, the
// lookup from id to position and the driver paths of the counts.
//
// Owns `main.crafttable` and reads the save documents "craft_" + id when an item registers; the
// counts are written by crafting, the autosave's 3 s follow-up and the suspend save.
#include <charconv>
#include <memory>

#include "craft/craft.h"
#include "runtime/driver.h"

namespace vx {

// Turns a compile-time table of rows into item records owned by `main.crafttable`, with these
// globals as raw pointers to them. The globals are null until register_craft_catalogue runs, so
// the table and its recipes store addresses of globals and follow them only while a row registers.
// Registration needs the language chosen and `main` already reset, since assigning a new Main
// discards the records the globals point at. The bomb launchers are attached to finished records,
// so define_bomb_launchers has to come after it. The driver paths look an item up on each access,
// by global name or by position.
CraftItem *P, *N, *S, *Q;
CraftItem *PY, *SA, *AJ, *QY;
CraftItem *AB1, *GB1, *QB1, *SB1, *AB2, *GB2, *QB2, *SB2, *AB3, *GB3, *QB3, *SB3, *B4;
CraftItem *FT1, *RT1, *LT1, *BT1, *FT2, *RT2, *LT2, *BT2, *FT3, *RT3, *LT3, *BT3, *T4;
CraftItem *PYA, *GYA, *QYA, *SYA;
CraftItem *PLAC, *GLUC, *QUAC, *SINC, *KRAK, *BELK, *JELK, *CHEK, *GRAV, *CIKL;
CraftItem *UNIVERSECORE, *NULLBOMB, *DARKENERGY;
CraftItem *DM, *DM_DRONE_1, *DM_DRONE_2, *DM_STATION_1, *DM_STATION_2, *DM_STATION_3,
    *DM_STATION_4;

namespace {

// Ingredients name the globals of items registered earlier in the table.
struct Recipe {
  // The address of a global, not a record: the records don't exist yet when this constant table is
  // built.
  CraftItem** parent1 = nullptr;  // none: the item cannot be crafted
  // Amount needed for one craft: {&P, 4, &S, 4} on the PY row asks for 4 of P and 4 of S.
  double parent1count = 0;
  CraftItem** parent2 = nullptr;  // none: a one-ingredient recipe
  double parent2count = 0;
};

// Rows are filled by field order, so moving or inserting a field here shifts the meaning of every
// row below. The trailing fields have defaults, and a row that sets `factory` must therefore spell
// out `instant` as well.
struct CatalogueRow {
  // Counts from 1, so a record sits at index pos - 1 of the vector.
  int pos;                      // position in main.crafttable; other code uses it by number
  // Independent of `pos`: FT1 is at position 13 with id 35. The id selects the saved count, so
  // changing one cuts the item off from what players have stored, and two rows sharing an id would
  // share a document.
  int id;                       // save key "craft_" + id
  // Matched as plain text by by_global. The compiler does not compare it with `item`, so the two
  // have to be kept in step by hand.
  const char* global;           // the global's name, as the driver's craft.GLOBAL.count spells it
  // register_craft_catalogue writes the new record through this address; recipes in later rows
  // read it back through the same address.
  CraftItem** item;             // the global that holds the record
  TextPair name;                // Russian, English
  const char* image;
  Recipe recipe;                // one craft yields exactly one item
  // Copied to the record's instantUsing. It does not supply the launch itself: buyFunction is set
  // separately, after registration.
  bool instant = false;         // used up by a launch
  // Three states collapse to two in addItem: an empty value counts as true, so only an explicit
  // false rules out factories.
  std::optional<bool> factory;  // left out: a planet mine or factory may make it
};

// These three constants only give names to the bare booleans at the end of a row.
constexpr bool launched = true;
constexpr bool held = false;
constexpr bool no_factory = false;

// A row may name only items from rows above it as ingredients. The global of a later row would
// still be null when the recipe is resolved, yet the item would count as craftable, because that
// test looks at the address and not at the record. The static_assert below checks positions, not
// this order, so check the recipes when moving a row.
constexpr CatalogueRow catalogue[] = {
    // Raw materials: meteors drop them; a planet building for them is a mine.
    {1, 1, "P", &P, {"Плазменный пучок", "Plasma wisp"}, "images/craft/1.png", {}},
    {2, 2, "N", &N, {"Нейтронная материя", "Neutron matter"}, "images/craft/2.png", {}},
    {3, 3, "S", &S, {"Микро-сингулярность", "Micro-singularity"}, "images/craft/3.png", {}},
    {4, 4, "Q", &Q, {"Кварк-активная частица", "Quark wisp"}, "images/craft/4.png", {}},

    // Cells and liquids.
    {5, 5, "PY", &PY, {"Плазменная ячейка", "Plasma cell"}, "images/craft/5.png", {&P, 4, &S, 4}},
    {6, 6, "SA", &SA, {"Сверхактивная материя", "Superactive matter"},
     "images/craft/6.png", {&P, 4, &N, 4}},
    {7, 7, "AJ", &AJ, {"Абсолютная жидкость", "Absolute liquid"},
     "images/craft/7.png", {&N, 4, &Q, 4}},
    {8, 8, "QY", &QY, {"Кварковая ячейка", "Quark cell"}, "images/craft/8.png", {&Q, 4, &S, 4}},

    // Bombs of level 1.
    {9, 9, "AB1", &AB1,
     {"Плазменная бомба 1 ур\nПриносит энергию 10 000 кликов",
      "Plasma bomb 1 lvl\nAdd energy of 10 000 clicks"},
     "images/craft/9.png", {&PY, 2, &SA, 6}, launched},
    {10, 10, "GB1", &GB1,
     {"Глюонная бомба 1 ур\nУскорение в 2 раз", "Gluon bomb 1 lvl\nTime acc 2 times"},
     "images/craft/10.png", {&SA, 2, &AJ, 6}, launched},
    {11, 11, "QB1", &QB1,
     {"Кварковая бомба 1 ур\nЗахват планеты дешевле на 100 000 кликов",
      "Quark bomb 1 lvl\nReduce planet conquer cost by 100 000 clicks"},
     "images/craft/11.png", {&QY, 6, &AJ, 2}, launched},
    {12, 12, "SB1", &SB1,
     {"Сингулярная бомба 1 ур\n+1% от ваших запасов энергии",
      "Singular bomb 1 lvl\nAdd 1% of all your energy"},
     "images/craft/12.png", {&QY, 2, &PY, 6}, launched},

    // Turrets of level 1.
    {13, 35, "FT1", &FT1, {"Передняя турель 1 ур", "Front turret 1 lvl"},
     "images/craft/33.png", {&PY, 24, &AJ, 24}},
    {14, 36, "RT1", &RT1, {"Правая турель 1 ур", "Right turret 1 lvl"},
     "images/craft/33.png", {&PY, 24, &AJ, 24}},
    {15, 37, "LT1", &LT1, {"Левая турель 1 ур", "Left turret 1 lvl"},
     "images/craft/33.png", {&PY, 24, &AJ, 24}},
    {16, 38, "BT1", &BT1, {"Задняя турель 1 ур", "Back turret 1 lvl"},
     "images/craft/33.png", {&PY, 24, &AJ, 24}},

    // Cores: aliens drop them.
    {17, 13, "PYA", &PYA, {"Плазменное ядро", "Plasma core"}, "images/craft/13.png", {&P, 4}},
    {18, 14, "GYA", &GYA, {"Глюонное ядро", "Gluon core"}, "images/craft/14.png", {&N, 4}},
    {19, 15, "QYA", &QYA, {"Кварковое ядро", "Quark core"}, "images/craft/15.png", {&Q, 4}},
    {20, 16, "SYA", &SYA, {"Сингулярное ядро", "Singular core"}, "images/craft/16.png", {&S, 4}},

    // Vessels.
    {21, 17, "PLAC", &PLAC, {"Плазменая камера", "Plasma vessel"},
     "images/craft/17.png", {&PYA, 24, &PY, 4}},
    {22, 18, "GLUC", &GLUC, {"Глюонная камера", "Gluon vessel"},
     "images/craft/18.png", {&GYA, 16, &SA, 4}},
    {23, 19, "QUAC", &QUAC, {"Кварковая камера", "Quark vessel"},
     "images/craft/19.png", {&QYA, 24, &QY, 4}},
    {24, 20, "SINC", &SINC, {"Сингулярная камера", "Singular vessel"},
     "images/craft/20.png", {&SYA, 16, &AJ, 4}},

    // Bombs of level 2.
    {25, 25, "AB2", &AB2,
     {"Плазменная бомба 2 ур\nПриносит энергию 100 000 кликов",
      "Plasma bomb 2 lvl\nAdd energy of 100 000 clicks"},
     "images/craft/9.png", {&PLAC, 2, &PYA, 32}, launched},
    {26, 26, "GB2", &GB2,
     {"Глюонная бомба 2 ур\nУскорение в 10 раз", "Gluon bomb 2 lvl\nTime acc 10 times"},
     "images/craft/10.png", {&GLUC, 3, &GYA, 32}, launched},
    {27, 27, "QB2", &QB2,
     {"Кварковая бомба 2 ур\nЗахват планеты дешевле на 1 млн кликов",
      "Quark bomb 2 lvl\nReduce planet conquer cost by 1 bln clicks"},
     "images/craft/11.png", {&QUAC, 2, &QYA, 32}, launched},
    {28, 28, "SB2", &SB2,
     {"Сингулярная бомба 2 ур\n+10% от ваших запасов энергии",
      "Singular bomb 2 lvl\nAdd 10% of all your energy"},
     "images/craft/12.png", {&SINC, 3, &SYA, 32}, launched},

    // Turrets of level 2: each consumes the level-1 turret of its direction.
    {29, 39, "FT2", &FT2, {"Передняя турель 2 ур", "Front turret 2 lvl"},
     "images/craft/34.png", {&FT1, 1, &PLAC, 8}},
    {30, 40, "RT2", &RT2, {"Правая турель 2 ур", "Right turret 2 lvl"},
     "images/craft/34.png", {&RT1, 1, &PLAC, 8}},
    {31, 41, "LT2", &LT2, {"Левая турель 2 ур", "Left turret 2 lvl"},
     "images/craft/34.png", {&LT1, 1, &PLAC, 8}},
    {32, 42, "BT2", &BT2, {"Задняя турель 2 ур", "Back turret 2 lvl"},
     "images/craft/34.png", {&BT1, 1, &PLAC, 8}},

    // Contours, the gravitron and the cyclotron.
    {33, 21, "KRAK", &KRAK, {"Фазовый контур", "Phase contour"},
     "images/craft/21.png", {&PLAC, 2, &GLUC, 3}},
    {34, 22, "BELK", &BELK, {"Коллекторный контур", "Collector contour"},
     "images/craft/22.png", {&GLUC, 3, &QUAC, 2}},
    {35, 23, "JELK", &JELK, {"Отводящий контур", "Diverting contour"},
     "images/craft/23.png", {&QUAC, 2, &SINC, 3}},
    {36, 24, "CHEK", &CHEK, {"Тормозящий контур", "Braking contour"},
     "images/craft/24.png", {&SINC, 3, &PLAC, 2}},
    {37, 33, "GRAV", &GRAV, {"Гравитрон", "Gravitron"},
     "images/craft/25.png", {&KRAK, 2, &CHEK, 2}},
    {38, 34, "CIKL", &CIKL, {"Циклотрон", "Cyclotron"},
     "images/craft/26.png", {&BELK, 2, &JELK, 2}},

    // Bombs of level 3.
    {39, 29, "AB3", &AB3,
     {"Плазменная бомба 3 ур\nПриносит энергию 1 млн кликов",
      "Plasma bomb 3 lvl\nAdd energy of 1 mln clicks"},
     "images/craft/9.png", {&CIKL, 1, &PYA, 48}, launched},
    {40, 30, "GB3", &GB3,
     {"Глюонная бомба 3 ур\nУскорение в 100 раз", "Gluon bomb 3 lvl\nTime acc 100 times"},
     "images/craft/10.png", {&GRAV, 1, &GYA, 48}, launched},
    {41, 31, "QB3", &QB3,
     {"Кварковая бомба 3 ур\nЗахват планеты дешевле на 10 млн кликов",
      "Quark bomb 3 lvl\nReduce planet conquer cost by 10 mln clicks"},
     "images/craft/11.png", {&CIKL, 1, &QYA, 48}, launched},
    {42, 32, "SB3", &SB3,
     {"Сингулярная бомба 3 ур\n+100% от ваших запасов энергии",
      "Singular bomb 3 lvl\nAdd 100% of all your energy"},
     "images/craft/12.png", {&GRAV, 1, &SYA, 48}, launched},

    // Turrets of level 3.
    {43, 43, "FT3", &FT3, {"Передняя турель 3 ур", "Front turret 3 lvl"},
     "images/craft/35.png", {&FT2, 1, &CIKL, 2}},
    {44, 44, "RT3", &RT3, {"Правая турель 3 ур", "Right turret 3 lvl"},
     "images/craft/35.png", {&RT2, 1, &CIKL, 2}},
    {45, 45, "LT3", &LT3, {"Левая турель 3 ур", "Left turret 3 lvl"},
     "images/craft/35.png", {&LT2, 1, &CIKL, 2}},
    {46, 46, "BT3", &BT3, {"Задняя турель 3 ур", "Back turret 3 lvl"},
     "images/craft/35.png", {&BT2, 1, &CIKL, 2}},

    // The end of a cycle: the separatist boss's reward, the null-bomb made from it, and dark energy,
    // the device's copy of the server balance. No planet makes them.
    {47, 48, "UNIVERSECORE", &UNIVERSECORE, {"Ядро Вселенной", "Universe Core"},
     "images/craft/48.png", {}, held, no_factory},
    {48, 47, "NULLBOMB", &NULLBOMB,
     {"Нуль-бомба\nУничтожает Вселенную и сбрасывает ваш прогресс. "
      "Даёт 1 ед. тёмной энергии",
      "Null-bomb\nDestroys the Universe and erases all progress. Grants 1 Dark Energy"},
     "images/craft/47.png", {&UNIVERSECORE, 1}, launched, no_factory},
    {49, 49, "DARKENERGY", &DARKENERGY, {"Тёмная энергия", "Dark Energy"},
     "images/craft/49.png", {}, held, no_factory},

    // Level 4: crafting them needs the 'Defencer' and the 'Bomber' achievement.
    {50, 50, "T4", &T4, {"Круговая турель 4 ур", "Round turret 4 lvl"},
     "images/craft/35.png", {&PY, 500, &AJ, 500}},
    {51, 51, "B4", &B4,
     {"Царь-бомба 4 ур\nСочетает эффекты всех бомб 3 ур",
      "Absolute bomb 4 lvl\nCombines effects of all 3 lvl bombs"},
     "images/craft/9.png", {&PY, 500, &AJ, 500}, launched},

    // Dark matter and the subuniverse ships, kept through a reset; each level consumes the one below.
    {52, 52, "DM", &DM, {"Тёмная материя", "Dark mattery"},
     "images/craft/52.png", {&DARKENERGY, 1}},
    {53, 53, "DM_DRONE_1", &DM_DRONE_1, {"Подпространственный дрон 1 ур", "Subuniverse dron 1 lvl"},
     "images/deships/1.png", {&DM, 5}},
    {54, 54, "DM_DRONE_2", &DM_DRONE_2, {"Подпространственный дрон 2 ур", "Subuniverse dron 2 lvl"},
     "images/deships/2.png", {&DM, 10, &DM_DRONE_1, 1}},
    {55, 55, "DM_STATION_1", &DM_STATION_1,
     {"Подпространственная станция 1 ур", "Subuniverse station 1 lvl"},
     "images/deships/3.png", {&DM, 20}},
    {56, 56, "DM_STATION_2", &DM_STATION_2,
     {"Подпространственная станция 2 ур", "Subuniverse station 2 lvl"},
     "images/deships/4.png", {&DM, 30, &DM_STATION_1, 1}},
    {57, 57, "DM_STATION_3", &DM_STATION_3,
     {"Подпространственная станция 3 ур", "Subuniverse station 3 lvl"},
     "images/deships/5.png", {&DM, 40, &DM_STATION_2, 1}},
    {58, 58, "DM_STATION_4", &DM_STATION_4,
     {"Подпространственная станция 4 ур", "Subuniverse station 4 lvl"},
     "images/deships/6.png", {&DM, 50, &DM_STATION_3, 1}},
};

// Walks the rows with a counter from 1, so a gap, a duplicate or a swap fails at the first row
// that differs: with rows 13 and 14 exchanged, 13 is expected and 14 is found.
constexpr bool in_position_order() {
  int expected = 1;
  for (const CatalogueRow& row : catalogue)
    if (row.pos != expected++) return false;
  // Catches rows missing from or added at the end, which the loop alone would accept: 58 good rows
  // leave `expected` at 59.
  return expected == craft_items_total + 1;
}
// addItem only appends and never looks at `pos`, so the row order alone decides where a record
// lands. Checking it at compile time keeps code that uses positions by number on the right item.
static_assert(in_position_order(), "the catalogue lists positions 1 to 58 in order");

// Null can mean two things here: the recipe has no such ingredient, or its global has not been
// registered yet.
CraftItem* resolved(CraftItem** global) { return global ? *global : nullptr; }

// Reads the ingredient globals at the moment of the call, so it must run for one row at a time,
// after the rows above are registered. For AB1 it yields the PY record with 2 and the SA record
// with 6; for P, whose recipe is empty, craftable is false and both parents are null. buyFunction
// is left unset.
CraftDefinition definition_of(const CatalogueRow& row) {
  return {.id = row.id,
          .name = row.name,
          .imageName = row.image,
          .craftable = row.recipe.parent1 != nullptr,
          .parent1 = resolved(row.recipe.parent1),
          .parent1count = row.recipe.parent1count,
          .parent2 = resolved(row.recipe.parent2),
          .parent2count = row.recipe.parent2count,
          .instantUsing = row.instant,
          .factoryAvailable = row.factory};
}

// ---- Driver paths: the count is the one field they reach ------------------------------------

std::string item_part(const std::string& path, const std::string& rest) {
  // Strips the field from the tail of a driver path: "AB1.count" has 9 characters, the suffix 6,
  // and the first 3 give "AB1". `path` serves only the error message.
  const std::string field = ".count";
  // The size test also refuses a bare ".count", which would leave an empty item name.
  if (rest.size() <= field.size() || !rest.ends_with(field))
    throw rt::DriverError(path + ": only the count of an item can be reached");
  return rest.substr(0, rest.size() - field.size());
}

// `rest` arrives without the "craft." prefix, which is put back only for the error text.
CraftItem& by_global(const std::string& rest) {
  std::string name = item_part("craft." + rest, rest);
  // The null test makes a known name that is not registered yet end in the same DriverError as an
  // unknown one, instead of dereferencing a null global.
  for (const CatalogueRow& row : catalogue)
    if (name == row.global && *row.item) return **row.item;
  throw rt::DriverError("no craft item " + name);
}

// Takes the position as decimal text, so "13.count" looks up position 13.
CraftItem& by_position(const std::string& rest) {
  std::string pos = item_part("craft#" + rest, rest);
  int number = 0;
  const char* last = pos.data() + pos.size();
  auto [end, ec] = std::from_chars(pos.data(), last, number);
  // The whole text must be consumed: "12x" parses as 12 but stops before `last` and is refused. A
  // number too large for int sets `ec`. Both cases, and a null from craft_at, share the error
  // below.
  CraftItem* item = ec == std::errc() && end == last ? craft_at(number) : nullptr;
  if (!item) throw rt::DriverError("no craft item at position " + pos);
  return *item;
}

// Both callbacks capture by value because they run after this function has returned. They call
// `find` on each access rather than keeping a reference, so they follow the globals and the table
// if the records are replaced.
void register_count_path(const std::string& prefix, CraftItem& (*find)(const std::string&)) {
  rt::register_path(
      prefix, [find](const std::string& rest) { return rt::Json(find(rest).count); },
      [find, prefix](const std::string& rest, const rt::Json& value) {
        // Tested before the lookup, so a value of the wrong type is reported even when the item
        // does not exist either.
        if (!value.is_number()) throw rt::DriverError(prefix + rest + ": a count is a number");
        // Changes the record in memory only; no save document is written here.
        find(rest).count = value.get<double>();
      });
}

}  // namespace

// Builds one record, appends it and returns a pointer that `main.crafttable` owns, so callers must
// not delete it. Growing the table moves the owning pointers, not the records, and earlier results
// stay valid. Nothing checks for an id already present: a second call with the same definition
// appends a second record.
CraftItem* craft::addItem(const CraftDefinition& definition) {
  auto item = std::make_unique<CraftItem>();
  item->factoryAvailable = definition.factoryAvailable.value_or(true);
  // For an item that cannot be crafted the parent fields keep the defaults of a new CraftItem.
  if (definition.craftable) {
    item->parent1 = definition.parent1;
    item->parent1count = definition.parent1count;
    item->parent2 = definition.parent2;
    item->parent2count = definition.parent2count;
  }
  item->id = definition.id;
  item->craftable = definition.craftable;
  // The text is picked once, in the language of this moment; a later change of language does not
  // reach records already built.
  item->name = selectLang(definition.name);
  item->imageName = definition.imageName;
  item->instantUsing = definition.instantUsing;
  // Empty for items that come from the catalogue table; define_bomb_launchers fills it in for the
  // bombs.
  item->buyFunction = definition.buyFunction;
  // A missing document and one that is not a decimal number both come back empty from loadData, so
  // either starts the item at 0.
  item->count = loadData(craft_key(definition.id)).value_or(0);
  main.crafttable.push_back(std::move(item));
  // `item` is null after the move, so the address has to be taken from the table.
  return main.crafttable.back().get();
}

// Returns the position counted from 1, like `pos`: id 35 is found at index 12 and gives 13. An
// unknown id, or a table not filled yet, gives nullopt.
std::optional<int> craftId2index(int id) {
  for (size_t i = 0; i < main.crafttable.size(); ++i)
    if (main.crafttable[i]->id == id) return static_cast<int>(i) + 1;
  return std::nullopt;
}

// Each assignment finishes before the next row's definition is built, which is how AB1 in row 9
// finds PY and SA from rows 5 and 6. The table must be empty beforehand, or the new records land
// behind the old ones and positions no longer match.
void register_craft_catalogue() {
  for (const CatalogueRow& row : catalogue) *row.item = craft::addItem(definition_of(row));
}

// Two spellings reach the same count: "craft.FT1.count" and "craft#13.count". Items are looked up
// on access, so this may run before the catalogue is registered.
void register_craft_paths() {
  register_count_path("craft.", by_global);
  register_count_path("craft#", by_position);
}

}  // namespace vx
