#pragma once
// Icons: images registered under a resource id, loaded by that id.
#include <cstdint>
#include <vector>

namespace ui {

// Pixels row by row from the top, 0xAARRGGBB.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// A loaded icon: the resource id, 0 for none.
struct Icon {
  int id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Icon& o) const { return id == o.id; }
  bool operator!=(const Icon& o) const { return id != o.id; }
};

void RegisterIcon(int id, const IconImage& image);
// The icon of that id; a null icon when none is registered.
Icon LoadIcon(int id);
// Null for a null or unknown icon.
const IconImage* FindIconImage(Icon icon);

}  // namespace ui
