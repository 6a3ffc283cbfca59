#pragma once

#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// Mixes two colours in OKLab, the perceptual space in which equal steps look equal: `fraction`
// of `other` into `base` (0 keeps `base`, 1 gives `other`). Opacity mixes linearly.
Rgba mixedInOklab(Rgba base, Rgba other, double fraction);

// OKLab lightness of a colour, from 0 (black) to 1 (white), for comparing how dark colours look.
double oklabLightness(Rgba color);

} // namespace quorvel
