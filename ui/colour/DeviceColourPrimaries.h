#pragma once
// The gamut record of a colour load: the primaries block of its colour field
// (offsets 156 to 183: x and y of six primaries, then the primary count), as
// the gamut boundaries take it.
#include "ui/colour/GamutBoundary.h"

class CDaliColourDE;

// All zero (no gamut of its own) when the load's colour field is too short.
DevicePrimaries DevicePrimariesOf(const CDaliColourDE& load);
