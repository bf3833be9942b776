// Sine and cosine for tables computed while compiling: no floating point runs in the demo.
#pragma once

namespace retrace {

inline constexpr double kPi = 3.14159265358979323846;

// sin(2π·k/n), exactly 0, 1 or −1 at the quarter turns, where rounding would otherwise
// leave a tiny error on the wrong side of an integer.
constexpr double sine_of_turn(long k, long n) {
    k %= n;
    if (k < 0) k += n;
    if (k == 0 || 2 * k == n) return 0.0;
    if (4 * k == n) return 1.0;
    if (4 * k == 3 * n) return -1.0;
    // Fold into (−π, π] and sum the series; at most 30 terms reach double precision there.
    double x = 2.0 * kPi * static_cast<double>(k) / static_cast<double>(n);
    if (x > kPi) x -= 2.0 * kPi;
    double term = x;
    double sum = x;
    for (int i = 1; i < 30; ++i) {
        term *= -x * x / static_cast<double>((2 * i) * (2 * i + 1));
        sum += term;
    }
    return sum;
}

// cos(2π·k/n).
constexpr double cosine_of_turn(long k, long n) {
    return sine_of_turn(4 * k + n, 4 * n);
}

constexpr long floor_to_long(double x) {
    const long truncated = static_cast<long>(x);
    return static_cast<double>(truncated) > x ? truncated - 1 : truncated;
}

constexpr long round_to_long(double x) {
    return floor_to_long(x + 0.5);
}

}  // namespace retrace
