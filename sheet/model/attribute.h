#pragma once
// The nine attributes, in the order the main window, the class table and the
// build file all use.

enum class Attribute {
    Vitality, Attunement, Endurance, Strength, Dexterity,
    Resistance, Intelligence, Faith, Humanity,
};
constexpr int kAttributeCount = 9;

// Attribute editing keeps every attribute at or below this value.
constexpr int kAttributeMax = 50;
