/*
 * Registers the sheet's dialog templates, then the icon, through one entry point.
 */
#include "resources/resources.h"

#include "resources/app_icon.h"
#include "resources/sheet_templates.h"

void RegisterResources()
{
    RegisterSheetTemplates();
    RegisterAppIcon();
}
