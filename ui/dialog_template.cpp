/*
 * Keeps registered dialog templates in one process-wide map keyed by id, created on first use;
 * registering copies the template and replaces any earlier one with the same id.
 */
#include "ui/dialog_template.h"

#include <map>

namespace ui {
namespace {

std::map<int, DialogTemplate>& Templates() {
  static std::map<int, DialogTemplate> templates;
  return templates;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
  Templates()[dialogTemplate.id] = dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(int id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : &it->second;
}

void UnregisterDialogTemplate(int id) { Templates().erase(id); }

}  // namespace ui
