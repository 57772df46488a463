// Derived figures checked against values worked out by hand in IEEE double
// arithmetic, in the order the sheet computes them.
#include "sheet/model/derived_figures.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>

#include "tests/figures/sheet_fixture.h"

namespace {

// Piece uses these values as subscripts into ArmourFigures: seven defences, then poise, three
// resistances, durability and weight, in that order.
enum Column { kPhysical, kStrike, kSlash, kThrust, kMagic, kFire, kLightning,
              kPoise, kBleed, kPoison, kCurse, kDurability, kWeight };
// Index into worn.armour, one per armour piece.
enum Slot { kHead, kChest, kHands, kLegs };
// Row numbers in the starting-class table, for only the three classes these cases use.
enum Class { kWarrior = 0, kMagician = 6, kDestitute = 9 };

// Starts from a zero-filled ArmourFigures and sets only the listed columns. A column listed twice
// keeps its last value.
ArmourFigures Piece(std::initializer_list<std::pair<Column, double>> figures)
{
    ArmourFigures piece{};
    for (const auto& [column, value] : figures) piece[column] = value;
    return piece;
}

// Appends the same code to the level-up log the given number of times, one raise per entry.
void Raise(SheetFixture& f, LevelUpCode code, int times)
{
    for (int i = 0; i < times; ++i) f.log.Append(code);
}

// Only the keys in expected are checked. A key ending in "|" names a figure's second column, which
// in these cases leaves out armour and rings, e.g. "physical|" stays 21 when a chest piece lifts
// "physical" to 22.
struct FigureCase {
    const char* what;
    int classIndex;
    std::function<void(SheetFixture&)> setup;
    std::map<std::string, std::string> expected;
};

// Lets gtest print a failing case by its description instead of the struct's raw bytes.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.what; }

const FigureCase kCases[] = {
    {"warrior as started", kWarrior, [](SheetFixture&) {},
     {{"hp", "594"}, {"stamina", "95"}, {"load", "0"}, {"loadMax", "52"}, {"slots", "0"},
      {"discovery", "100"},
      {"physical", "21"}, {"physical|", "21"}, {"strike", "21"}, {"strike|", "21"},
      {"slash", "21"}, {"slash|", "21"}, {"thrust", "21"}, {"thrust|", "21"},
      {"magic", "18"}, {"magic|", "18"}, {"fire", "22"}, {"fire|", "22"},
      {"lightning", "19"}, {"lightning|", "19"}, {"poise", "0"}, {"poise|", "0"},
      {"bleed", "48"}, {"bleed|", "48"}, {"poison", "36"}, {"poison|", "36"},
      {"curse", "30"}, {"curse|", "30"}}},
    // 21 + 10 x 1.333333333 = 34.33333333; magic 18 + 10 x 1.25 = 30.5 -> 30;
    // fire 22 + 10 x 1.243902439 -> 34; lightning 19 + 10 x 1.459459459 -> 33.
    {"ten raises of code Other", kWarrior, [](SheetFixture& f) { Raise(f, LevelUpCode::Other, 10); },
     {{"physical", "34"}, {"physical|", "34"}, {"thrust", "34"}, {"thrust|", "34"},
      {"magic", "30"}, {"magic|", "30"}, {"fire", "34"}, {"lightning", "33"}}},
    // 18 + 10 x 3.214285714 = 50.14285714.
    {"ten faith raises", kWarrior, [](SheetFixture& f) { Raise(f, LevelUpCode::Faith, 10); },
     {{"magic", "50"}, {"magic|", "50"}, {"physical", "34"}}},
    // 25 + 36 x 1.25 is exactly 70, the start of the next band.
    {"magic reaches a band's lower bound", kDestitute,
     [](SheetFixture& f) { Raise(f, LevelUpCode::Other, 36); },
     {{"magic", "70"}, {"magic|", "70"}}},
    // 70 + 1.142857143; physical 24 crosses 70 after 35 raises, then 2 x 1.175.
    {"the raise after the band's bound", kDestitute,
     [](SheetFixture& f) { Raise(f, LevelUpCode::Other, 37); },
     {{"magic", "71"}, {"magic|", "71"}, {"physical", "73"}, {"physical|", "73"}}},
    // 12 + 20 x 2.65 sums to 64.99999999999999: shown "65" and read back as 65
    // before the armour walk, while the second column truncates the sum itself.
    // Fire 11 + 19 x 3.25 = 72.75, then + 2.928571429 -> 75.
    {"magician after twenty resistance raises", kMagician,
     [](SheetFixture& f) { Raise(f, LevelUpCode::Resistance, 20); },
     {{"physical", "65"}, {"physical|", "64"}, {"strike", "65"}, {"strike|", "64"},
      {"slash", "65"}, {"slash|", "64"}, {"thrust", "65"}, {"thrust|", "64"},
      {"fire", "75"}, {"fire|", "75"}, {"magic", "36"}, {"lightning", "42"}}},
    {"a log code outside 0 to 2 counts as Other", kWarrior,
     [](SheetFixture& f) { f.log.entries[0] = 7; f.log.count = 1; },
     {{"physical", "22"}, {"magic", "19"}, {"fire", "23"}}},
    {"two half points of armour add nothing", kWarrior,
     [](SheetFixture& f) {
         // Each piece is truncated as it is added: 21 + 0.5 = 21.5 gives 21, and 21 + 0.5 gives 21
         // again, so the two halves never combine into a point.
         f.worn.armour[kHead] = Piece({{kPhysical, 0.5}});
         f.worn.armour[kLegs] = Piece({{kPhysical, 0.5}});
     },
     {{"physical", "21"}}},
    {"one whole point of armour adds one", kWarrior,
     [](SheetFixture& f) { f.worn.armour[kChest] = Piece({{kPhysical, 1.0}}); },
     {{"physical", "22"}, {"physical|", "21"}}},
    // Piece by piece: physical 21+3.7 -> 24, +10.5 -> 34; poise 1.5 -> 1, +8.8 -> 9;
    // bleed trunc 4.9 + 10 = 14 beside table 48; poison 2.2 -> 2, +5 -> 7 beside 36.
    // Armour curse never reaches the sheet.
    {"head and chest", kWarrior,
     [](SheetFixture& f) {
         // Strike 21 + 3.2 = 24.2 shows 24, and magic 18 + 2.9 = 20.9 shows 20. Slash has no
         // armour value here and stays at 21.
         f.worn.armour[kHead] = Piece({{kPhysical, 3.7}, {kStrike, 3.2}, {kMagic, 2.9},
                                       {kPoise, 1.5}, {kBleed, 4.9}, {kPoison, 2.2},
                                       {kCurse, 50}});
         // The worked sums come to bleed 48 + 14 = 62 and poison 36 + 7 = 43, while both second
         // columns keep the table values.
         f.worn.armour[kChest] = Piece({{kPhysical, 10.5}, {kPoise, 8.8}, {kBleed, 10.0},
                                        {kPoison, 5.0}});
     },
     {{"physical", "34"}, {"physical|", "21"}, {"strike", "24"}, {"slash", "21"},
      {"magic", "20"}, {"poise", "9"}, {"poise|", "0"}, {"bleed", "62"}, {"bleed|", "48"},
      {"poison", "43"}, {"poison|", "36"}, {"curse", "30"}}},
    {"ring 14 in both boxes acts once", kWarrior,
     [](SheetFixture& f) { f.worn.ring1 = 14; f.worn.ring2 = 14; },
     {{"physical", "71"}, {"physical|", "21"}, {"strike", "71"}, {"slash", "71"},
      {"thrust", "71"}, {"magic", "18"}}},
    {"rings 15 and 18", kWarrior,
     [](SheetFixture& f) { f.worn.ring1 = 15; f.worn.ring2 = 18; },
     {{"fire", "97"}, {"fire|", "22"}, {"physical", "46"}, {"thrust", "46"},
      {"magic", "43"}, {"lightning", "44"}}},
    {"rings 16 and 17", kWarrior,
     [](SheetFixture& f) { f.worn.ring1 = 16; f.worn.ring2 = 17; },
     {{"lightning", "69"}, {"lightning|", "19"}, {"magic", "68"}, {"magic|", "18"}}},
    {"ring 28", kWarrior, [](SheetFixture& f) { f.worn.ring2 = 28; },
     {{"poise", "40"}, {"poise|", "0"}}},
    // 594 x 1.2 = 712.8; 95 x 1.2 = 114; 52 x 1.2 = 62.4.
    {"ring 40 in box 2 alone", kWarrior, [](SheetFixture& f) { f.worn.ring2 = 40; },
     {{"hp", "712"}, {"stamina", "114"}, {"loadMax", "62.4"}}},
    {"rings 22 and 23", kWarrior,
     [](SheetFixture& f) { f.worn.ring1 = 22; f.worn.ring2 = 23; }, {{"slots", "2"}}},
    // 1500 x 1.15 is 1724.9999999999998.
    {"vitality 50 with head row 52", kWarrior,
     [](SheetFixture& f) { f.sheet.vitality = 50; f.worn.headItemIndex = 52; },
     {{"hp", "1724"}}},
    // trunc(1500 x 1.05) = 1575, halved to 787.
    {"vitality 50 with rings 1 and 21", kWarrior,
     [](SheetFixture& f) { f.sheet.vitality = 50; f.worn.ring1 = 1; f.worn.ring2 = 21; },
     {{"hp", "787"}}},
    {"endurance 8 with head row 51 and rings 12 and 40", kMagician,
     [](SheetFixture& f) { f.worn.headItemIndex = 51; f.worn.ring1 = 12; f.worn.ring2 = 40; },
     {{"loadMax", "99.36"}}},
    {"ring 4 without armour poison", kWarrior, [](SheetFixture& f) { f.worn.ring1 = 4; },
     {{"poison", "36"}, {"poison|", "36"}}},
    {"ring 4 with armour poison 10", kWarrior,
     [](SheetFixture& f) { f.worn.ring1 = 4; f.worn.armour[kHands] = Piece({{kPoison, 10}}); },
     {{"poison", "76"}, {"poison|", "36"}}},
    // (48 + 5) x 3.
    {"ring 3 triples table and armour bleed", kWarrior,
     [](SheetFixture& f) { f.worn.ring2 = 3; f.worn.armour[kLegs] = Piece({{kBleed, 5}}); },
     {{"bleed", "159"}, {"bleed|", "48"}}},
    {"ring 5 at humanity 10", kWarrior,
     [](SheetFixture& f) { f.worn.ring1 = 5; f.sheet.humanity = 10; },
     {{"curse", "480"}, {"curse|", "30"}, {"discovery", "210"}}},
    {"head row 57 and ring 34 add 200 once", kWarrior,
     [](SheetFixture& f) { f.worn.headItemIndex = 57; f.worn.ring1 = 34; },
     {{"discovery", "300"}}},
    {"a ring box without selection wears nothing", kWarrior,
     [](SheetFixture& f) { f.worn.ring1 = -1; f.worn.ring2 = -1; },
     {{"hp", "594"}, {"physical", "21"}}},
    // Right 1, head, right 2, chest, ... each weight added on the left.
    {"equipment load in use", kWarrior,
     [](SheetFixture& f) {
         // Taken in the walk's order, the eight weights 6.0, 3.5, 0.5, 12.3, 0.0, 2.6, 0.0 and 5.4
         // total 30.3.
         f.worn.weaponWeights = {6.0, 0.5, 0.0, 0.0};
         f.worn.armour[kHead] = Piece({{kWeight, 3.5}});
         f.worn.armour[kChest] = Piece({{kWeight, 12.3}});
         f.worn.armour[kHands] = Piece({{kWeight, 2.6}});
         f.worn.armour[kLegs] = Piece({{kWeight, 5.4}});
         // Ring 12 multiplies the warrior's maximum load by 1.5, so 52 becomes 78, while the load
         // in use is unaffected.
         f.worn.ring1 = 12;
     },
     {{"load", "30.3"}, {"loadMax", "78"}}},
};

// Parametrised fixture with no state of its own; SheetFixture is built fresh inside each test.
class DerivedFigures : public testing::TestWithParam<FigureCase> {};

// Each case builds its own fixture for the class, applies setup, recomputes once and compares only
// the listed figures. A misspelt key makes std::map::at throw, which fails the test rather than
// skipping the figure.
TEST_P(DerivedFigures, ShowTheWorkedFigures)
{
    const FigureCase& c = GetParam();
    SheetFixture f(c.classIndex);
    c.setup(f);
    // Changes made by setup reach the shown figures only through this recomputation.
    f.Recompute();
    const auto shown = ShownFigures(f.sheet);
    for (const auto& [figure, text] : c.expected) {
        EXPECT_EQ(shown.at(figure), text) << figure;
    }
}

// Names each instance after its description, with every character that is not a letter or digit
// turned into '_'. "ring 28" becomes ring_28, so two descriptions that map to the same name would
// clash.
INSTANTIATE_TEST_SUITE_P(Sheet, DerivedFigures, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FigureCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // The cast keeps std::isalnum within its defined input range for
                                 // bytes above 127.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// A second pass must reproduce the first exactly. Ring 4 and the head piece's poison, bleed and
// physical values have to be applied to freshly reset figures each time, not added again.
TEST(DerivedFigures, NothingAccumulatesAcrossRecomputations)
{
    SheetFixture f;
    f.worn.ring1 = 4;
    f.worn.armour[kHead] = Piece({{kPoison, 10}, {kBleed, 3}, {kPhysical, 2}});
    f.Recompute();
    const auto first = ShownFigures(f.sheet);
    f.Recompute();
    EXPECT_EQ(ShownFigures(f.sheet), first);
}

// UpdateEquipLoad on its own recomputes just the load in use. Raising one weapon weight from 0 to
// 6 changes "load" to "6", and every other shown figure, loadMax included, keeps its value.
TEST(DerivedFigures, EquipLoadAloneTouchesOnlyTheLoadInUse)
{
    SheetFixture f;
    f.Recompute();
    auto expected = ShownFigures(f.sheet);
    f.worn.weaponWeights[1] = 6.0;
    UpdateEquipLoad(f.sheet, f.worn);
    expected["load"] = "6";
    EXPECT_EQ(ShownFigures(f.sheet), expected);
}

// Figures whose attribute came from a build file outside its range keep
// what they showed; bleed shows the armour total alone, as step 1 reset it.
TEST(DerivedFigures, AttributesOutOfRangeKeepTheirFigures)
{
    SheetFixture f;
    f.worn.armour[kHead] = Piece({{kBleed, 7}});
    f.Recompute();
    // Captured with every attribute in range, so later differences come only from the out-of-range
    // values below.
    auto expected = ShownFigures(f.sheet);

    f.sheet.endurance = 5;     // below the warrior's 12
    f.sheet.vitality = 51;
    f.sheet.attunement = 60;
    f.sheet.humanity = -1;
    f.worn.ring1 = 40;         // would change hp, stamina and load if they ran
    f.Recompute();
    expected["bleed"] = "7";
    expected["bleed|"] = "0";
    EXPECT_EQ(ShownFigures(f.sheet), expected);
}

TEST(DerivedFigures, ResistanceOutsideThePoisonTableAddsNothing)
{
    SheetFixture f;
    f.worn.armour[kChest] = Piece({{kPoison, 4}});
    // Values below 0 and above 100 fall outside the poison table. The shown poison is then the
    // chest's 4 alone and its second column is 0.
    for (int resistance : {-1, 101, 1000}) {
        f.sheet.resistance = resistance;
        f.Recompute();
        EXPECT_EQ(Shown(f.sheet.poisonResistance), "4") << resistance;
        EXPECT_EQ(Shown(f.sheet.poisonResistanceBase), "0") << resistance;
    }
}

TEST(DerivedFigures, LogCountBeyondItsEntriesAddsNoGrowth)
{
    SheetFixture f;
    // Every entry holds code 2. Counts above kCapacity or below zero then leave the log out
    // entirely, so the warrior's starting 21 physical and 22 fire remain.
    f.log.entries.fill(2);
    for (int count : {LevelUpLog::kCapacity + 1, 5000, -3}) {
        f.log.count = count;
        f.Recompute();
        EXPECT_EQ(Shown(f.sheet.physicalDefence), "21") << count;
        EXPECT_EQ(Shown(f.sheet.fireDefence), "22") << count;
    }
    // A full log still counts every entry: 900 resistance raises take the
    // physical defence past every band.
    f.log.count = LevelUpLog::kCapacity;
    f.Recompute();
    EXPECT_GT(f.sheet.physicalDefence, 120.0);
}

TEST(DerivedFigures, ClassOutsideTheTableKeepsEveryFigure)
{
    // The first Recompute uses the fixture's default class. Indexes -1, 10 and 99 then leave every
    // shown figure at what that pass produced.
    SheetFixture f;
    f.worn.armour[kHead] = Piece({{kPoison, 4}, {kWeight, 2}});
    f.Recompute();
    const auto before = ShownFigures(f.sheet);
    for (int classIndex : {-1, 10, 99}) {
        f.sheet.classIndex = classIndex;
        f.Recompute();
        EXPECT_EQ(ShownFigures(f.sheet), before) << classIndex;
    }
}

TEST(PassThroughText, KeepsFifteenSignificantDigits)
{
    // Rounding 64.99999999999999 to fifteen significant digits gives 65.0000000000000, which reads
    // back as 65. This is the step behind the magician's shown "65" beside the truncated "64".
    EXPECT_EQ(PassThroughText(64.99999999999999), 65.0);
    EXPECT_EQ(PassThroughText(0.1), 0.1);
    // 34.33333332999999 rounds at the fifteenth digit to 34.3333333300000, so trailing nines do
    // not survive the round trip.
    EXPECT_EQ(PassThroughText(34.33333332999999), 34.33333333);
    EXPECT_EQ(PassThroughText(-2.5), -2.5);
}

}  // namespace
