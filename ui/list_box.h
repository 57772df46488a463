#pragma once
// A list box member.
#include <string>

#include "ui/item_list_handle.h"

namespace ui {

class ListBox : public ItemListHandle {
 public:
  // The item's text; its length, or LB_ERR (text unchanged).
  int GetText(int index, std::string& text) const { return ItemText(index, text); }
};

}  // namespace ui
