// Body surface area, m2, from body mass (kg) and height (cm). Callers ensure
// Weight > 0 and Height > 0.
#pragma once

namespace normvals {

// A body-surface formula: Factor x W^WeightExponent x H^HeightExponent, W the
// body mass in kg and H the height in cm; and the constants commonly published
// for it, which other calculators use (where they differ from the exact ones).
struct TSurfaceFormula {
    long double Factor;
    long double WeightExponent;
    long double HeightExponent;
    long double PublishedFactor;
    long double PublishedHeightExponent;
};

inline constexpr TSurfaceFormula DuBoisFormula = {0.0071845L, 0.425L, 0.725L, 0.007184L, 0.725L};
inline constexpr TSurfaceFormula HaycockFormula = {0.024265L, 0.5378L, 0.3967L, 0.024265L, 0.3964L};

double BsaDuBois(double Weight, double Height);
double BsaHaycock(double Weight, double Height);

// The area by the formula's commonly published constants, as another
// calculator shows it.
double PublishedSurface(const TSurfaceFormula& Formula, double Weight, double Height);

} // namespace normvals
