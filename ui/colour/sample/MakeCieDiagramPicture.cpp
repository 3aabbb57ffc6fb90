// Draws the program's CIE 1931 diagram picture (sample data, see README.md
// here): every pixel is the sRGB colour of its own chromaticity, x = 0.8 ·
// column / width across and y = 0.9 · row / height down from row 0. Points
// outside the sRGB gamut, the spectral locus included, take the colour of
// their clamped components, so the whole rectangle has a colour. The white
// part of each colour carries a light blue cast, which leaves the saturated
// colours as they are and gives the diagram its bluish white near D65.
//
// Usage: MakeCieDiagramPicture <output.png>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/ColourMaths.h"

namespace {

constexpr int kWidth = 838;
constexpr int kHeight = 934;
constexpr double kRangeX = 0.8;
constexpr double kRangeY = 0.9;
// What pure white turns into: about RGB 186, 231, 247.
constexpr float kWhiteCast[3] = {186.0f / 255.0f, 231.0f / 255.0f, 247.0f / 255.0f};

float EncodeSrgb(float linear)
{
    return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

int ToByte(float unit) { return static_cast<int>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); }

QRgb PixelAt(int column, int row)
{
    const double x = kRangeX * column / kWidth;
    // Row 0 lies on y 0, which names no colour: it takes the colour half a row up.
    const double y = std::max(kRangeY * row / kHeight, kRangeY / kHeight / 2.0);
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    XYToRGB(static_cast<float>(x), static_cast<float>(y), 1.0f, rgb[0], rgb[1], rgb[2]);
    for (float& component : rgb)
        component = EncodeSrgb(component);
    const float white = std::min({rgb[0], rgb[1], rgb[2]});
    for (int i = 0; i < 3; ++i)
        rgb[i] += white * (kWhiteCast[i] - 1.0f);
    return qRgb(ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output(argv[1]);
    std::error_code error;
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path(), error);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int row = 0; row < kHeight; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < kWidth; ++column)
            line[column] = PixelAt(column, row);
    }
    if (!image.save(QString::fromStdString(output.string()), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output.string().c_str());
        return 1;
    }
    return 0;
}
