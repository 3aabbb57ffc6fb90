#pragma once
// The pop-ups' drawing theme: a raised frame, the dark frame and title band,
// and the white body whose top fades in from light grey.
#include <QRect>

class QPainter;

class CPopupThemeCodejock {
public:
    static constexpr int kTitleBand = 25;

    // The background of a pop-up filling the rectangle.
    static void DrawBackground(QPainter& painter, const QRect& rect);
};
