#include "saver/figure_renderer.h"

#include <cmath>
#include <cstdint>

#include "saver/colour_cycler.h"

// Every width and every rounding below is part of what the figures look like: float where a value
// is stored or the arithmetic is single precision, double where a fractional constant, a power, a
// cosine or a sine takes part. Changing one changes the pictures.

namespace kiv {
namespace {

// The shape of one figure, drawn anew for each.
struct Curve {
  float OriginX;  // the displaced centre
  float OriginY;
  float FreqX;
  float FreqY;
  float CurvePhase;
};

struct Point {
  float x;
  float y;
};

Point CurvePoint(const Curve& curve, float radius, float angle) {
  const float arg_x = curve.FreqX * angle + curve.CurvePhase;
  const float arg_y = curve.FreqY * angle;
  return {static_cast<float>(curve.OriginX + double{radius} * std::cos(double{arg_x})),
          static_cast<float>(curve.OriginY + double{radius} * std::sin(double{arg_y}))};
}

// A whole number from 1 to `count`, from a uniform draw.
float WholeFrom1(float count, float u) { return std::floor(1 + count * u); }

float PhaseStep(float u, float two_pi) {
  return static_cast<float>(0.5 * std::pow(double{u}, 7.0) * two_pi);
}

float Offset(float u, std::int16_t scale) { return static_cast<float>((0.2 * u - 0.1) * scale); }

std::int16_t Sign(double value) { return static_cast<std::int16_t>((value > 0) - (value < 0)); }

// Draws segments from the start point on, while `more(radius)`, changing the radius by `change`.
template <typename More, typename Change>
void DrawSegments(SaverState& state, Canvas& canvas, const Curve& curve, float radius,
                  float angle_step, More more, Change change) {
  float angle = 0;
  Point prev = CurvePoint(curve, radius, angle);
  while (more(radius)) {
    angle = angle + angle_step;
    const Point next = CurvePoint(curve, radius, angle);
    canvas.Line(prev.x, prev.y, next.x, next.y, state.PenColor);
    prev = next;
    CycleColour(state);
    radius = change(radius);
  }
}

// The first draw moves the centre down or up, scaled by the screen's width; the second moves it
// sideways, scaled by its height.
void DisplaceCentre(const SaverState& state, RandomSource& random, Curve& curve) {
  const float offset_y = Offset(random.Next(), state.ScreenWidth);
  const float offset_x = Offset(random.Next(), state.ScreenHeight);
  curve.OriginX = state.CenterX + offset_x;
  curve.OriginY = state.CenterY + offset_y;
}

void DrawInward(SaverState& state, Canvas& canvas, RandomSource& random, Curve& curve) {
  DisplaceCentre(state, random, curve);
  const std::int16_t w = canvas.DrawWidth();
  const float radius_step = static_cast<float>(0.1 + (1 + 0.1 * w) * random.Next());
  const float divisions = WholeFrom1(30, random.Next());
  const float u1 = random.Next();
  const float u2 = random.Next();
  const float u3 = random.Next();
  const std::int16_t sense = Sign(0.5 - u1);
  const float stride = WholeFrom1(divisions, u2);
  const float turn = sense * state.TwoPi * stride / divisions;
  const float angle_step = static_cast<float>(turn + 0.03 * state.TwoPi * (0.5 - u3) / divisions);

  DrawSegments(
      state, canvas, curve, static_cast<float>(state.MaxRadius), angle_step,
      [](float radius) { return radius > 1; },
      [radius_step](float radius) { return static_cast<float>((radius - radius_step) - 0.1); });
}

void DrawOutward(SaverState& state, Canvas& canvas, RandomSource& random, Curve& curve) {
  DisplaceCentre(state, random, curve);
  const std::int16_t w = canvas.DrawWidth();
  const float radius_step = static_cast<float>((5 + 0.1 * w) * random.Next());
  const float angle_step = static_cast<float>((0.5 - random.Next()) * state.TwoPi);

  const float max_radius = state.MaxRadius;
  DrawSegments(
      state, canvas, curve, 1.0f, angle_step,
      [max_radius](float radius) { return radius < max_radius; },
      [radius_step](float radius) { return static_cast<float>((radius + radius_step) + 0.1); });
}

}  // namespace

void DrawFigure(SaverState& state, Canvas& canvas, RandomSource& random) {
  canvas.Clear();

  Curve curve{};
  curve.FreqX = WholeFrom1(6, random.Next());
  curve.FreqY = WholeFrom1(6, random.Next());
  const float n = 2 / (curve.FreqX + curve.FreqY);
  curve.FreqX = n * curve.FreqX;
  curve.FreqY = n * curve.FreqY;
  curve.CurvePhase = random.Next() * state.TwoPi;

  state.PhaseStepRed = PhaseStep(random.Next(), state.TwoPi);
  state.PhaseStepGreen = PhaseStep(random.Next(), state.TwoPi);
  state.PhaseStepBlue = PhaseStep(random.Next(), state.TwoPi);

  if (state.Direction == 1) {
    DrawInward(state, canvas, random, curve);
  } else {
    DrawOutward(state, canvas, random, curve);
  }
  state.Direction = static_cast<std::int16_t>(-state.Direction);
}

}  // namespace kiv
