/*
 * Helpers the template tables rely on: RepeatText builds the separator texts, and FinishTemplate
 * sets a template's window styles and the font every template shares.
 */
#include "resources/template_table.h"

namespace {
// Every template of the program uses this font.
constexpr const char* kTemplateFont = "ＭＳ Ｐゴシック";
constexpr int kTemplateFontPoints = 9;
}  // namespace

// For example, RepeatText("-", 3) gives "---"; a count of 0 or less gives an empty string.
std::string RepeatText(const char* text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

ui::DialogTemplate FinishTemplate(ui::DialogTemplate t, unsigned styles)
{
    t.styles = styles;
    t.fontName = kTemplateFont;
    t.fontPointSize = kTemplateFontPoints;
    return t;
}
