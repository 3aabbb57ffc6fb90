#pragma once
// How the tooltip of a picture control is timed and laid out. An automatic
// delay sets the tooltip's times in their usual proportions: the tip waits the
// delay before it shows and stays ten times as long.
class GdipPictureTooltip {
public:
    struct Timing {
        int initial_ms; // the mouse rests this long before the tip shows
        int autoPop_ms; // the tip stays this long
    };

    static Timing FromAutomaticDelay(int delay_ms);
    // The width a tip's text is wrapped to, 0 when its widest line fits the
    // maximum (0 for no maximum).
    static int WrapWidth(int widestLine_px, int maxWidth_px);
};
