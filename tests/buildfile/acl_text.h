#pragma once
// What a file holds beside its bytes, as the tests set and read it: its ACL
// in the short form, and its extended attributes.
#include <acl/libacl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

// A file's ACL of the given type in its short form ("u::rw-,u:4242:r--,
// g::---,m::r--,o::---"); a file without entries of its own shows its
// mode's three. "(error: ...)" when it cannot be read.
inline std::string AclOf(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
  const acl_t acl = ::acl_get_file(path.c_str(), type);
  if (acl == nullptr) return std::string("(error: ") + std::strerror(errno) + ")";
  char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  const std::string shown = text != nullptr ? text : "(error: no text)";
  ::acl_free(text);
  ::acl_free(acl);
  return shown;
}

// Gives a file or folder an ACL in the short form; 0 or the error.
inline int SetAcl(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  const acl_t acl = ::acl_from_text(text);
  if (acl == nullptr) return errno;
  const int error = ::acl_set_file(path.c_str(), type, acl) == 0 ? 0 : errno;
  ::acl_free(acl);
  return error;
}

// One extended attribute's value, or "(missing)".
inline std::string AttributeOf(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "(missing)" : std::string(value, static_cast<size_t>(n));
}
