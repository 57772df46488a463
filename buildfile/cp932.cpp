/*
 * Converts between UTF-8 and CP932 with iconv, opening and closing a fresh conversion descriptor
 * on each call, and gives nullopt when the encoding cannot be opened, the input holds a sequence
 * that cannot be converted, or not all input is consumed.
 */
#include "buildfile/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace buildfile {
namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  // Four output bytes per input byte plus slack lets one iconv call finish; if the buffer still
  // runs short, iconv fails and nullopt follows.
  out.resize(in.size() * 4 + 16);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8);
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932);
}

}  // namespace buildfile
