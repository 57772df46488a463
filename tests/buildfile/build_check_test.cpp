/*
 * Checks CheckBuild, which returns an empty string for a build it accepts and a non-empty reason
 * otherwise. Limits builds a small sheet: every class starts from one row but class 6, which has
 * its own, and the weapon and armour pickers offer only narrow ranges. Valid is a build those
 * limits accept. Each refusal case edits a fresh copy of it.
 */
#include "buildfile/build_check.h"

#include <gtest/gtest.h>

namespace buildfile {
namespace {

BuildLimits Limits() {
  BuildLimits l;
  for (auto& row : l.classStart) row = {11, 8, 12, 13, 13, 11, 9, 9};
  l.classStart[6] = {9, 12, 10, 11, 10, 8, 15, 7};
  // A picker offering Dagger 0..4 on path 0 at +0..+15, and armour rows 0..9 at +0..+10.
  l.weaponOffered = [](int c, int w, int p, int lv) {
    return c == 0 && w >= 0 && w < 5 && p == 0 && lv >= 0 && lv <= 15;
  };
  l.armourOffered = [](int, int item, int lv) { return item < 10 && lv >= 0 && lv <= 10; };
  return l;
}

BuildRecord Valid() {
  BuildRecord b;
  // Against the start row 11, 8, 12, 13, 13, 11, 9, 9, the raises are 13-11 plus 12-11, three, and
  // humanity adds one, so logCount must be 4.
  b.attributes = {13, 8, 12, 13, 13, 12, 9, 9, 1};  // two vitality, one resistance, one humanity
  b.logCount = 4;
  b.logFields = {0, 0, 2, 0};
  b.weapons[0] = {0, 4, 0, 15, ""};
  b.armour[1] = {9, 10, ""};
  return b;
}

TEST(BuildCheck, AcceptsAConsistentBuild) { EXPECT_EQ(CheckBuild(Valid(), Limits()), ""); }

TEST(BuildCheck, RefusesWhatTheSheetCannotHold) {
  struct Case {
    const char* what;
    // A lambda that captures nothing converts to this plain function pointer, so the table needs
    // no std::function.
    void (*edit)(BuildRecord&);
  } cases[] = {
      {"class -1", [](BuildRecord& b) { b.classIndex = -1; }},
      {"class 10", [](BuildRecord& b) { b.classIndex = 10; }},
      {"attribute under the class start", [](BuildRecord& b) { b.attributes[1] = 7; }},
      {"attribute over 50", [](BuildRecord& b) { b.attributes[0] = 51; b.logCount = 42; b.logFields.assign(42, 0); }},
      {"negative humanity", [](BuildRecord& b) { b.attributes[8] = -1; b.logCount = 2; b.logFields.resize(2); }},
      {"count below the raises", [](BuildRecord& b) { b.logCount = 3; b.logFields.resize(3); }},
      {"count above the raises", [](BuildRecord& b) { b.logCount = 5; b.logFields.resize(5); }},
      {"unknown code", [](BuildRecord& b) { b.logFields[1] = 3; }},
      {"weapon not offered", [](BuildRecord& b) { b.weapons[1] = {0, 5, 0, 0, ""}; }},
      {"category past the list", [](BuildRecord& b) { b.weapons[1] = {21, 0, 0, 0, ""}; }},
      {"armour row past the table", [](BuildRecord& b) { b.armour[2] = {10, 0, ""}; }},
      {"armour level not offered", [](BuildRecord& b) { b.armour[2] = {0, 11, ""}; }},
  };
  // Only one change per case can cause the refusal. The over-50 case sets logCount 42 (51-11 = 40
  // raises, plus the other two) so that the cap alone is broken; negative humanity likewise leaves
  // 2+1-1 = 2.
  for (const Case& c : cases) {
    BuildRecord b = Valid();
    c.edit(b);
    EXPECT_NE(CheckBuild(b, Limits()), "") << c.what;
  }
}

TEST(BuildCheck, EmptySlotsAndStrayRingsPass) {
  BuildRecord b = Valid();
  // Once the category is negative the other fields are not checked: 99, -5 and 1000 all lie
  // outside what the picker offers.
  b.weapons[0] = {-1, 99, -5, 1000, "-"};  // any negative category is an empty slot
  b.armour[1] = {-7, 3, ""};
  b.rings = {-1, 41};  // selects no ring
  EXPECT_EQ(CheckBuild(b, Limits()), "");
}

TEST(BuildCheck, ClassStartIsTheFloor) {
  BuildRecord b;
  b.classIndex = 6;
  b.attributes = {9, 12, 10, 11, 10, 8, 15, 7, 0};
  b.logCount = 0;
  EXPECT_EQ(CheckBuild(b, Limits()), "");
  // Row 6 starts index 7 at 7, so 6 drops under the floor.
  b.attributes[7] = 6;
  EXPECT_NE(CheckBuild(b, Limits()), "");
}

}  // namespace
}  // namespace buildfile
