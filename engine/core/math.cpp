/*
 * Carries out the vector, rotation, smoothing and number-to-text work declared in the header.
 * euler() and eulerAngles() depend on the same multiplication order, so changing one means
 * changing the other. Lengths near zero get a fixed fallback instead of a division, and blends of
 * rotations are normalised again before they are returned. No state is kept between calls; the
 * velocity used by smoothDamp belongs to the caller.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "engine/core/number_format.h"

namespace eng {

Vec3 Vec3::normalized() const {
  float len = length();
  if (len < 1e-6f) return zero();
  return *this / len;
}

Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = d.length();
  // Returning target itself makes arrival exact, with no rounding left over. The second test
  // prevents a division by zero when maxDelta is negative.
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

bool approxEqual(Vec3 a, Vec3 b, float tolerance) { return distance(a, b) <= tolerance; }

float moveTowardsf(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float wrapDegrees(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -90 stays -90 here and becomes 270.
  if (r < 0) r += 360.0f;
  // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in a float; this brings it back
  // to 0 and keeps the range half-open.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// In a left-handed frame a positive angle about an axis is clockwise looking along the axis;
// with the usual right-handed quaternion formulas applied to left-handed coordinates that is
// exactly what falls out, so the formulas below are the standard ones.
Quat Quat::angleAxis(float degrees, Vec3 axis) {
  // The result has unit length only if the axis has, hence the normalising; a zero axis would
  // leave just the cosine in w.
  Vec3 n = axis.normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return Quat{n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
         angleAxis(d.z, Vec3::forward());
}

// The right operand acts first: (a * b) * v equals a * (b * v).
Quat Quat::operator*(Quat o) const {
  return Quat{w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
              w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// The shortened form of q * v * inverse(q), using two cross products. It holds for unit
// quaternions only; other lengths would distort the vector.
Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-9f) return identity();
  return Quat{x / len, y / len, z / len, w / len};
}

Vec3 Quat::eulerAngles() const {
  // Inverse of q = qy * qx * qz. Rotation matrix rows from the quaternion.
  Quat q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine slightly past 1, where asin returns NaN.
  sinX = clampf(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // Beyond about 89.74 degrees of X, the Y and Z turns share nearly the same axis and cannot be
  // told apart. Euler (90, 30, 10) comes back as (90, 20, 0), which is the same rotation.
  if (std::fabs(sinX) > 0.99999f) {
    // Gimbal lock: fold Z into Y.
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
         kRadToDeg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * kRadToDeg;
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
         kRadToDeg;
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
         kRadToDeg;
  }
  // asin and atan2 give signed angles, so an X of -30 is returned as 330.
  return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return identity();
  // The operand order fixes the handedness: cross(up, forward) is right in this left-handed frame.
  Vec3 r = cross(up, f).normalized();
  if (r.lengthSquared() < 1e-12f) {
    // forward parallel to up: pick any right axis.
    r = cross(Vec3::forward(), f).normalized();
    // Reached when forward itself lies along Z, so that the second cross product vanishes as well.
    if (r.lengthSquared() < 1e-12f) r = Vec3::right();
  }
  // f and r are unit length and perpendicular, so u needs no normalising.
  Vec3 u = cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // For a rotation matrix the trace is 4w² - 1, so s is 4w. The identity has trace 3, giving s = 4
  // and w = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // With w small, the largest diagonal entry picks the largest of x, y and z to solve for, which
    // keeps the divisor s well away from zero.
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    // Half a turn about Y has the diagonal (-1, 1, -1): the trace is -1, s = 4 and y = 1.
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

static float quatDot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped. Quaternions hold
  // half angles, hence the doubling below: a dot of 0.7071 gives 45, thus 90 degrees.
  float d = std::fabs(quatDot(a.normalized(), b.normalized()));
  // acos would return NaN for a value rounded above 1.
  d = std::min(d, 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quat nlerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  // Negating b keeps its rotation but puts it on the nearer side, so the blend takes the short way
  // round.
  if (quatDot(a, b) < 0) b = Quat{-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
              a.w + (b.w - a.w) * t}
      .normalized();
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = quatDot(a, b);
  if (d < 0) {
    b = Quat{-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and the weights below lose precision.
  // This also catches a dot rounded above 1 before acos sees it.
  if (d > 0.9995f) return nlerp(a, b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

bool approxEqual(Quat a, Quat b, float toleranceDegrees) {
  return angleBetween(a, b) <= toleranceDegrees;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A rational approximation of exp(-x). It stays between 0 and 1 for any x >= 0, so a long frame
  // cannot make the spring blow up.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by shortening the gap the spring sees: maxSpeed 10 with smoothTime 0.5 allows a
  // gap of 5. The default, infinity, leaves it whole.
  change = clampf(change, -maxChange, maxChange);
  float goal = current - change;
  float temp = (velocity + omega * change) * dt;
  // From 0 to 10 at rest, with smoothTime 1 and dt 0.1: omega is 2, decay about 0.819, temp -2,
  // the new velocity about 3.28 and out about 0.17.
  velocity = (velocity - omega * temp) * decay;
  float out = goal + (change + temp) * decay;
  // Never overshoot the original target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    // Velocity ends at zero here, so the next call starts from rest.
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
  // Limit the whole vector's speed, not each axis, then damp each axis.
  Vec3 change = current - target;
  float maxChange = maxSpeed * std::max(0.0001f, smoothTime);
  if (change.length() > maxChange) target = current - change.normalized() * maxChange;
  // The gap is already limited, so each axis runs with the default unlimited maxSpeed.
  return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
          smoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
          smoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

std::string formatInt(long long v) { return std::to_string(v); }

std::string formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Tested apart because zero lies below the 1e-5 bound used further down; the sign of negative
  // zero is kept.
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  float mag = std::fabs(v);
  std::to_chars_result r;
  if (mag >= 1e-5f && mag < 1e15f)
    r = eng::writeShortest(buf, buf + sizeof buf, v, true);
  else
    r = eng::writeShortest(buf, buf + sizeof buf, v);
  // r.ptr marks the end of the digits, so no terminator is needed in buf.
  return std::string(buf, r.ptr);
}

std::string formatVec3(Vec3 v) {
  char buf[96];
  // Parts that would round to zero become plain 0, so -0.004 prints as "0.00" and not "-0.00".
  auto part = [](float f) { return std::fabs(f) < 0.005f ? 0.0f : f; };
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", part(v.x), part(v.y), part(v.z));
  return buf;
}

// nearbyint follows the current rounding mode, so halves go to even only while the default mode is
// in force. The result must fit in long long.
long long roundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

}  // namespace eng
