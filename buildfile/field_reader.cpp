/*
 * Read scans from the saved position up to and past the next separator, so successive calls walk
 * the fields in order; a CR not followed by LF stays in the text.
 */
#include "buildfile/field_reader.h"

namespace buildfile {

Field FieldReader::Read() {
  Field f;
  while (pos_ < bytes_.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes_[pos_++]);
    if (c == ',') {
      f.stop = FieldStop::Comma;
      return f;
    }
    if (c == '\n') {
      f.stop = FieldStop::LineEnd;
      return f;
    }
    if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') {
      ++pos_;
      f.stop = FieldStop::LineEnd;
      return f;
    }
    if (c == 0xFF) {
      f.stop = FieldStop::Byte0xFF;
      return f;
    }
    // Bytes beyond kKeptBytes still count toward length but are left out of text.
    if (f.text.size() < kKeptBytes) f.text.push_back(static_cast<char>(c));
    ++f.length;
  }
  f.stop = FieldStop::EndOfFile;
  return f;
}

}  // namespace buildfile
