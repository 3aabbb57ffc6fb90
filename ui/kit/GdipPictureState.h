#pragma once
// The state of a picture button or picture static apart from the window:
// which of its composed pictures to draw, the toggle between the normal and
// the alternate picture, hovering, and the colour matrices of the hot and the
// grey picture.
#include <array>
#include <cstdint>

enum class GdipPicture { Normal, NormalPressed, NormalHot, Alternate, AlternatePressed, AlternateHot, Disabled };

class GdipPictureState {
public:
    // Rows: source red, green, blue, alpha, constant; columns: result red, green, blue, alpha, 1.
    using ColourMatrix = std::array<std::array<float, 5>, 5>;
    static const ColourMatrix kHotMatrix;
    static const ColourMatrix kGreyMatrix;
    // One ARGB pixel (alpha in the top byte) through a matrix, each result clamped to 0..255.
    static uint32_t ApplyMatrix(uint32_t argb, const ColourMatrix& matrix);

    // Only with an alternate picture: the plain picture becomes the alternate (on) or normal one.
    void SetToggleMode(bool on);
    // 0 normal, 1 alternate, 2 disabled.
    void SetPictureKind(int kind);
    void SetHasAlternate(bool has) { m_hasAlternate = has; }

    // The picture to draw now. In toggle mode a press switches between the
    // normal and the alternate pictures, once per press however often the
    // pressed button is drawn.
    GdipPicture Choose(bool pressed);

    // Mouse movement: true when hover tracking is to be armed now.
    bool MouseMove();
    void MouseHover() { m_hovering = true; }
    void MouseLeave()
    {
        m_tracking = false;
        m_hovering = false;
    }

    bool HasAlternate() const { return m_hasAlternate; }
    bool ToggleMode() const { return m_toggleMode; }
    bool Disabled() const { return m_disabled; }
    bool Hovering() const { return m_hovering; }
    bool Tracking() const { return m_tracking; }
    int PictureKind() const { return m_pictureKind; }
    // The plain picture chosen by SetToggleMode (Normal until then).
    GdipPicture Current() const { return m_current; }

private:
    bool m_hasAlternate = false;
    bool m_disabled = false;
    bool m_toggleMode = false;
    bool m_hovering = false;
    bool m_tracking = false;
    bool m_wasPressed = false;
    int m_pictureKind = 0;
    GdipPicture m_current = GdipPicture::Normal;
};
