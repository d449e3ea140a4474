// Engine math in the world's convention: Y up, Z forward, X right (left-handed); angles in degrees.
// Euler angles (x, y, z) apply Z first, then X, then Y. A positive angle about an axis turns
// clockwise when looking along that axis.
#pragma once

#include <cmath>
#include <string>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float lengthSquared() const { return x * x + y * y + z * z; }
  // Unit vector in the same direction; the zero vector for (near) zero length.
  Vec3 normalized() const;
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Cross product in the left-handed world: cross(right, up) == forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// Linear blend; t is clamped to 0..1.
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
// Moves `current` towards `target` by at most `maxDelta`, never overshooting.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
bool approxEqual(Vec3 a, Vec3 b, float tolerance = 1e-4f);

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {}; }
  // Rotation of `degrees` about `axis` (any length but zero).
  static Quat angleAxis(float degrees, Vec3 axis);
  // Rotation with the given Euler angles in degrees (Z, then X, then Y).
  static Quat euler(Vec3 degrees);
  static Quat euler(float x, float y, float z) { return euler({x, y, z}); }
  // Rotation whose forward axis points along `forward` with its up axis as close to `up` as possible.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  bool operator==(const Quat&) const = default;
};

// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);
// Normalised linear blend of rotations (shortest path); t clamped to 0..1.
Quat nlerp(Quat a, Quat b, float t);
// Spherical blend of rotations (shortest path); t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
bool approxEqual(Quat a, Quat b, float toleranceDegrees = 0.01f);

// Scalar helpers.
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float moveTowardsf(float current, float target, float maxDelta);
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);

// Critically damped spring towards `target`. `velocity` is the caller's state between calls;
// `smoothTime` is roughly the time to reach the target (seconds); `dt` the frame time.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);

// The engine's text form of numbers, used by every console line and UI text built from a number:
// - integers: plain decimal, "-" for negatives, no leading zeros or separators;
// - floats: the shortest decimal that reads back as the same float, with no exponent for
//   magnitudes in [1e-5, 1e15) ("75", "69.5", "0.4", "-0.016666668"), "NaN", "Infinity",
//   "-Infinity";
// - vectors: "(x, y, z)" with each part to two decimals, e.g. "(1.00, -2.50, 0.00)".
std::string formatInt(long long v);
std::string formatFloat(float v);
std::string formatVec3(Vec3 v);
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
long long roundHalfEven(double v);

}  // namespace eng
