/*
 * Turns hover, press, toggle and kind into the one picture to draw, and does the colour arithmetic
 * for single pixels. Choose is no plain query: it remembers the press and may flip the kind, so it
 * has to see both the pressed and the released state for the next press to count.
 */
#include "ui/kit/GdipPictureState.h"

#include <algorithm>
#include <cmath>

// Scales by 1.05 and adds 0.05: a channel of 100 becomes 118, and black becomes 13.
const GdipPictureState::ColourMatrix GdipPictureState::kHotMatrix = {{
    {1.05f, 0, 0, 0, 0},
    {0, 1.05f, 0, 0, 0},
    {0, 0, 1.05f, 0, 0},
    {0, 0, 0, 1, 0},
    {0.05f, 0.05f, 0.05f, 0, 1},
}};

// The three weights add up to 1, so white stays white; pure green becomes 150 in each channel.
const GdipPictureState::ColourMatrix GdipPictureState::kGreyMatrix = {{
    {0.3f, 0.3f, 0.3f, 0, 0},
    {0.59f, 0.59f, 0.59f, 0, 0},
    {0.11f, 0.11f, 0.11f, 0, 0},
    {0, 0, 0, 1, 0},
    {0, 0, 0, 0, 1},
}};

uint32_t GdipPictureState::ApplyMatrix(uint32_t argb, const ColourMatrix& matrix)
{
    // Colours as fractions 0..1, as the matrix expects; the constant row adds to them.
    const float in[5] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                         ((argb >> 24) & 0xFF) / 255.0f, 1.0f};
    uint32_t out[4];
    for (size_t column = 0; column < 4; ++column) {
        float value = 0;
        for (size_t row = 0; row < 5; ++row)
            value += in[row] * matrix[row][column];
        // Clamped before scaling, so no channel can spill into its neighbour when packed below.
        out[column] = static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
    return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

void GdipPictureState::SetToggleMode(bool on)
{
    if (!m_hasAlternate)
        return;
    m_toggleMode = on;
    m_current = on ? GdipPicture::Alternate : GdipPicture::Normal;
}

void GdipPictureState::SetPictureKind(int kind)
{
    m_pictureKind = kind;
    m_disabled = kind == 2;
}

GdipPicture GdipPictureState::Choose(bool pressed)
{
    const bool newPress = pressed && !m_wasPressed;
    // Noted before the disabled return, so a button held down while disabled does not toggle once
    // it is enabled.
    m_wasPressed = pressed;
    if (m_disabled)
        return GdipPicture::Disabled;
    if (m_toggleMode && newPress)
        m_pictureKind = m_pictureKind == 0 ? 1 : 0;
    const bool alternate = m_pictureKind != 0;
    if (pressed)
        return alternate ? GdipPicture::AlternatePressed : GdipPicture::NormalPressed;
    if (m_hovering)
        return alternate ? GdipPicture::AlternateHot : GdipPicture::NormalHot;
    return alternate ? GdipPicture::Alternate : GdipPicture::Normal;
}

// True once, then false until MouseLeave clears the tracking flag.
bool GdipPictureState::MouseMove()
{
    if (m_tracking)
        return false;
    m_tracking = true;
    return true;
}
