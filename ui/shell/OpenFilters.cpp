/*
 * Builds the dialog's filter strings from language texts and keeps the list of accepted extensions
 * in step with them, so that a pattern on offer is also an accepted extension.
 */
#include "ui/shell/OpenFilters.h"

#include <string>

#include "foundation/Lang.h"

namespace {

// "<text> (*.<ext>)|*.<ext>|". Joined, not formatted: a translation may hold a '%'.
std::string FilterEntry(uint32_t textId, const std::string& extension)
{
    return GetLang().GetText(textId) + " (*." + extension + ")|*." + extension + "|";
}

} // namespace

void COpenFilters::BuildOpenFilters(FileDialogSettings& settings, bool normalForm, uint32_t userMode)
{
    if (!normalForm) {
        settings.openFilter = FilterEntry(798, "tok") + FilterEntry(791, "dal");
        settings.saveFilter = FilterEntry(798, "tok") + "|";
        settings.extensions = {"tok", "dal"};
        return;
    }
    settings.openFilter = FilterEntry(794, "tessary");
    settings.extensions = {"tessary"};
    // An exact match, not a minimum: any other user mode, even a numerically higher one, gets no
    // router files.
    if (userMode == kRouterFilesUserMode) {
        settings.openFilter += FilterEntry(797, "bin") + FilterEntry(796, "rdd") + FilterEntry(795, "hex");
        settings.extensions.insert(settings.extensions.end(), {"bin", "rdd", "hex"});
    }
    // The extra "|" closes the list, which then ends in "*.tessaryCDB||".
    settings.openFilter += FilterEntry(793, "tessaryCDB") + "|";
    settings.extensions.push_back("tessaryCDB");
    settings.saveFilter = FilterEntry(794, "tessary") + "|";
}
