/*
 * Keeps registered images in one map keyed by id. LoadIcon returns an icon only for a registered
 * id, and FindIconImage looks that id up again.
 */
#include "ui/icon.h"

#include <map>

namespace ui {
namespace {

std::map<int, IconImage>& Images() {
  static std::map<int, IconImage> images;
  return images;
}

}  // namespace

// Registering an id again replaces its image.
void RegisterIcon(int id, const IconImage& image) { Images()[id] = image; }

Icon LoadIcon(int id) { return Images().count(id) != 0 ? Icon{id} : Icon{}; }

const IconImage* FindIconImage(Icon icon) {
  auto it = Images().find(icon.id);
  return it == Images().end() ? nullptr : &it->second;
}

}  // namespace ui
