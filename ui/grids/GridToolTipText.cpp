/*
 * Builds the tooltip string, counts its characters and logs a warning above the length limit,
 * without shortening the text.
 */
#include "ui/grids/GridToolTipText.h"

#include "foundation/Diagnostics.h"

namespace {
// The grid view's log lines.
constexpr DiagnosticsFeatureWord kGridViewFeature = DF_UI | 0x80000;
} // namespace

std::string GridToolTipText::Compose(bool viewAnswered, const std::string& tip, const std::string& cellText,
                                     bool truncated)
{
    if (viewAnswered)
        return tip;
    std::string text = truncated ? cellText : std::string();
    if (!text.empty() && !tip.empty())
        text += " - ";
    text += tip;
    return text;
}

size_t GridToolTipText::CharacterCount(const std::string& text)
{
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so "é", stored as C3 A9, counts
    // once.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

void GridToolTipText::LogLength(const std::string& text)
{
    const size_t count = CharacterCount(text);
    // 1024 characters log nothing; 1025 do.
    if (count > kLongText)
        DIAG_LOG(kGridViewFeature, DL_DETAIL, 0, "WARNING - Setting tooltip with text len = %u\n",
                 static_cast<unsigned>(count));
}
