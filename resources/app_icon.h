#pragma once
// The program's icon, resource 128: a sword over a shield, drawn for this
// program as a 32 x 32 picture in resources/app_icon_128.xpm.
#include "ui/icon.h"

constexpr int kAppIconId = 128;

// The picture as pixels.
ui::IconImage AppIconImage();

// Makes the icon known to the dialog layer as resource 128.
void RegisterAppIcon();
