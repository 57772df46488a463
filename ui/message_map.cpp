/*
 * Looks up handlers through a class's table, then through each base table in turn.
 */
#include "ui/message_map.h"

namespace ui {

const MessageMapEntry* MessageMap::Find(int message, int notification, int controlId) const {
  for (const MessageMap* map = this; map != nullptr; map = map->base) {
    for (const MessageMapEntry& entry : map->entries) {
      if (entry.message != message) continue;
      // Only WM_COMMAND entries must also match the notification and the control id; any other
      // message matches by message alone.
      if (message == WM_COMMAND &&
          (entry.notification != notification || entry.controlId != controlId)) {
        continue;
      }
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace ui
