/*
 * The virtual destructor declared in the header is defined here, out of line.
 */
#include "sheet/armour_selection.h"

ArmourSelection::~ArmourSelection() = default;
