#pragma once
// Colour conversions for DALI colour lamps: colour temperature between mirek
// and Kelvin, hue and saturation to chromaticity through CIE L*a*b*,
// chromaticity to and from colour temperature (Robertson's method),
// chromaticity to sRGB, and RGB to RGB plus white.
#include <cstdint>

// The lamps work between 20 and 600 mirek (50000 K down to 1667 K).
constexpr uint16_t kMinMirek = 20;
constexpr uint16_t kMaxMirek = 600;

// Kelvin rounded to the step of its range (250 K at the cold end, 2 K at the
// warm end), so that the values shown read as the lamp makers' catalogues do.
// The 16 bits are read as signed; 0 gives 0, 1 to 19 count as 20, anything
// negative or above 600 as 600.
uint32_t MirekToKelvin(uint16_t mirek);
// 1000000 / K, to the nearest mirek. 0 K reports an assertion and gives 0.
uint32_t KelvinToMirek(uint32_t kelvin);

// The largest usable chroma at a hue in degrees; 0 for a hue the table does
// not cover.
float MaxChromaForHue(float hue);
// The chromaticity of the colour of hue (degrees) and chroma at L* = 100.
void LabHueChromaToXY(float hue, float chroma, float& x, float& y);
// Hue in degrees, saturation in percent (clamped to 0..100): saturation 0 is
// the D65 white point, 100 the largest usable chroma of the hue.
void HueSaturationToXY(float hue, float saturation, float& x, float& y);

// The colour temperature of a chromaticity, clamped to 20..600 mirek. False,
// with 20, for a point bluer than the 0-mirek line; false, with 600, for one
// beyond the warm end of the table.
bool XYToMirek(double x, double y, double& mirek);
// The Planckian chromaticity of a colour temperature; false outside 0..600.1
// mirek (x and y unchanged).
bool MirekToXY(double mirek, double& x, double& y);

// Linear sRGB of a chromaticity at luminance Y, scaled so that the largest
// component is 1, each clamped to 0..1. A y or luminance that is not above 0
// names no colour: an assertion report, black and false.
bool XYToRGB(float x, float y, float luminance, float& r, float& g, float& b);
// Splits the common white part off an RGB colour (components 0..1, others
// clamped): w is the smallest component, taken off each of r, g and b.
bool RGBToRGBW(float r, float g, float b, float& rOut, float& gOut, float& bOut, float& w);

// The channel levels (0..254) of RGBWAF gear that show a chromaticity at full
// luminance: each RGBW share x 254, cut to a byte.
struct RgbwLevels {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t white = 0;
};
RgbwLevels XYToRGBWLevels(float x, float y);
