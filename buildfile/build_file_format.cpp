/*
 * Writes and reads the build file's 21 label and value line pairs in one fixed order.
 * FormatBuildFile appends each label, numbers in decimal and names converted to CP932, and gives
 * nothing if any text cannot be converted. ParseBuildFile reads the same order back through
 * Parser, which takes one field at a time from FieldReader and checks that each field ends where
 * its position needs: a comma, a line end, or the file's end. Parser keeps only the first failure,
 * and every later read returns empty, so ParseBuildFile need not check between steps.
 */
#include "buildfile/build_file_format.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "buildfile/cp932.h"
#include "buildfile/field_reader.h"

namespace buildfile {
namespace {

// Labels are written but never compared when reading: Label() only requires that the line holds a
// single field.
constexpr const char* kAttributeLabels[kAttributeCount] = {
    "体力", "記憶力", "持久力", "筋力", "技量", "耐久度", "理力", "信仰", "人間性"};
constexpr const char* kRingLabels[2] = {"指輪１", "指輪２"};
constexpr const char* kWeaponLabels[4] = {"右手武器１", "右手武器２", "左手武器１", "左手武器２"};
constexpr const char* kArmourLabels[4] = {"防具：頭", "防具：体", "防具：手甲", "防具：足甲"};

// A longer field refuses the whole file; see Next.
constexpr size_t kMaxFieldBytes = 1023;

// Appends text in CP932; false when it has no CP932 form.
bool AppendText(std::string& out, std::string_view utf8) {
  auto bytes = Utf8ToCp932(utf8);
  if (!bytes) return false;
  out += *bytes;
  return true;
}

// Sixteen bytes hold the longest int, "-2147483648", which is 11 characters plus the terminating
// zero.
void AppendInt(std::string& out, int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  out += buf;
}

}  // namespace

std::optional<std::string> FormatBuildFile(const BuildRecord& b) {
  if (b.logCount < 0 || b.logCount > kLogCapacity) return std::nullopt;
  // A count of 0 still writes one code field, so the line reads "0,c" rather than "0".
  // ParseBuildFile expects exactly this shape.
  if (b.logFields.size() != static_cast<size_t>(std::max(b.logCount, 1))) return std::nullopt;

  std::string out;
  bool ok = true;
  // AppendText runs before "&& ok", so every text is still appended after an earlier failure; only
  // the final result is dropped.
  auto label = [&](const char* text) {
    ok = AppendText(out, text) && ok;
    out += "\r\n";
  };
  auto nameAndEnd = [&](const std::string& name) {
    ok = AppendText(out, name) && ok;
    out += "\r\n";
  };

  // The class line is "index,name".
  label("素性");
  AppendInt(out, b.classIndex);
  out += ',';
  nameAndEnd(b.className);

  for (int i = 0; i < kAttributeCount; ++i) {
    label(kAttributeLabels[i]);
    AppendInt(out, b.attributes[i]);
    out += "\r\n";
  }

  // The log line is the count, then its codes, for example "2,0,1" for a count of 2.
  label("強化");
  AppendInt(out, b.logCount);
  for (int code : b.logFields) {
    out += ',';
    AppendInt(out, code);
  }
  out += "\r\n";

  for (int r = 0; r < 2; ++r) {
    label(kRingLabels[r]);
    AppendInt(out, b.rings[r]);
    out += ',';
    nameAndEnd(b.ringNames[r]);
  }

  // Each weapon line is "category,weapon,path,level,name".
  for (int s = 0; s < 4; ++s) {
    const WeaponEntry& w = b.weapons[s];
    label(kWeaponLabels[s]);
    for (int v : {w.category, w.weapon, w.path, w.level}) {
      AppendInt(out, v);
      out += ',';
    }
    nameAndEnd(w.name);
  }

  for (int s = 0; s < 4; ++s) {
    const ArmourEntry& a = b.armour[s];
    label(kArmourLabels[s]);
    AppendInt(out, a.item);
    out += ',';
    AppendInt(out, a.level);
    out += ',';
    nameAndEnd(a.name);
  }

  // One name or label with no CP932 form makes the whole build unwritable.
  if (!ok) return std::nullopt;
  return out;
}

namespace {

// Walks the file field by field and checks that each field ends where the
// line structure says it must.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : reader_(bytes) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  void Label() { Next(/*lastOnLine=*/true, /*lastInFile=*/false); }

  // By default the number must be followed by a comma; pass true for a number that ends its line.
  int Number(bool lastOnLine = false) {
    std::string text = Next(lastOnLine, false);
    if (failed()) return 0;
    auto value = ParseInt(text);
    if (!value) {
      Fail("a number does not fit");
      return 0;
    }
    return *value;
  }

  std::string Name(bool lastInFile = false) {
    std::string raw = Next(true, lastInFile);
    if (failed()) return {};
    // Names are for people only; one we cannot decode is kept empty.
    return Cp932ToUtf8(raw).value_or(std::string());
  }

  void Fail(const std::string& why) {
    // Only the first reason is kept, because later failures usually follow from it.
    if (error_.empty()) error_ = why;
  }

  // atoi's reading of a field: leading white space, an optional sign, then
  // digits up to the first other byte; no digits reads as 0. A value that
  // does not fit an int is refused instead of wrapping.
  static std::optional<int> ParseInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10 + (text[i] - '0');
      // The loop stops once the value passes INT_MAX+1, so the long long can never overflow.
      // INT_MAX+1 itself is let through so that "-2147483648" can become INT_MIN.
      if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // "2147483648" passes the loop but fails here; its negative form fits.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
      return std::nullopt;
    return static_cast<int>(value);
  }

 private:
  std::string Next(bool lastOnLine, bool lastInFile) {
    if (failed()) return {};
    Field f = reader_.Read();
    if (f.length > kMaxFieldBytes) {
      Fail("a field is too long");
      return {};
    }
    // The end of the file may end a line only for the file's very last field, whose line end is
    // optional.
    const bool endsLine = f.stop == FieldStop::LineEnd ||
                          (lastInFile && f.stop == FieldStop::EndOfFile);
    if (f.stop == FieldStop::EndOfFile && !lastInFile) {
      Fail("the file ends early");
    } else if (lastOnLine ? !endsLine : f.stop != FieldStop::Comma) {
      Fail("a line holds the wrong number of fields");
    }
    return f.text;
  }

  FieldReader reader_;
  std::string error_;
};

}  // namespace

ReadResult ParseBuildFile(std::string_view bytes) {
  Parser p(bytes);
  BuildRecord b;

  p.Label();
  b.classIndex = p.Number();
  b.className = p.Name();

  for (int i = 0; i < kAttributeCount; ++i) {
    p.Label();
    b.attributes[i] = p.Number(true);
  }

  p.Label();
  b.logCount = p.Number();
  // The range is checked before assign(), so a huge count is refused instead of allocating up to
  // that many fields.
  if (!p.failed() && (b.logCount < 0 || b.logCount > kLogCapacity)) {
    p.Fail("the level-up count is out of range");
  }
  if (!p.failed()) {
    // This mirrors FormatBuildFile: a count of 0 still has one code field. Only the last code ends
    // the line.
    const int fields = std::max(b.logCount, 1);
    b.logFields.assign(fields, 0);
    for (int i = 0; i < fields && !p.failed(); ++i) b.logFields[i] = p.Number(i == fields - 1);
  }

  for (int r = 0; r < 2; ++r) {
    p.Label();
    b.rings[r] = p.Number();
    b.ringNames[r] = p.Name();
  }

  for (WeaponEntry& w : b.weapons) {
    p.Label();
    w.category = p.Number();
    w.weapon = p.Number();
    w.path = p.Number();
    w.level = p.Number();
    w.name = p.Name();
  }

  for (int s = 0; s < 4; ++s) {
    ArmourEntry& a = b.armour[s];
    p.Label();
    a.item = p.Number();
    a.level = p.Number();
    // The last armour name may end at the end of the file instead of at a line end.
    a.name = p.Name(/*lastInFile=*/s == 3);
  }

  // A partly filled record is discarded, and the caller gets only the first reason.
  if (p.failed()) return {std::nullopt, p.error()};
  return {std::move(b), {}};
}

}  // namespace buildfile
