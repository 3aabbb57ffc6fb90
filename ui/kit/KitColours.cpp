/*
 * Maps the kit's colour numbers to palette roles, blending two of them for the paler selection
 * fills. Nothing is cached, so each call follows the palette it is given.
 */
#include "ui/kit/KitColours.h"

namespace {

QColor Mix(const QColor& a, const QColor& b, int percentOfA)
{
    // Whole-number blend, rounded down: 30 percent of 0 over 255 gives (0 * 30 + 255 * 70) / 100 =
    // 178. The percentage must lie within 0 to 100 to keep the parts valid.
    const auto part = [percentOfA](int x, int y) { return (x * percentOfA + y * (100 - percentOfA)) / 100; };
    return QColor(part(a.red(), b.red()), part(a.green(), b.green()), part(a.blue(), b.blue()));
}

} // namespace

QColor CKitColours::Get(KitColour colour, const QPalette& palette)
{
    switch (colour) {
    case KitColour::WindowText: return palette.color(QPalette::Text);
    case KitColour::HighlightText: return palette.color(QPalette::HighlightedText);
    // The selection's fill: strong when the window has the focus, pale otherwise.
    case KitColour::C50: return palette.color(QPalette::Highlight);
    case KitColour::C31: return Mix(palette.color(QPalette::Highlight), palette.color(QPalette::Base), 30);
    case KitColour::C33: return Mix(palette.color(QPalette::Highlight), palette.color(QPalette::Base), 45);
    // The window frame.
    case KitColour::C57: return palette.color(QPalette::Mid);
    case KitColour::A: return palette.color(QPalette::Button);
    case KitColour::B: return palette.color(QPalette::Dark);
    }
    // Reached by a number that has no case above, such as another system colour cast to the enum.
    return palette.color(QPalette::Text);
}
