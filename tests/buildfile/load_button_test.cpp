// The "Load" button: a build comes back as it was saved, every figure
// computed afresh; a file the sheet cannot hold, or cannot open, changes
// nothing and is reported.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "buildfile/build_file_format.h"
#include "tests/buildfile/as_user.h"
#include "tests/buildfile/button_test_fixture.h"
#include "tests/buildfile/sample_builds.h"
#include "tests/buildfile/start_up_file.h"
#include "tests/sheet_snapshot/sheet_controls.h"

namespace {

using buildfile::BuildRecord;
using ui::headless::MessageBoxesShown;

// Everything a load may change: what every control shows, the weapon keys
// and armour positions the panels keep, and the level-up log.
std::string SheetState(const MainDialog& d)
{
    // Starts from the snapshot of every control, then adds one line per weapon panel and one per
    // armour panel in panel order, so two states match only when each slot's key matches too.
    std::string state = sheet_snapshot::SheetSnapshot(d);
    for (const auto& panel : d.weaponPanels) {
        const WeaponSelection w = panel->GetSelection();
        state += "key " + std::to_string(w.categoryIndex) + "," + std::to_string(w.weaponIndex) + "," +
                 std::to_string(w.pathIndex) + "," + std::to_string(w.levelIndex) + "\n";
    }
    for (const auto& panel : d.armourPanels) {
        const ArmourSelection a = panel->GetSelection();
        state += "armour " + std::to_string(a.itemIndex) + "," + std::to_string(a.levelIndex) + "\n";
    }
    // Only the first count entries are written, so entries past the count, which a shorter log may
    // leave behind, never make two states differ.
    state += "log " + std::to_string(d.levelUpLog->count);
    for (int i = 0; i < d.levelUpLog->count; ++i)
        state += "," + std::to_string(d.levelUpLog->entries[i]);
    return state + "\n";
}

// Formats a record for a test to load. A record the formatter rejects fails the test here and
// gives an empty string, which a load refuses, so the test goes on instead of stopping.
std::string Bytes(const BuildRecord& b)
{
    const auto bytes = buildfile::FormatBuildFile(b);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
}

// Loads and saves always go through load.txt and saved.txt in the fixture's scratch folder, so a
// refusal's text always names PathOf("load.txt").
class LoadButtonTest : public BuildFileButtonTest {
protected:
    // Loads bytes written to a file; true when no box refused them.
    bool LoadBytes(MainDialog& d, const std::string& bytes)
    {
        // Any new box counts as a refusal, not only the refusal box, so a load that warns but
        // applies still returns false.
        const size_t boxes = MessageBoxesShown().size();
        const std::string path = PathOf("load.txt");
        WriteFile(path, bytes);
        Load(d, path);
        return MessageBoxesShown().size() == boxes;
    }
    std::string SaveBytes(MainDialog& d)
    {
        const std::string path = PathOf("saved.txt");
        // Removes the last save first, so a save that writes nothing reads back as empty rather
        // than as the bytes of the save before it.
        std::remove(path.c_str());
        Save(d, path);
        return ReadFile(path);
    }

    // 山賊 with strength 16 and dexterity 10: the attributes of the worked
    // weapon examples. ロングソード at +0 and 雷のロングソード+5 right;
    // アイアンヘルム+7 and ハベルの鎧.
    BuildRecord WorkedBuild() const
    {
        // The fields of a weapon are category, weapon, path, level and name; those of armour are
        // item, level and name. The other slots stay as Raised made them.
        BuildRecord b = sample_builds::Raised(4, {0, 0, 0, 2, 1, 0, 0, 0}, 0);
        b.weapons[0] = {1, 1, 0, 0, "ロングソード"};
        b.weapons[1] = {1, 1, 1, 5, "雷のロングソード+5"};
        b.armour[0] = {0, 7, "アイアンヘルム+7"};
        b.armour[1] = {49, 0, "ハベルの鎧"};
        return b;
    }
};

TEST_F(LoadButtonTest, SaveLoadSaveGivesTheSameBytesForVariedBuilds)
{
    // Equip draws its weapons from the catalogue and vocabulary built here; each build gets a
    // different k, so the slots vary from build to build.
    const catalog::WeaponCatalog catalog;
    const equipment::WeaponVocabulary vocabulary;
    std::vector<BuildRecord> builds;
    for (int k = 0; k < 10; ++k) {
        // Each build raises the eight attributes by different counts, and humanity is 0 when k is
        // a multiple of 4 and 3k otherwise, so both empty and filled humanity fields are loaded.
        const int raised[8] = {k, 2 * k % 7, 3, k % 4, 5 - k % 5, k % 3, 9 - k, k * 2};
        builds.push_back(sample_builds::Raised(k, raised, k % 4 == 0 ? 0 : 3 * k));
        sample_builds::Equip(builds.back(), k, catalog, vocabulary);
    }
    // The longest log: every attribute at 50 and humanity 50.
    const int all[8] = {50, 50, 50, 50, 50, 50, 50, 50};
    builds.push_back(sample_builds::Raised(9, all, 50));
    sample_builds::Equip(builds.back(), 11, catalog, vocabulary);
    // The largest log in the list: 8 × 39 + 50 = 362 entries, checked before any load so that a
    // change in Raised shows up here first.
    ASSERT_EQ(builds.back().logCount, 8 * 39 + 50);

    WithMainWindow([&](MainDialog& d) {
        for (const BuildRecord& b : builds) {
            // The build goes onto the sheet, and the sheet writes it back out; the parsed save is
            // then compared field by field with the record that was loaded.
            ASSERT_TRUE(LoadBytes(d, Bytes(b))) << "class " << b.classIndex;
            const std::string first = SaveBytes(d);
            const buildfile::ReadResult read = buildfile::ParseBuildFile(first);
            ASSERT_TRUE(read.build.has_value()) << read.error;
            // The numbers came back; the names are the sheet's own again.
            EXPECT_EQ(read.build->classIndex, b.classIndex);
            EXPECT_EQ(read.build->attributes, b.attributes);
            EXPECT_EQ(read.build->logFields, b.logFields);
            EXPECT_EQ(read.build->rings, b.rings);
            for (int s = 0; s < 4; ++s) {
                const auto& w = read.build->weapons[s];
                EXPECT_EQ(std::vector<int>({w.category, w.weapon, w.path, w.level}),
                          std::vector<int>({b.weapons[s].category, b.weapons[s].weapon,
                                            b.weapons[s].path, b.weapons[s].level}));
                // The name written is the one the sheet chose, never the placeholder "x" that
                // hand-built records in this file carry.
                EXPECT_NE(w.name, "x");
                EXPECT_EQ(read.build->armour[s].item, b.armour[s].item);
                EXPECT_EQ(read.build->armour[s].level, b.armour[s].level);
            }
            // A save of a loaded save must be byte for byte the same: after one round trip the
            // file is fixed.
            ASSERT_TRUE(LoadBytes(d, first));
            EXPECT_EQ(SaveBytes(d), first) << "class " << b.classIndex;
        }
    });
}

TEST_F(LoadButtonTest, WeaponsAreComputedWithTheLoadedAttributes)
{
    WithMainWindow([&](MainDialog& d) {
        Click(d, 1080, 20);  // strength 33 on the sheet before the load
        ASSERT_TRUE(LoadBytes(d, Bytes(WorkedBuild())));
        // ロングソード: 80 + the bonus 11 (11.84 truncated); 雷の+5: 220 + 224.
        EXPECT_EQ(Text(d, 1047), "91");
        EXPECT_EQ(Text(d, 1048), "444");
        // The bonus is kept as a whole number, the truncation of 11.84 in the comment above.
        EXPECT_EQ(d.weaponPanels[0]->GetSelection().physicalBonus, 11);
        EXPECT_EQ(d.weaponPanels[1]->GetSelection().name, "雷のロングソード+5");
        // Empty slots: the label, "-" and the key -1.
        const WeaponSelection empty = d.weaponPanels[2]->GetSelection();
        EXPECT_EQ(empty.name, "-");
        EXPECT_EQ(empty.categoryIndex, -1);
        EXPECT_EQ(Text(*d.weaponPanels[2], 1109), "左 武器1");
        EXPECT_EQ(Text(d, 1049), "0");
        EXPECT_EQ(Text(d, 1092), "アイアンヘルム+7");
        EXPECT_EQ(Text(d, 1093), "ハベルの鎧");
        EXPECT_EQ(Text(d, 1094), "");
        EXPECT_EQ(d.armourPanels[Hands]->GetSelection().itemIndex, -1.0);
        EXPECT_EQ(Text(*d.armourPanels[Head], 1125), "5.5");  // lightning 3 × 1.85, cut to tenths

        // 魔術師 has strength 9, below ロングソード's 10: the penalty -64.
        BuildRecord weak = sample_builds::Raised(6, {0, 0, 0, 0, 0, 0, 0, 0}, 0);
        // The name in the file is "x"; the load takes the name from the key, and the figure below
        // is the one for ロングソード.
        weak.weapons[0] = {1, 1, 0, 0, "x"};
        ASSERT_TRUE(LoadBytes(d, Bytes(weak)));
        // 80 - 64 = 16: the base attack less the penalty for strength below the weapon's need.
        EXPECT_EQ(Text(d, 1047), "16");
    });
}

TEST_F(LoadButtonTest, LevelAndLevelCostFollowTheAttributes)
{
    WithMainWindow([&](MainDialog& d) {
        // 戦士 20, 8, 15, 16, 13, 11, 9, 9 and humanity 3: level 4 + 9 + 3 + 3.
        BuildRecord b = sample_builds::Raised(0, {9, 0, 3, 3, 0, 0, 0, 0}, 3);
        // 9 + 3 + 3 raises plus 3 humanity make 18 log entries, one per level gained.
        ASSERT_EQ(b.logCount, 18);
        ASSERT_TRUE(LoadBytes(d, Bytes(b)));
        EXPECT_EQ(Text(d, 1042), "19");
        EXPECT_EQ(Text(d, 1041), "2601");
        EXPECT_EQ(Text(d, 1031), "83");
        EXPECT_EQ(Text(d, 1032), "3");
        EXPECT_EQ(d.levelUpLog->count, 18);
        // The log holds the fields of the file in the same order, not merely the same count.
        EXPECT_TRUE(std::equal(b.logFields.begin(), b.logFields.end(), d.levelUpLog->entries.begin()));

        // 持たざるもの with every attribute at 50: level 318, past the costed levels.
        const int all[8] = {50, 50, 50, 50, 50, 50, 50, 50};
        ASSERT_TRUE(LoadBytes(d, Bytes(sample_builds::Raised(9, all, 0))));
        EXPECT_EQ(Text(d, 1042), "318");
        // A level past the costed ones shows -1 as its cost, not a number.
        EXPECT_EQ(Text(d, 1041), "-1");
    });
}

TEST_F(LoadButtonTest, EmptyLogDropsItsFillerAndRingsKeepTheDescription)
{
    WithMainWindow([&](MainDialog& d) {
        Click(d, 1074, 3);  // a log that the load must empty
        ASSERT_TRUE(ui::user::Select(d, 1021, 3));
        const std::string description = Text(d, 1121);
        ASSERT_FALSE(description.empty());

        // A build with no raises and no humanity, but with one log field, 2, that the load must
        // drop.
        BuildRecord b = sample_builds::Raised(0, {0, 0, 0, 0, 0, 0, 0, 0}, 0);
        b.logFields = {2};
        b.rings = {19, 41};  // 41: no such ring, so no selection
        ASSERT_TRUE(LoadBytes(d, Bytes(b)));
        // The count is 0, though the file carried a field and the sheet had a log of three.
        EXPECT_EQ(d.levelUpLog->count, 0);
        EXPECT_EQ(d.ring1Box.GetCurSel(), 19);
        EXPECT_EQ(d.ring2Box.GetCurSel(), -1);
        // Loading rings changes the selections but leaves the description text as the select above
        // set it.
        EXPECT_EQ(Text(d, 1121), description);
    });
}

TEST_F(LoadButtonTest, CrossbowOrShieldOnAPathWithoutFiguresLoadsAsAnEmptySlot)
{
    WithMainWindow([&](MainDialog& d) {
        BuildRecord b = WorkedBuild();
        b.weapons[0] = {15, 0, 3, 0, "x"};  // ライトクロスボウ, Crude
        b.weapons[3] = {16, 2, 9, 0, "x"};  // a shield, Mana
        ASSERT_TRUE(LoadBytes(d, Bytes(b)));
        for (int slot : {0, 3}) {
            const WeaponSelection w = d.weaponPanels[slot]->GetSelection();
            EXPECT_EQ(w.name, "-");
            EXPECT_EQ(w.categoryIndex, -1);
            // Besides the name and key, an empty slot weighs nothing, so it adds nothing to the
            // figures that follow.
            EXPECT_EQ(w.weight, 0);
        }
        EXPECT_EQ(Text(d, 1047), "0");
        EXPECT_EQ(Text(d, 1048), "444");  // the slots after it are unaffected
        const std::string saved = SaveBytes(d);
        // A save writes the slot as the empty line, not as the key it was loaded with, so a second
        // load sees an empty slot too.
        EXPECT_NE(saved.find("\x82\x50\r\n-1,-1,-1,-1,-\r\n"), std::string::npos);
    });
}

TEST_F(LoadButtonTest, OlderLineEndsAndEditedLabelsLoadTheSame)
{
    const std::string bytes = Bytes(WorkedBuild());
    // The same file with every carriage return dropped, lines ended by bare line feeds.
    std::string bareLf;
    for (char c : bytes)
        if (c != '\r') bareLf += c;
    std::string edited = bytes;
    // Changes only the text of one attribute's label line; the numbers under it stay as they are.
    edited.replace(edited.find("\x91\xCF\x8B\x76\x93\x78"), 6, "\x91\xCF\x8B\x76\x97\xCD");  // 耐久力
    WithMainWindow([&](MainDialog& d) {
        ASSERT_TRUE(LoadBytes(d, bytes));
        const std::string expected = SheetState(d);
        for (const std::string& variant : {bareLf, edited}) {
            // Each variant loads onto the start-up sheet, so a variant that loaded nothing would
            // leave the start-up state and fail the comparison.
            ASSERT_TRUE(LoadBytes(d, buildfile::kStartUpFile));
            ASSERT_TRUE(LoadBytes(d, variant));
            EXPECT_EQ(SheetState(d), expected);
        }
    });
}

TEST_F(LoadButtonTest, CancelChangesNothingAndAFileThatCannotBeOpenedIsReported)
{
    struct Case {
        const char* what;
        std::string path;
        std::string cause;
    };
    // Loads each case's path: per case, whether the sheet stayed as it was,
    // then the boxes it showed (BoxesSince).
    const auto loadEach = [this](MainDialog& d, const std::vector<Case>& cases) {
        // One state is taken before all the cases, so each case must leave the sheet exactly as it
        // was before the first.
        const std::string before = SheetState(d);
        std::vector<std::string> shown;
        for (const Case& c : cases) {
            const size_t boxes = MessageBoxesShown().size();
            Load(d, c.path);
            // Five strings per case: whether the sheet was kept, then the four that BoxesSince
            // gives.
            shown.push_back(SheetState(d) == before ? "kept" : "changed");
            for (const std::string& part : BoxesSince(boxes))
                shown.push_back(part);
        }
        return shown;
    };
    const auto expectReported = [](const std::vector<Case>& cases, const std::vector<std::string>& shown) {
        ASSERT_EQ(shown.size(), 5 * cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            EXPECT_EQ(shown[5 * i], "kept") << c.what;
            // One box per case, with the stop icon and the program's caption; its text is the
            // path, " を開けません。" and the cause on a second line.
            ExpectStopBox(shown, 5 * i + 1, 1, c.path + " を開けません。" + c.cause, c.what);
        }
    };

    // A link whose target is itself, so opening it follows links until the system gives up.
    ASSERT_EQ(::symlink("loop.txt", PathOf("loop.txt").c_str()), 0);
    const std::vector<Case> cases = {
        {"a missing file", PathOf("none.txt"), "\nﾌｧｲﾙが見つかりません。"},
        {"a missing folder", PathOf("none/build.txt"), "\nﾌｧｲﾙが見つかりません。"},
        {"a name too long", PathOf(std::string(300, 'L') + ".txt"), "\nﾌｧｲﾙ名が長すぎます。"},
        {"a loop of links", PathOf("loop.txt"), "\nｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます。"},
    };
    std::vector<std::string> shown;
    WithMainWindow([&](MainDialog& d) {
        // Moves the sheet off its start, so a load that applied would show as a change.
        Click(d, 1074, 2);
        const std::string before = SheetState(d);
        // The cancelled dialog must still be the only one shown, and an open dialog, not a save
        // dialog.
        ui::headless::CancelFileDialog();
        Click(d, kLoadButton);
        EXPECT_TRUE(MessageBoxesShown().empty()) << "a cancelled load says nothing";
        EXPECT_EQ(SheetState(d), before);
        ASSERT_EQ(ui::headless::FileDialogsShown().size(), 1u);
        EXPECT_TRUE(ui::headless::FileDialogsShown()[0].open);
        shown = loadEach(d, cases);
    });
    expectReported(cases, shown);

    // A file of the user's without read permission.
    std::string why;
    // Root reads a file whatever its permission bits, so this case needs a user without root; none
    // found skips the rest.
    const auto user = as_user::Unprivileged(why);
    if (!user)
        GTEST_SKIP() << why;
    const std::string locked = PathOf("locked.txt");
    WriteFile(locked, buildfile::kStartUpFile);
    // Mode 0, then the user is given the folder and the file, so the failure is the permission and
    // not ownership.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_TRUE(as_user::GiveTo(*user, dir) && as_user::GiveTo(*user, locked));
    const std::vector<Case> locks = {
        {"a file without read permission", locked, "\nｱｸｾｽが拒否されました。"},
    };
    // The load runs as that user; the results come back packed as strings, since only strings pass
    // between the two.
    const auto sent = as_user::Run(
        *user,
        [&] {
            std::vector<std::string> shown;
            WithMainWindow([&](MainDialog& d) {
                Click(d, 1074, 2);  // a sheet the file would change
                shown = loadEach(d, locks);
            });
            return as_user::Pack(shown);
        },
        why);
    // A run that failed with a reason skips; a failure with no reason falls through to the
    // assertion below.
    if (!sent && !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(sent);
    expectReported(locks, as_user::Unpack(*sent));
}

// A folder or a named pipe without a writer is no build file: refused at
// once like any other, without waiting for a writer, the sheet as it was.
TEST_F(LoadButtonTest, AFolderOrANamedPipeIsRefusedAtOnce)
{
    ASSERT_EQ(::mkdir(PathOf("folder.txt").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(PathOf("pipe.txt").c_str(), 0644), 0);
    ::alarm(30);  // a load that waits on the pipe ends the test here
    WithMainWindow([&](MainDialog& d) {
        ASSERT_TRUE(LoadBytes(d, Bytes(WorkedBuild())));
        const std::string before = SheetState(d);
        // Each is refused with one exclamation box and leaves the sheet as the worked build left
        // it.
        for (const std::string name : {"folder.txt", "pipe.txt"}) {
            const size_t boxes = MessageBoxesShown().size();
            Load(d, PathOf(name));
            EXPECT_EQ(SheetState(d), before) << name;
            ASSERT_EQ(MessageBoxesShown().size(), boxes + 1) << name;
            const ui::MessageBoxRequest& box = MessageBoxesShown().back();
            EXPECT_EQ(box.text, PathOf(name) + " は正しいビルドファイルではないため、読み込みませんでした。");
            EXPECT_EQ(box.type & ui::MB_ICON_MASK, ui::MB_ICONEXCLAMATION);
        }
    });
    ::alarm(0);
}

// The kernel's log (/proc/kmsg, root's only) is listed as a regular file,
// and a read of it waits for the next message: a load reads it without
// waiting, and refuses it at once, by its own name or through a link named
// like a build file. Run in a child with a time limit, so that a load that
// waits fails the test rather than holding it.
TEST_F(LoadButtonTest, AFileWhoseReadWouldWaitIsRefusedAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may read /proc/kmsg";
    if (::access("/proc/kmsg", F_OK) != 0)
        GTEST_SKIP() << "this system has no /proc/kmsg";
    ASSERT_EQ(::symlink("/proc/kmsg", PathOf("x.txt").c_str()), 0);
    std::string why;
    const auto sent = as_user::InChild(
        [] { return std::string(); },
        [&] {
            std::vector<std::string> seen;
            WithMainWindow([&](MainDialog& d) {
                ASSERT_TRUE(LoadBytes(d, Bytes(WorkedBuild())));
                const std::string before = SheetState(d);
                // The same file twice: by its own name, then through a link whose name ends in
                // .txt.
                for (const std::string& path : {std::string("/proc/kmsg"), PathOf("x.txt")}) {
                    const size_t boxes = MessageBoxesShown().size();
                    Load(d, path);
                    seen.push_back(path);
                    seen.push_back(SheetState(d) == before ? "as it was" : "changed");
                    seen.push_back(std::to_string(MessageBoxesShown().size() - boxes));
                    // Guards the back() call when no box was shown at all.
                    seen.push_back(MessageBoxesShown().empty() ? "" : MessageBoxesShown().back().text);
                }
            });
            return as_user::Pack(seen);
        },
        why);
    ASSERT_TRUE(sent) << why;
    const std::vector<std::string> seen = as_user::Unpack(*sent);
    // Two paths, four strings each: the path, the sheet, the count of boxes and the last text.
    ASSERT_EQ(seen.size(), 8u);
    for (size_t at = 0; at < seen.size(); at += 4) {
        const std::string& path = seen[at];
        EXPECT_EQ(seen[at + 1], "as it was") << path << ": the sheet";
        EXPECT_EQ(seen[at + 2], "1") << path << ": one message";
        // Refused as no build file; a system that keeps its log from root
        // says why it cannot be opened instead.
        EXPECT_TRUE(seen[at + 3] == path + " は正しいビルドファイルではないため、読み込みませんでした。" ||
                    seen[at + 3] == path + " を開けません。\nｱｸｾｽが拒否されました。")
            << seen[at + 3];
    }
}

// Replaces the first occurrence only; a text not found fails the test and returns the string
// unchanged, so the case then loads the good bytes.
std::string Replaced(std::string s, const std::string& from, const std::string& to)
{
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST_F(LoadButtonTest, RefusedFilesChangeNothingAndSaySo)
{
    const std::string good = Bytes(WorkedBuild());
    // Builds a case from the worked record with one field changed by change, formatted as the
    // program writes it.
    auto withRecord = [&](auto change) {
        BuildRecord b = WorkedBuild();
        change(b);
        return Bytes(b);
    };
    // A fixed seed, so the noise is the same bytes on every run.
    std::mt19937 random(7);
    std::string noise(600, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // A little-endian byte order mark, then each byte of the good file widened to two with a zero
    // high byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : good) {
        utf16 += c;
        utf16 += '\0';
    }
    // Each case differs from the good file in one way: an input that cannot be read, a field out
    // of range, or a key that names nothing in the catalogue; "two megabytes" appends 2 << 20 =
    // 2,097,152 bytes to a good file.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"binary noise", noise},
        {"UTF-16", utf16},
        {"two megabytes", good + std::string(2 << 20, '1')},
        {"a field of 5000 bytes", Replaced(good, "\r\n16\r\n", "\r\n" + std::string(5000, '1') + "\r\n")},
        {"a huge log count", Replaced(good, "\r\n3,", "\r\n999999999,")},
        {"a log count past the attributes", Replaced(good, "\r\n3,", "\r\n4,0,")},
        {"class -1", withRecord([](BuildRecord& b) { b.classIndex = -1; })},
        {"class 10", withRecord([](BuildRecord& b) { b.classIndex = 10; })},
        {"an attribute below the class start",
         withRecord([](BuildRecord& b) { b.attributes[0] -= 1; b.logCount = 2; b.logFields.pop_back(); })},
        {"an attribute past 50", withRecord([](BuildRecord& b) { b.attributes[1] = 51; })},
        {"negative humanity", withRecord([](BuildRecord& b) { b.attributes[8] = -1; })},
        {"a log code of 3", withRecord([](BuildRecord& b) { b.logFields[1] = 3; })},
        {"a negative log code", withRecord([](BuildRecord& b) { b.logFields[0] = -1; })},
        {"category 21", withRecord([](BuildRecord& b) { b.weapons[2] = {21, 0, 0, 0, "x"}; })},
        {"an empty catalogue slot", withRecord([](BuildRecord& b) { b.weapons[2] = {0, 7, 0, 0, "x"}; })},
        {"a negative weapon", withRecord([](BuildRecord& b) { b.weapons[2] = {1, -1, 0, 0, "x"}; })},
        {"a level past the path's", withRecord([](BuildRecord& b) { b.weapons[2] = {1, 1, 1, 6, "x"}; })},
        {"a path a material lacks", withRecord([](BuildRecord& b) { b.weapons[2] = {11, 7, 1, 0, "x"}; })},
        {"head row 60", withRecord([](BuildRecord& b) { b.armour[0] = {60, 0, "x"}; })},
        {"armour level -1", withRecord([](BuildRecord& b) { b.armour[1] = {0, -1, "x"}; })},
        {"a level the piece lacks", withRecord([](BuildRecord& b) { b.armour[1] = {49, 1, "x"}; })},
    };
    WithMainWindow([&](MainDialog& d) {
        // The start-up file, a few clicks and a ring selection give a sheet a partial load would
        // visibly change.
        ASSERT_TRUE(LoadBytes(d, buildfile::kStartUpFile));
        Click(d, 1078, 4);
        ASSERT_TRUE(ui::user::Select(d, 1022, 7));
        const std::string before = SheetState(d);
        for (const Case& c : cases) {
            const size_t boxes = MessageBoxesShown().size();
            EXPECT_FALSE(LoadBytes(d, c.bytes)) << c.what;
            EXPECT_EQ(SheetState(d), before) << c.what;
            // Exactly one box per refusal; a refusal that showed two boxes, or none, stops the
            // test here.
            ASSERT_EQ(MessageBoxesShown().size(), boxes + 1) << c.what;
            const ui::MessageBoxRequest& box = MessageBoxesShown().back();
            EXPECT_EQ(box.text, PathOf("load.txt") + " は正しいビルドファイルではないため、読み込みませんでした。");
            EXPECT_EQ(box.type & ui::MB_ICON_MASK, ui::MB_ICONEXCLAMATION);
        }
    });
}

TEST_F(LoadButtonTest, EveryTruncationIsRefusedWholeOrLoadsTheBuild)
{
    BuildRecord b = WorkedBuild();
    // A non-empty last slot, so the file ends in that piece's name, "x", after a final comma.
    b.armour[3] = {3, 2, "x"};
    const std::string bytes = Bytes(b);
    WithMainWindow([&](MainDialog& d) {
        ASSERT_TRUE(LoadBytes(d, bytes));
        const std::string loaded = SheetState(d);
        ASSERT_TRUE(LoadBytes(d, buildfile::kStartUpFile));
        const std::string startUp = SheetState(d);
        // Every prefix of the file, from empty to one byte short.
        for (size_t n = 0; n < bytes.size(); ++n) {
            const bool accepted = LoadBytes(d, bytes.substr(0, n));
            // Only a cut inside the last field, the legs' name, keeps the build.
            ASSERT_EQ(accepted, n > bytes.rfind(',')) << n;
            EXPECT_EQ(SheetState(d), accepted ? loaded : startUp) << n;
            if (accepted) {
                // After each accepted cut the sheet goes back to the start-up state, so the next
                // accepted cut must change it again.
                ASSERT_TRUE(LoadBytes(d, buildfile::kStartUpFile));
            }
        }
    });
}

TEST_F(LoadButtonTest, APickerWindowThatCannotBeMadeChangesNothing)
{
    // A fresh main window for each template, so the first failure cannot carry into the second
    // run.
    for (int templateId : {130, 133}) {
        WithMainWindow([&](MainDialog& d) {
            const std::string before = SheetState(d);
            ui::headless::FailWindowCreation(templateId);
            // Whether a box appears is not checked here; only that the sheet is left as it was.
            LoadBytes(d, Bytes(WorkedBuild()));
            EXPECT_EQ(SheetState(d), before) << templateId;
        });
    }
}

}  // namespace
