// Small value types for positions, rotations and colours.
//
// Euler convention (used everywhere, in data and code): angles in degrees (x, y, z); the rotation
// applies z about Z first, then x about X, then y about Y, all in the parent frame, so
// q = Ry * Rx * Rz. Y is up.
#pragma once

#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  friend Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
  friend Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
  friend Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return a *= s; }
  friend Vec3 operator*(float s, Vec3 a) { return a *= s; }
  friend Vec3 operator/(const Vec3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(const Vec3&, const Vec3&) = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  float SquaredLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float len = Length();
    return len > 1e-9f ? *this / len : Vec3{};
  }
  static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

inline float Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(const Vec3& a, const Vec3& b) {
  return (a - b).Length();
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float Clamp01(float t) {
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * t;
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  // Ry * Rx * Rz, see the convention at the top of this file.
  static Quat Euler(const Vec3& degrees) {
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) *
           AngleAxis(degrees.z, {0, 0, 1});
  }
  static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
  // Inverse of Euler(); x in [-90, 90], y and z in (-180, 180].
  Vec3 ToEuler() const;

  friend Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  Vec3 Rotate(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = 2.0f * Cross(u, v);
    return v + w * t + Cross(u, t);
  }
  friend Vec3 operator*(const Quat& q, const Vec3& v) { return q.Rotate(v); }
  Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  Quat Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    return len > 1e-9f ? Quat{x / len, y / len, z / len, w / len} : Quat{};
  }
  friend bool operator==(const Quat&, const Quat&) = default;
};

inline float Dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Shortest-way spherical interpolation.
Quat Slerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Rotation that turns +Z towards forward with the given up.
Quat LookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace engine
