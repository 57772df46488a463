#pragma once

// Splits build-file bytes into fields. ',' and a line end (LF, or CR LF as
// one) end a field; so does a 0xFF byte, which older readers took for the end
// of the file, and the end of the bytes itself. Reading past the end yields
// empty fields.

#include <cstddef>
#include <string>
#include <string_view>

namespace buildfile {

enum class FieldStop { Comma, LineEnd, Byte0xFF, EndOfFile };

struct Field {
  std::string text;     // at most kKeptBytes bytes of the field
  size_t length = 0;    // the field's full length in bytes
  FieldStop stop = FieldStop::EndOfFile;
};

class FieldReader {
 public:
  // Longer fields are measured but not kept whole.
  static constexpr size_t kKeptBytes = 1024;

  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}
  Field Read();

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

}  // namespace buildfile
