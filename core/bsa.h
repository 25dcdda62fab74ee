// Body surface area, m2, from body mass (kg) and height (cm). Callers ensure
// Weight > 0 and Height > 0.
#pragma once

namespace normvals {

double BsaDuBois(double Weight, double Height);
double BsaHaycock(double Weight, double Height);

} // namespace normvals
