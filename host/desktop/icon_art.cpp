// The emblem as shapes (signed distances), sampled anew at every size with coverage as alpha.
#include "host/desktop/icon_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace retrace {
namespace {

// Shapes are measured in the units of the demo's 53-texel emblem, whose disc has radius 25.
constexpr double kDiscRadius = 25.0;
constexpr double kRimInner = 20.6;
constexpr double kFaceRadius = 19.3;
constexpr double kSimpleRimInner = 19.5;  // small sizes: a broader rim that survives shrinking
constexpr double kSimpleBolden = 0.7;     // and a bolder letter
// The disc leaves a margin so that the corners and edges of every size are clear.
constexpr double kDiscShare = 0.47;
constexpr int kSamplesPerAxis = 8;

using Colour = std::array<double, 3>;

struct Key {
    double at;
    Colour colour;  // 0..255
};

// The emblem's colour ramps, dark to light.
constexpr std::array<Key, 5> kGold{{{0.0, {12, 4, 0}},
                                    {0.35, {138, 73, 8}},
                                    {0.7, {231, 170, 32}},
                                    {0.9, {255, 235, 121}},
                                    {1.0, {255, 255, 218}}}};
constexpr std::array<Key, 4> kBlue{
    {{0.0, {4, 4, 28}}, {0.5, {20, 57, 154}}, {0.8, {65, 138, 235}}, {1.0, {170, 218, 255}}}};
constexpr std::array<Key, 5> kRed{{{0.0, {28, 0, 8}},
                                   {0.45, {178, 20, 24}},
                                   {0.75, {251, 105, 32}},
                                   {0.92, {255, 202, 97}},
                                   {1.0, {255, 251, 202}}}};
constexpr std::array<Key, 2> kSteel{{{0.0, {8, 8, 16}}, {1.0, {227, 235, 255}}}};

template <size_t N>
Colour along(const std::array<Key, N>& ramp, double t) {
    t = std::clamp(t, 0.0, 1.0);
    for (size_t i = 1; i < N; ++i) {
        if (t <= ramp[i].at) {
            const double f = (t - ramp[i - 1].at) / (ramp[i].at - ramp[i - 1].at);
            Colour mixed{};
            for (int c = 0; c < 3; ++c)
                mixed[c] = ramp[i - 1].colour[c] + f * (ramp[i].colour[c] - ramp[i - 1].colour[c]);
            return mixed;
        }
    }
    return ramp[N - 1].colour;
}

struct Vector {
    double x, y, z;
};

Vector normalised(Vector v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// Light from the upper left, towards the viewer, as on the emblem in the demo.
const Vector kLight = normalised({-0.55, -0.65, 0.75});
const Vector kHalfway = normalised({kLight.x, kLight.y, kLight.z + 1.0});

double shade(Vector normal, double ambient = 0.1, double diffuse = 0.78, double specular = 0.55) {
    const Vector n = normalised(normal);
    const double lit = std::max(0.0, n.x * kLight.x + n.y * kLight.y + n.z * kLight.z);
    const double gloss =
        std::pow(std::max(0.0, n.x * kHalfway.x + n.y * kHalfway.y + n.z * kHalfway.z), 24);
    return ambient + diffuse * lit + specular * gloss;
}

double box_distance(double x, double y, double left, double top, double right, double bottom) {
    const double dx = std::max(left - x, x - right);
    const double dy = std::max(top - y, y - bottom);
    return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0);
}

// Signed distance to the letter R, negative inside; y grows downwards.
double letter_distance(double x, double y) {
    const double stem = box_distance(x, y, -10.0, -14.0, -4.0, 14.0);
    const double outer =
        std::min(box_distance(x, y, -10.0, -14.0, 2.0, 1.0), std::hypot(x - 2.0, y + 6.5) - 7.5);
    const double hole =
        std::min(box_distance(x, y, -5.0, -9.0, 2.0, -4.0), std::hypot(x - 2.0, y + 6.5) - 2.5);
    const double bowl = std::max(outer, -hole);
    // The leg runs from under the bowl to the lower right, cut flat at the baseline.
    const double slope = 6.6 / 14.0;
    const double across = (x - (-2.2 + y * slope)) / std::sqrt(1.0 + slope * slope);
    const double leg = std::max({std::abs(across - 3.0) - 3.0, -y, y - 14.0});
    return std::min({stem, bowl, leg});
}

// The small triangle on the rim that points to the top of the letter.
double marker_distance(double x, double y) {
    return std::max(std::abs(x) * (4.0 / 3.4) - 24.9 - y, y + 20.9);
}

// The surface of a ring with a rounded cross-section between two radii.
Vector bead_normal(double x, double y, double r, double inner, double outer) {
    const double t = (r - (outer + inner) / 2) / ((outer - inner) / 2) * 0.88;
    return {t * x / r, t * y / r, std::sqrt(1.0 - t * t)};
}

// The emblem with all its detail: a beaded rim with its marker, a steel ring, a bevelled
// letter casting a shadow on a dished face.
Colour detailed_colour(double x, double y, double r) {
    if (r >= kRimInner) {
        const Vector normal = bead_normal(x, y, r, kRimInner, kDiscRadius);
        if (marker_distance(x, y) < 0) return along(kRed, 0.2 + 0.8 * shade(normal));
        return along(kGold, 0.95 * shade(normal, 0.04));
    }
    if (r >= kFaceRadius) {
        return along(kSteel, 0.4 * shade(bead_normal(x, y, r, kFaceRadius, kRimInner)));
    }
    const double depth = -letter_distance(x, y);
    if (depth > 0) {
        constexpr double kBevel = 1.5;
        if (depth >= kBevel) return along(kRed, 0.62);
        constexpr double kStep = 0.05;
        constexpr double kTilt = 1.3 / kBevel;
        const double gx =
            (letter_distance(x + kStep, y) - letter_distance(x - kStep, y)) / kStep / 2;
        const double gy =
            (letter_distance(x, y + kStep) - letter_distance(x, y - kStep)) / kStep / 2;
        return along(kRed, 0.08 + 0.9 * shade({gx * kTilt, gy * kTilt, 1.0}));
    }
    double dish = shade({x * 0.025, y * 0.025, 1.0}, 0.15, 0.5, 0.0);
    const double shadow = letter_distance(x - 1.3, y - 1.5);
    if (shadow < 0.6) dish *= 0.45 + 0.55 * std::max(0.0, shadow) / 0.6;
    const double rim_fraction = r / kFaceRadius;
    return along(kBlue, dish - 0.12 * rim_fraction * rim_fraction);
}

// Flat shapes under a gentle gradient from the upper left: a broad rim and a bolder letter.
Colour simple_colour(double x, double y, double r, bool with_letter) {
    const double towards_light = -(x + y) / (2 * kDiscRadius);
    if (r >= kSimpleRimInner) return along(kGold, 0.72 + 0.2 * towards_light);
    if (with_letter && letter_distance(x, y) < kSimpleBolden) return along(kRed, 0.6);
    return along(kBlue, 0.5 + 0.15 * towards_light);
}

// The 16-pixel letter, placed pixel by pixel: outlines blur away at that size.
constexpr std::array<const char*, 8> kPixelLetter{"#####.", "##..##", "##..##", "#####.",
                                                  "##.##.", "##..##", "##..##", "##..##"};
constexpr int kPixelLetterWidth = 6;
constexpr int kPixelLetterHeight = static_cast<int>(kPixelLetter.size());

bool in_pixel_letter(int size, int column, int row) {
    const int left = (size - kPixelLetterWidth) / 2;
    const int top = (size - kPixelLetterHeight) / 2;
    const int x = column - left;
    const int y = row - top;
    return x >= 0 && x < kPixelLetterWidth && y >= 0 && y < kPixelLetterHeight &&
           kPixelLetter[static_cast<size_t>(y)][x] == '#';
}

// The colour at a point of the emblem, or nothing outside the disc.
std::optional<Colour> emblem_colour(int size, double x, double y) {
    const double r = std::hypot(x, y);
    if (r >= kDiscRadius) return std::nullopt;
    if (size > kSimplifiedIconSize) return detailed_colour(x, y, r);
    return simple_colour(x, y, r, size > kPixelIconSize);
}

}  // namespace

std::vector<uint8_t> draw_icon(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    const double units_per_pixel = kDiscRadius / (kDiscShare * size);
    const double centre = size / 2.0;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            Colour sum{};
            int hits = 0;
            for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                    const double x = column + (sx + 0.5) / kSamplesPerAxis - centre;
                    const double y = row + (sy + 0.5) / kSamplesPerAxis - centre;
                    const auto colour =
                        emblem_colour(size, x * units_per_pixel, y * units_per_pixel);
                    if (!colour) continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (*colour)[c];
                    ++hits;
                }
            }
            if (hits == 0) continue;
            Colour colour{};
            for (int c = 0; c < 3; ++c)
                colour[c] = sum[c] / hits;
            if (size <= kPixelIconSize && in_pixel_letter(size, column, row)) {
                colour = along(kRed, 0.62);
            }
            uint8_t* pixel = &pixels[(static_cast<size_t>(row) * size + column) * 4];
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uint8_t>(std::lround(std::clamp(colour[c], 0.0, 255.0)));
            constexpr int kSamples = kSamplesPerAxis * kSamplesPerAxis;
            pixel[3] = static_cast<uint8_t>((hits * 255 + kSamples / 2) / kSamples);
        }
    }
    return pixels;
}

}  // namespace retrace
