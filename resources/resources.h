#pragma once
// The program's resources: its dialog templates and its icon.

// Makes every template and the icon known to the dialog layer; the program
// does this once before it builds its first window.
void RegisterResources();
