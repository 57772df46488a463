/*
 * Tests FormatBuildFile and ParseBuildFile together. Formatting the start-up build must give
 * kStartUpFile byte for byte, and any formatted record must parse back to the same fields and
 * format again to the same bytes. Reading accepts the loose forms listed in
 * ReadsWhatOlderReadersAccepted but refuses malformed or oversized input with a non-empty error.
 * Every truncated prefix of a file is either refused or read whole, and formatting gives nothing
 * for a record it cannot write.
 */
#include "buildfile/build_file_format.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/buildfile/start_up_file.h"

namespace buildfile {
namespace {

BuildRecord StartUpBuild() {
  BuildRecord b;
  b.classIndex = 0;
  b.className = "戦士";
  b.attributes = {11, 8, 12, 13, 13, 11, 9, 9, 0};
  return b;
}

// A build touching every line: a long log, rings, weapons and armour.
BuildRecord VariedBuild() {
  BuildRecord b;
  b.classIndex = 6;
  b.className = "魔術師";
  b.attributes = {20, 30, 11, 9, 11, 8, 50, 8, 7};
  b.logCount = 120;
  b.logFields.clear();
  // Codes cycle 0, 1, 2 over all 120 entries, so the log line carries each known code.
  for (int i = 0; i < 120; ++i) b.logFields.push_back(i % 3);
  b.rings = {14, -1};
  // An empty ring slot (-1) pairs with an empty name.
  b.ringNames = {"ハベルの指輪", ""};
  b.weapons[0] = {1, 4, 1, 5, "雷のロングソード+5"};
  b.weapons[2] = {18, 0, 0, 15, "呪術の火+15"};
  b.armour[0] = {51, 0, "知恵者の兜"};
  b.armour[3] = {2, 4, "アイアンレギンス+4"};
  return b;
}

TEST(BuildFileFormat, StartUpFileIsThe325BytesOfTheFormat) {
  auto bytes = FormatBuildFile(StartUpBuild());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), 325u);
  EXPECT_EQ(*bytes, kStartUpFile);
}

TEST(BuildFileFormat, LogLineHoldsCountThenCodesOrTheFiller) {
  struct Case {
    int count;
    std::vector<int> fields;
    const char* line;
  } cases[] = {
      {3, {0, 0, 2}, "3,0,0,2\r\n"},  // vitality twice, then resistance
      {0, {1}, "0,1\r\n"},            // faith raised and lowered: the code stays behind
      {0, {0}, "0,0\r\n"},
  };
  for (const Case& c : cases) {
    BuildRecord b = StartUpBuild();
    b.logCount = c.count;
    b.logFields = c.fields;
    auto bytes = FormatBuildFile(b);
    ASSERT_TRUE(bytes.has_value());
    // The searched bytes are a fixed preceding line and its CRLF, then the expected log line, so a
    // match also pins where the log line stands.
    EXPECT_NE(bytes->find(std::string("\x8B\xAD\x89\xBB\r\n") + c.line), std::string::npos) << c.line;
  }
}

TEST(BuildFileFormat, RefusesARecordItCannotWrite) {
  BuildRecord b = StartUpBuild();
  // 901 is one past the 900 that the reader refuses as well (see RefusesMalformedFiles).
  b.logCount = 901;
  b.logFields.assign(901, 0);
  EXPECT_FALSE(FormatBuildFile(b).has_value());
  b = StartUpBuild();
  b.logCount = 2;  // two codes promised, one given
  EXPECT_FALSE(FormatBuildFile(b).has_value());
  b = StartUpBuild();
  b.className = "\xF0\x9F\x98\x80";  // no CP932 form
  EXPECT_FALSE(FormatBuildFile(b).has_value());
}

TEST(BuildFileFormat, WrittenFilesReadBackToTheSameRecordAndBytes) {
  // The varied build fills ring, weapon and armour lines that the start-up build leaves empty.
  for (const BuildRecord& original : {StartUpBuild(), VariedBuild()}) {
    auto bytes = FormatBuildFile(original);
    ASSERT_TRUE(bytes.has_value());
    ReadResult read = ParseBuildFile(*bytes);
    ASSERT_TRUE(read.build.has_value()) << read.error;
    const BuildRecord& b = *read.build;
    EXPECT_EQ(b.classIndex, original.classIndex);
    EXPECT_EQ(b.className, original.className);
    EXPECT_EQ(b.attributes, original.attributes);
    EXPECT_EQ(b.logCount, original.logCount);
    EXPECT_EQ(b.logFields, original.logFields);
    EXPECT_EQ(b.rings, original.rings);
    EXPECT_EQ(b.ringNames, original.ringNames);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(b.weapons[s].category, original.weapons[s].category);
      EXPECT_EQ(b.weapons[s].level, original.weapons[s].level);
      EXPECT_EQ(b.weapons[s].name, original.weapons[s].name);
      EXPECT_EQ(b.armour[s].item, original.armour[s].item);
      EXPECT_EQ(b.armour[s].level, original.armour[s].level);
    }
    // Compares optionals: the record read back must format again, and to the same bytes.
    EXPECT_EQ(FormatBuildFile(b), bytes);
  }
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  // Replaces only the first occurrence; from must occur in s, else replace is given npos and
  // throws std::out_of_range.
  s.replace(s.find(from), from.size(), to);
  return s;
}

TEST(BuildFileFormat, ReadsWhatOlderReadersAccepted) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"bare LF line ends", [] {
         // Dropping every CR turns each CRLF into a bare LF.
         std::string s = kStartUpFile, out;
         for (char c : s) if (c != '\r') out += c;
         return out;
       }()},
      {"no line end after the last line", kStartUpFile.substr(0, kStartUpFile.size() - 2)},
      {"edited labels", Replace(kStartUpFile, "\x91\xCF\x8B\x76\x93\x78", "\x91\xCF\x8B\x76\x97\xCD")},
      {"anything after line 42", kStartUpFile + "extra\r\n"},
      {"white space and a sign before a number", Replace(kStartUpFile, "\r\n11\r\n", "\r\n +11\r\n")},
  };
  for (const Case& c : cases) {
    ReadResult r = ParseBuildFile(c.bytes);
    ASSERT_TRUE(r.build.has_value()) << c.what << ": " << r.error;
    // Each variant must still read the first attribute as 11 and armour slot 3 as empty (-1), as
    // the start-up file has them.
    EXPECT_EQ(r.build->attributes[0], 11) << c.what;
    EXPECT_EQ(r.build->armour[3].item, -1) << c.what;
  }
}

TEST(BuildFileFormat, RefusesMalformedFiles) {
  const std::string many(2000, '9');
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"a missing field", Replace(kStartUpFile, "-1,-1,-1,-1,-", "-1,-1,-1,-")},
      {"an extra field", Replace(kStartUpFile, "0,-\r\n", "0,-,x\r\n")},
      {"a field of 2000 bytes", Replace(kStartUpFile, "\r\n11\r\n", "\r\n" + many + "\r\n")},
      {"a number past int", Replace(kStartUpFile, "\r\n11\r\n", "\r\n2147483648\r\n")},
      {"a log count past 900", Replace(kStartUpFile, "0,0\r\n", "901,0\r\n")},
      {"a negative log count", Replace(kStartUpFile, "0,0\r\n", "-1,0\r\n")},
      {"a huge log count", Replace(kStartUpFile, "0,0\r\n", "99999999,0\r\n")},
      {"a 0xFF byte inside a name", Replace(kStartUpFile, "0,-\r\n", "0,-\xFF\r\n")},
      {"UTF-16", [] {
         // A little-endian byte-order mark, then each byte followed by a zero, so the reader meets
         // NULs between characters.
         std::string out = "\xFF\xFE";
         for (char c : kStartUpFile) { out += c; out += '\0'; }
         return out;
       }()},
  };
  // 2147483648 is one past the largest 32-bit int. A refused file must also carry a reason: error
  // is never empty.
  for (const Case& c : cases) {
    ReadResult r = ParseBuildFile(c.bytes);
    EXPECT_FALSE(r.build.has_value()) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
}

TEST(BuildFileFormat, EveryTruncationIsRefusedOrReadWhole) {
  auto bytes = FormatBuildFile(VariedBuild());
  ASSERT_TRUE(bytes.has_value());
  for (size_t n = 0; n < bytes->size(); ++n) {
    // A cut at n keeps bytes [0, n). Once n passes the last comma's index the comma stays and only
    // the final field shrinks. Any cut at or before it loses a whole field and must be refused.
    ReadResult r = ParseBuildFile(std::string_view(*bytes).substr(0, n));
    // Only a cut inside the last field, the legs' name, keeps the build.
    EXPECT_EQ(r.build.has_value(), n > bytes->rfind(',')) << n;
  }
}

}  // namespace
}  // namespace buildfile
