// Class choice and the raise and lower buttons of the nine attributes.
#include "sheet/main_dialog.h"

namespace {

// Humanity never moves the level; the eight other attributes do.
bool MovesLevel(Attribute attribute)
{
    return attribute != Attribute::Humanity;
}

// What a raise appends to the level-up log.
LevelUpCode RaiseCode(Attribute attribute)
{
    switch (attribute) {
    case Attribute::Faith: return LevelUpCode::Faith;
    case Attribute::Resistance: return LevelUpCode::Resistance;
    default: return LevelUpCode::Other;
    }
}

// The attributes the weapon formulas read.
bool RefreshesWeapons(Attribute attribute)
{
    switch (attribute) {
    case Attribute::Strength:
    case Attribute::Dexterity:
    case Attribute::Intelligence:
    case Attribute::Faith:
    case Attribute::Humanity: return true;
    default: return false;
    }
}

}  // namespace

int& MainDialog::AttributeValue(Attribute attribute)
{
    switch (attribute) {
    case Attribute::Vitality: return vitality;
    case Attribute::Attunement: return attunement;
    case Attribute::Endurance: return endurance;
    case Attribute::Strength: return strength;
    case Attribute::Dexterity: return dexterity;
    case Attribute::Resistance: return resistance;
    case Attribute::Intelligence: return intelligence;
    case Attribute::Faith: return faith;
    case Attribute::Humanity: break;
    }
    return humanity;
}

void MainDialog::ApplyStartingClass(int classRow)
{
    // Only the ten rows exist; any other index leaves the sheet as it is.
    if (!StartingClassTable::IsClass(classRow))
        return;
    levelUpLog->Clear();
    UpdateData(true);
    const StartingClassRow& row = startingClassTable.rows[classRow];
    level = row.level;
    for (int a = 0; a < kAttributeCount; ++a)
        AttributeValue(static_cast<Attribute>(a)) = row.attributes[a];
    totalAtLevel1 = row.totalAtLevel1;
    levelCost = levelCostTable->Cost(level);
    UpdateData(false);
    RecomputeAll();
    RefreshWeapons();
}

void MainDialog::OnSelchangeClass()
{
    UpdateData(true);
    ApplyStartingClass(classIndex);
    UpdateData(false);
}

// A raise needs room in the log as well as an attribute below the maximum:
// a log that is full (only a loaded build can fill it) takes no more raises,
// so the log never claims fewer raises than the attributes show.
void MainDialog::RaiseAttribute(Attribute attribute)
{
    UpdateData(true);
    int& value = AttributeValue(attribute);
    if (value < kAttributeMax && levelUpLog->count < LevelUpLog::kCapacity) {
        ++value;
        if (MovesLevel(attribute))
            ++level;
        levelCost = levelCostTable->Cost(level);
        levelUpLog->Append(RaiseCode(attribute));
    }
    UpdateData(false);
    RecomputeAll();
    if (RefreshesWeapons(attribute))
        RefreshWeapons();
}

// A lowering drops the newest log entry, whatever attribute made it. An
// empty log (only a loaded build can leave one with attributes above the
// class's) still lets the attribute come down; the count stays at 0.
void MainDialog::LowerAttribute(Attribute attribute)
{
    UpdateData(true);
    int& value = AttributeValue(attribute);
    if (StartingClassTable::IsClass(classIndex) &&
        value > startingClassTable.rows[classIndex].Start(attribute)) {
        --value;
        if (MovesLevel(attribute))
            --level;
        levelCost = levelCostTable->Cost(level);
        levelUpLog->DropNewest();
    }
    UpdateData(false);
    RecomputeAll();
    if (RefreshesWeapons(attribute))
        RefreshWeapons();
}

void MainDialog::OnRaiseVitality() { RaiseAttribute(Attribute::Vitality); }
void MainDialog::OnLowerVitality() { LowerAttribute(Attribute::Vitality); }
void MainDialog::OnRaiseAttunement() { RaiseAttribute(Attribute::Attunement); }
void MainDialog::OnLowerAttunement() { LowerAttribute(Attribute::Attunement); }
void MainDialog::OnRaiseEndurance() { RaiseAttribute(Attribute::Endurance); }
void MainDialog::OnLowerEndurance() { LowerAttribute(Attribute::Endurance); }
void MainDialog::OnRaiseStrength() { RaiseAttribute(Attribute::Strength); }
void MainDialog::OnLowerStrength() { LowerAttribute(Attribute::Strength); }
void MainDialog::OnRaiseDexterity() { RaiseAttribute(Attribute::Dexterity); }
void MainDialog::OnLowerDexterity() { LowerAttribute(Attribute::Dexterity); }
void MainDialog::OnRaiseResistance() { RaiseAttribute(Attribute::Resistance); }
void MainDialog::OnLowerResistance() { LowerAttribute(Attribute::Resistance); }
void MainDialog::OnRaiseIntelligence() { RaiseAttribute(Attribute::Intelligence); }
void MainDialog::OnLowerIntelligence() { LowerAttribute(Attribute::Intelligence); }
void MainDialog::OnRaiseFaith() { RaiseAttribute(Attribute::Faith); }
void MainDialog::OnLowerFaith() { LowerAttribute(Attribute::Faith); }
void MainDialog::OnRaiseHumanity() { RaiseAttribute(Attribute::Humanity); }
void MainDialog::OnLowerHumanity() { LowerAttribute(Attribute::Humanity); }
