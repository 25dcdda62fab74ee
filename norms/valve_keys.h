// Key columns shared by the tables of the four valve parameters: every table of
// one family (Schulz, Scholz, Kitzman, Sairanen, Kirklin, Capps) has the same keys.
#pragma once

#include <array>

namespace normvals::valve_keys {

// clang-format off

// Schulz & Giordano: age, years (fractions to four decimals: 0.0218 is about
// 8 days, 0.1667 two months, 0.9167 eleven months, 1.0833 13 months, 1.5833 19 months).
inline constexpr std::array<double, 29> Schulz = {
    0.0,    0.0218, 0.1667, 0.25, 0.3333, 0.4167, 0.5,  0.5833, 0.6667, 0.75,
    0.8333, 0.9167, 1.0,    1.0833, 1.5833, 3.0,  4.0,  5.0,    6.0,    7.0,
    8.0,    9.0,    10.0,   11.0, 12.0,   13.0,   14.0, 15.0,   16.0};

// Scholz et al.: age, years.
inline constexpr std::array<double, 21> Scholz = {
    0.0,  1.0,  2.0,  3.0,  4.0,  5.0,  6.0,  7.0,  8.0,  9.0, 10.0,
    11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 18.0, 19.0, 20.0};

// Kitzman et al.: age, years; the first key is 19.99 so that 20 falls in row 0.
inline constexpr std::array<double, 9> Kitzman = {19.99, 30.0, 40.0, 50.0, 60.0,
                                                   70.0,  80.0, 90.0, 100.0};

// Sairanen & Louhimo: body mass, kg.
inline constexpr std::array<double, 23> Sairanen = {
    0.67, 1.0,  2.0,  3.0,  4.0,  5.0,  6.0,  7.0,  8.0,  9.0,  10.0, 12.0,
    14.0, 16.0, 18.0, 20.0, 25.0, 30.0, 35.0, 40.0, 50.0, 60.0, 70.0};

// Kirklin et al.: body surface area by Du Bois, m2.
inline constexpr std::array<double, 17> Kirklin = {0.25, 0.3, 0.35, 0.4, 0.45, 0.5,
                                                    0.6,  0.7, 0.8,  0.9, 1.0,  1.2,
                                                    1.4,  1.6, 1.8,  2.0, 2.1};

// Capps et al.: body surface area by Haycock, m2; the female tables end lower.
inline constexpr std::array<double, 26> CappsMale = {
    0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4,
    1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7};
inline constexpr std::array<double, 24> CappsFemale = {
    0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3,
    1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5};

// clang-format on

} // namespace normvals::valve_keys
