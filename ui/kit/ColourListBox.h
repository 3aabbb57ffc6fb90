#pragma once
// A list in which every line has its own text and background colour; a
// selected line shows its colours swapped.
#include <QColor>
#include <QListWidget>
#include <QString>

#include "ui/kit/ColourLine.h"

class CColourListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CColourListBox(QWidget* parent = nullptr);

    // Adds the line at the end, or at its sorted place when the list sorts.
    // Answers the line's index.
    int AddLine(const QString& text, const QColor& textColour = Qt::black, const QColor& backColour = Qt::white);
    // The line's record; an index out of range gives a default line.
    ColourLine GetLine(int index) const;
};
