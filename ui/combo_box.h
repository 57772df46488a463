#pragma once
// A combo box member; its window text is the text of its edit field.
#include <string>

#include "ui/item_list_handle.h"

namespace ui {

class ComboBox : public ItemListHandle {
 public:
  // The item's text; its length, or CB_ERR (text unchanged).
  int GetLBText(int index, std::string& text) const { return ItemText(index, text); }
};

}  // namespace ui
