#include "SharedUI/Theme/ColorMix.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

using Triple = std::array<double, 3>;

double linear(std::uint8_t channel)
{
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

std::uint8_t encoded(double linearValue)
{
    const double value = std::clamp(linearValue, 0.0, 1.0);
    const double gamma = value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(std::clamp(gamma, 0.0, 1.0) * 255));
}

Triple toOklab(Rgba color)
{
    const double r = linear(color.red);
    const double g = linear(color.green);
    const double b = linear(color.blue);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return { 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
        1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
        0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s };
}

Rgba fromOklab(const Triple& lab, double alpha)
{
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    return { encoded(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
        encoded(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
        encoded(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s), alpha };
}

} // namespace

Rgba mixedInOklab(Rgba base, Rgba other, double fraction)
{
    const double t = std::clamp(fraction, 0.0, 1.0);
    const Triple from = toOklab(base);
    const Triple to = toOklab(other);
    Triple mixed;
    for (std::size_t index = 0; index < mixed.size(); ++index)
        mixed[index] = from[index] + (to[index] - from[index]) * t;
    return fromOklab(mixed, base.alpha + (other.alpha - base.alpha) * t);
}

double oklabLightness(Rgba color)
{
    return toOklab(color)[0];
}

} // namespace quorvel
