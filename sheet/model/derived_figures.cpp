#include "sheet/model/derived_figures.h"

bool WornEquipment::HeadIs(int) const { return false; }
double PassThroughText(double value) { return value; }
void RecomputeAll(SheetFigures&, const WornEquipment&, const StartingClassTable&, const LevelUpLog&) {}
void UpdateEquipLoad(SheetFigures&, const WornEquipment&) {}
bool WeaponAttributesInRange(int, int, int, int, int) { return true; }
