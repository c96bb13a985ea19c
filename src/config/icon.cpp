#include <algorithm>
#include <array>
#include <cmath>

#include "config/config.hpp"

namespace talvora::config {
namespace {

constexpr int kSide = 32;
constexpr double kCornerRadius = 7;
constexpr std::array kBarHeights{18, 12, 12, 18, 8};
constexpr double kBarWidth = 2;
constexpr double kBarPitch = 4;

/// How much of the pixel at (x, y) a rounded rectangle around the origin covers, from 0 to 1.
double coverage(double x, double y, double width, double height, double radius) {
  const double dx = std::max(std::abs(x) - width / 2 + radius, 0.0);
  const double dy = std::max(std::abs(y) - height / 2 + radius, 0.0);
  return std::clamp(radius - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
}

double bar_coverage(double x, double y) {
  double covered = 0;
  double centre = -kBarPitch * (kBarHeights.size() - 1) / 2;
  for (const int height : kBarHeights) {
    covered += coverage(x - centre, y, kBarWidth, height, kBarWidth / 2);
    centre += kBarPitch;
  }
  return covered;
}

std::uint8_t to_byte(double share) { return static_cast<std::uint8_t>(std::lround(share * 255)); }

}  // namespace

shell::Image default_window_icon() {
  shell::Image icon{.width = kSide, .height = kSide};
  for (int pixel = 0; pixel < kSide * kSide; ++pixel) {
    const double x = pixel % kSide + 0.5 - kSide / 2;
    const double y = pixel / kSide + 0.5 - kSide / 2;
    icon.rgba.insert(icon.rgba.end(), 3, to_byte(bar_coverage(x, y)));
    icon.rgba.push_back(to_byte(coverage(x, y, kSide, kSide, kCornerRadius)));
  }
  return icon;
}

}  // namespace talvora::config
