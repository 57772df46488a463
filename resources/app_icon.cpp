/*
 * Builds the program's icon from an XPM picture compiled into the program and registers it with
 * the dialog layer under its resource id. ParseXpm turns the picture's text rows into one ARGB
 * value a pixel, AppIconImage returns that image and RegisterAppIcon hands it to ui::RegisterIcon.
 */
#include "resources/app_icon.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace {
#include "resources/app_icon_128.xpm"

// Reads the small XPM subset the icon uses: one character a pixel, colours
// as "#RRGGBB" or "None" (transparent).
ui::IconImage ParseXpm(const char* const* xpm)
{
    ui::IconImage image;
    int colours = 0;
    int charsPerPixel = 0;
    std::istringstream header(xpm[0]);
    header >> image.width >> image.height >> colours >> charsPerPixel;
    std::map<char, std::uint32_t> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        // The colour is the text after the last space. For a made-up "#1A2B3C", strtoul skips the
        // '#' and reads 0x1A2B3C, and the OR makes it opaque: 0xFF1A2B3C. "None" gives 0, a fully
        // transparent pixel.
        const std::string value = line.substr(line.rfind(' ') + 1);
        palette[line[0]] = value == "None"
                               ? 0u
                               : 0xFF000000u | static_cast<std::uint32_t>(
                                                   std::strtoul(value.c_str() + 1, nullptr, 16));
    }
    image.argb.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        // Pixel rows follow the header and the colour lines; with 4 colours, row y is xpm[5 + y].
        // A character missing from the palette is inserted by operator[] as 0 and is drawn
        // transparent.
        const char* row = xpm[1 + colours + y];
        for (int x = 0; x < image.width; ++x)
            image.argb.push_back(palette[row[x]]);
    }
    return image;
}

}  // namespace

ui::IconImage AppIconImage()
{
    return ParseXpm(kAppIcon);
}

void RegisterAppIcon()
{
    ui::RegisterIcon(kAppIconId, AppIconImage());
}
