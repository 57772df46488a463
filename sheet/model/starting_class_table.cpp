#include "sheet/model/starting_class_table.h"

StartingClassTable::StartingClassTable() = default;
StartingClassTable::~StartingClassTable() = default;

void StartingClassTable::FillAttributeTables() {}

const std::array<const char*, kClassCount>& ClassNames()
{
    static const std::array<const char*, kClassCount> names{};
    return names;
}
