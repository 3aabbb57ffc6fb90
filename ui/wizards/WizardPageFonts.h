#pragma once
// The fonts of the area wizards' emphasised texts: "Arial" at 14 points, and
// at 12 points on the layout choice (fontconfig stands in where Arial is missing).
#include <QFont>

inline QFont WizardEmphasisFont(int points = 14)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}
