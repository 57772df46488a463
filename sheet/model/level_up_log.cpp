/*
 * Both edits work only at the newest end; Append also refuses a count already below 0.
 */
#include "sheet/model/level_up_log.h"

bool LevelUpLog::Append(LevelUpCode code)
{
    if (count < 0 || count >= kCapacity) return false;
    entries[count] = static_cast<int>(code);
    ++count;
    return true;
}

bool LevelUpLog::DropNewest()
{
    if (count <= 0) return false;
    --count;
    return true;
}
