#pragma once
// Lets ordinary horizontal drawing end up turned by 90, 180 or 270 degrees on
// the target: the grid draws its turned header texts through it.
class QPainter;

class CRotatedDC {
public:
    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Rect&) const = default;
        bool IsEmpty() const { return right <= left || bottom <= top; }
    };

    CRotatedDC() = default;
    ~CRotatedDC();
    CRotatedDC(const CRotatedDC&) = delete;
    CRotatedDC& operator=(const CRotatedDC&) = delete;

    // Turns the target so that what is drawn horizontally inside
    // GetRotatedRect() lands in rect turned by angle degrees (clockwise on
    // the screen). A printer is refused: false, and nothing to draw in.
    bool Begin(QPainter* target, const Rect& rect, int angle);
    // Puts the target back once; false when there is no target.
    bool End();

    const Rect& GetRotatedRect() const { return m_RotatedRect; }
    int GetQuarter() const { return m_Quarter; }

    // The angle divided by 90, taken modulo 4 and made non-negative.
    static int QuarterOf(int angle);
    // For quarters 1 and 3 the rectangle turned about its centre; else unchanged.
    static Rect RotateRect(const Rect& rect, int quarter);

private:
    QPainter* m_pTarget = nullptr;
    Rect m_RotatedRect;
    Rect m_TargetRect;
    int m_Quarter = 0;
    bool m_Done = true;
};
