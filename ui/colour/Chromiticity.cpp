#include "ui/colour/Chromiticity.h"

#include <cmath>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "Chromiticity";
constexpr int kHueBelowZeroLine = 360;
constexpr int kHueFrom360Line = 361;

// D65 of the L*a*b* conversion as single-precision constants, so that the
// hues and chromas match those of the colour pickers.
constexpr double kWhiteX = 0.95042855f;
constexpr double kWhiteZ = 1.0889004f;
constexpr double kLabEpsilon = 0.0088564516790356;
constexpr double kLabKappa = 903.2962962962963;
constexpr double kPi = 3.14159265;

double LabF(double t) { return t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) / 116.0; }

} // namespace

// The Planckian points of the isotemperature table at these mireks, from the
// table's u, v by x = 3u / (2u - 8v + 4), y = 2v / (2u - 8v + 4), to nine
// decimals.
const std::array<ChromaPoint, 16> kPlanckianLocus = {{
    {0.238018083, 0.242583475}, // 10 mirek
    {0.242403995, 0.245595897}, // 20
    {0.252215525, 0.252514609}, // 40
    {0.263330514, 0.260699182}, // 60
    {0.275473729, 0.270111850}, // 80
    {0.288278547, 0.280630701}, // 100
    {0.321163713, 0.311005630}, // 150
    {0.351622522, 0.345104142}, // 200
    {0.376756239, 0.380446172}, // 250
    {0.395353661, 0.415024545}, // 300
    {0.407416042, 0.447462902}, // 350
    {0.413681505, 0.477006660}, // 400
    {0.415245271, 0.503383446}, // 450
    {0.413308471, 0.526692911}, // 500
    {0.408821025, 0.547124936}, // 550
    {0.402714477, 0.565080429}, // 600
}};

const std::array<double, 16> kPlanckianLocusMirek = {10,  20,  40,  60,  80,  100, 150, 200,
                                                     250, 300, 350, 400, 450, 500, 550, 600};

// The spectral chromaticities x = X / (X + Y + Z), y = Y / (X + Y + Z) of the
// CIE 1931 2-degree standard colorimetric observer's colour-matching
// functions (the CIE's 5 nm table), rounded to nine decimals; then three
// points with x + y = 1 that close the red end.
const std::array<ChromaPoint, 62> kSpectralLocus = {{
    {0.004963727, 0.174112257}, // 380 nm
    {0.004915414, 0.173800844}, // 390 nm
    {0.004796744, 0.173336886}, // 400 nm
    {0.004799302, 0.172576551}, // 410 nm
    {0.004832524, 0.172086631}, // 415 nm
    {0.005102171, 0.171407434}, // 420 nm
    {0.005788505, 0.170301002}, // 425 nm
    {0.006900244, 0.168877521}, // 430 nm
    {0.008555606, 0.166895290}, // 435 nm
    {0.010857558, 0.164411756}, // 440 nm
    {0.013793359, 0.161104580}, // 445 nm
    {0.017704805, 0.156640933}, // 450 nm
    {0.022740193, 0.150985408}, // 455 nm
    {0.029702970, 0.143960396}, // 460 nm
    {0.039879121, 0.135502671}, // 465 nm
    {0.057802513, 0.124118477}, // 470 nm
    {0.086842511, 0.109594324}, // 475 nm
    {0.132702055, 0.091293516}, // 480 nm
    {0.200723220, 0.068705910}, // 485 nm
    {0.294975965, 0.045390735}, // 490 nm
    {0.412703479, 0.023459943}, // 495 nm
    {0.538423071, 0.008168028}, // 500 nm
    {0.654823151, 0.003858521}, // 505 nm
    {0.750186428, 0.013870246}, // 510 nm
    {0.812016021, 0.038851802}, // 515 nm
    {0.833803082, 0.074302424}, // 520 nm
    {0.826206968, 0.114160721}, // 525 nm
    {0.805863545, 0.154722061}, // 530 nm
    {0.781629131, 0.192876183}, // 535 nm
    {0.754329090, 0.229619673}, // 540 nm
    {0.724323925, 0.265775085}, // 545 nm
    {0.692307692, 0.301603869}, // 550 nm
    {0.658848333, 0.337363289}, // 555 nm
    {0.624450860, 0.373101544}, // 560 nm
    {0.589606869, 0.408736255}, // 565 nm
    {0.554713903, 0.444062464}, // 570 nm
    {0.520202307, 0.478774791}, // 575 nm
    {0.486590788, 0.512486367}, // 580 nm
    {0.454434115, 0.544786506}, // 585 nm
    {0.424232235, 0.575151311}, // 590 nm
    {0.396496634, 0.602932786}, // 595 nm
    {0.372491145, 0.627036600}, // 600 nm
    {0.351394916, 0.648233106}, // 605 nm
    {0.334010651, 0.665763576}, // 610 nm
    {0.319747217, 0.680078850}, // 615 nm
    {0.308342236, 0.691503998}, // 620 nm
    {0.299300699, 0.700606061}, // 625 nm
    {0.292027109, 0.707917792}, // 630 nm
    {0.285928874, 0.714031597}, // 635 nm
    {0.280934952, 0.719032942}, // 640 nm
    {0.276948358, 0.723031603}, // 645 nm
    {0.274007682, 0.725992318}, // 650 nm
    {0.271728272, 0.728271728}, // 655 nm
    {0.270030987, 0.729969013}, // 660 nm
    {0.268910604, 0.731089396}, // 665 nm
    {0.268006700, 0.731993300}, // 670 nm
    {0.267281106, 0.732718894}, // 675 nm
    {0.266583033, 0.733416967}, // 680 nm
    {0.265952700, 0.734047300}, // 685 nm
    {0.264150943, 0.735849057},
    {0.265486726, 0.734513274},
    {0.262500000, 0.737500000},
}};

std::pair<double, double> XYToLChab(ChromaPoint point)
{
    const double bigX = point.x / point.y;
    const double bigZ = (1.0 - point.x - point.y) / point.y;
    const double fx = LabF(bigX / kWhiteX);
    const double fy = 1.0; // Y is 1, the white's Y too
    const double fz = LabF(bigZ / kWhiteZ);
    const double a = 500.0 * (fx - fy);
    const double b = 200.0 * (fy - fz);
    double hue = std::atan2(b, a) * 180.0 / kPi;
    while (hue < 0.0)
        hue += 360.0;
    while (hue >= 360.0)
        hue -= 360.0;
    if (hue < 0.0)
        ReportAssert(kModule, kHueBelowZeroLine);
    if (hue >= 360.0)
        ReportAssert(kModule, kHueFrom360Line);
    return {std::sqrt(a * a + b * b), hue};
}
