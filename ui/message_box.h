#pragma once
// Message boxes: a text, a caption, buttons and an icon (MB_* flags).
#include <string>

#include "ui/constants.h"

namespace ui {

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  unsigned type = MB_OK;
};

// Shows the box until the user answers; returns IDOK, IDYES or IDNO.
int MessageBox(const std::string& text, const std::string& caption, unsigned type = MB_OK);
// The application's name as caption.
int MessageBox(const std::string& text, unsigned type = MB_OK);

}  // namespace ui
