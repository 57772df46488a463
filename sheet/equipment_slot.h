#pragma once
// The four weapon slots and the four armour slots of the sheet, with the
// labels their rows and panels show.

enum WeaponSlot { RightWeapon1, RightWeapon2, LeftWeapon1, LeftWeapon2 };
enum ArmourSlot { Head, Chest, Hands, Legs };
constexpr int kWeaponSlotCount = 4;
constexpr int kArmourSlotCount = 4;

constexpr const char* kWeaponSlotLabels[kWeaponSlotCount] = {"右 武器1", "右 武器2", "左 武器1",
                                                             "左 武器2"};
constexpr const char* kArmourSlotLabels[kArmourSlotCount] = {"兜", "鎧", "手甲", "足甲"};
