/*
 * Finds contact points between two world shapes, and where a ray first enters one. Collide picks a
 * routine by the two shape kinds; the routines offer points to Manifold::Add, which merges close
 * ones, and the normals end up pointing from the first shape to the second. Overlap asks only
 * whether some point interpenetrates, after a cheap bounds test. Boxes go through separating axes,
 * then face clipping or an edge pair; rounded shapes reduce to distances from a segment.
 */
#include "engine/physics/Narrowphase.h"

#include <algorithm>
#include <limits>

namespace engine::physics {

namespace {

constexpr float kEpsilon = 1e-7f;
constexpr float kMergeDistance = 1e-3f;  // contact points closer than this are one point

float Clamp(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}
float Sign(float v) {
  return v < 0 ? -1.0f : 1.0f;
}

// Any unit vector at right angles to n.
Vec3 Perpendicular(const Vec3& n) {
  Vec3 other = std::fabs(n.x) < 0.6f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  return Cross(n, other).Normalized();
}

struct BoxFrame {
  Vec3 center;
  std::array<Vec3, 3> axes;
  Vec3 half;
  float Half(int i) const { return Component(half, i); }
};

BoxFrame FrameOf(const WorldShape& box) {
  return {
      box.center,
      {box.rotation * Vec3{1, 0, 0}, box.rotation * Vec3{0, 1, 0}, box.rotation * Vec3{0, 0, 1}},
      box.halfExtents};
}

struct SurfaceDistance {
  float distance;  // negative inside
  Vec3 normal;     // outward, at the surface point
  Vec3 surface;    // nearest point of the surface
};

// Works in the box's own axes. A point outside is clamped onto the box, and what clamping took
// away gives distance and normal. A point inside is unchanged by clamping, so the nearest face
// gives both instead. With half extents 1, 1, 1 the local point (3, 0, 0) has distance 2, and
// (0.5, 0, 0) has -0.5.
SurfaceDistance BoxDistance(const BoxFrame& box, const Vec3& p) {
  Vec3 d = p - box.center;
  Vec3 local{Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2])};
  Vec3 clamped{Clamp(local.x, -box.half.x, box.half.x), Clamp(local.y, -box.half.y, box.half.y),
               Clamp(local.z, -box.half.z, box.half.z)};
  Vec3 n;
  float distance;
  if (!(clamped == local)) {
    Vec3 out = local - clamped;
    distance = out.Length();
    n = out / distance;
  } else {
    // Inside: the nearest face decides.
    int face = 0;
    float best = -std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
      float gap = std::fabs(Component(local, i)) - box.Half(i);
      if (gap > best) best = gap, face = i;
    }
    distance = best;
    n = UnitAxis(face) * Sign(Component(local, face));
    float* target = face == 0 ? &clamped.x : (face == 1 ? &clamped.y : &clamped.z);
    *target = Sign(*target) * box.Half(face);
  }
  Vec3 worldNormal = box.axes[0] * n.x + box.axes[1] * n.y + box.axes[2] * n.z;
  Vec3 surface =
      box.center + box.axes[0] * clamped.x + box.axes[1] * clamped.y + box.axes[2] * clamped.z;
  return {distance, worldNormal, surface};
}

// ---- segment with radius against segment with radius ----

void AddRoundedPair(const WorldShape& a, float s, const WorldShape& b, float t, float margin,
                    Manifold& out) {
  Vec3 pa = Lerp(a.SegmentStart(), a.SegmentEnd(), s);
  Vec3 pb = Lerp(b.SegmentStart(), b.SegmentEnd(), t);
  Vec3 d = pb - pa;
  float distance = d.Length();
  float depth = a.radius + b.radius - distance;
  // A gap narrower than margin still yields a contact, with negative depth: radii 0.5 and 0.5 at
  // distance 1.01 give -0.01, which a margin of 0.02 keeps.
  if (depth <= -margin) return;
  Vec3 n;
  if (distance > kEpsilon) {
    n = d / distance;
  } else {
    // When the closest points coincide, their difference gives no direction. The normal is then
    // taken at right angles to both axes or, if those are parallel, to a's segment, and turned
    // towards b's centre.
    n = Cross(a.Axis(), b.Axis()).Normalized();
    if (n.SquaredLength() < 0.5f) n = Perpendicular(a.halfLength > 0 ? a.Axis() : Vec3{0, 0, 1});
    if (Dot(n, b.center - a.center) < 0) n = -n;
  }
  Vec3 surfaceA = pa + n * a.radius;
  Vec3 surfaceB = pb - n * b.radius;
  out.Add({(surfaceA + surfaceB) * 0.5f, n, depth});
}

float ClosestParameter(const WorldShape& segment, const Vec3& p) {
  Vec3 d = segment.SegmentEnd() - segment.SegmentStart();
  float len2 = d.SquaredLength();
  return len2 > kEpsilon ? Clamp(Dot(p - segment.SegmentStart(), d) / len2, 0, 1) : 0;
}

// With `anyPoint`, stops at the first point that interpenetrates: enough to know they meet.
void CollideRounded(const WorldShape& a, const WorldShape& b, float margin, Manifold& out,
                    bool anyPoint = false) {
  float s, t;
  ClosestOnSegments(a.SegmentStart(), a.SegmentEnd(), b.SegmentStart(), b.SegmentEnd(), s, t);
  AddRoundedPair(a, s, b, t, margin, out);
  if (anyPoint && out.count > 0 && out.Deepest().depth > 0) return;
  // Segments lying side by side touch along a line: its ends keep them from rocking.
  if (a.halfLength > 0) {
    AddRoundedPair(a, 0, b, ClosestParameter(b, a.SegmentStart()), margin, out);
    AddRoundedPair(a, 1, b, ClosestParameter(b, a.SegmentEnd()), margin, out);
  }
  if (b.halfLength > 0) {
    AddRoundedPair(a, ClosestParameter(a, b.SegmentStart()), b, 0, margin, out);
    AddRoundedPair(a, ClosestParameter(a, b.SegmentEnd()), b, 1, margin, out);
  }
}

// ---- segment with radius against box (normal from the rounded shape to the box) ----

// Adds the contact at segment parameter t when close enough; returns the segment's distance there.
float AddRoundedBoxPoint(const WorldShape& rounded, float t, const BoxFrame& box, float margin,
                         Manifold& out) {
  Vec3 p = Lerp(rounded.SegmentStart(), rounded.SegmentEnd(), t);
  SurfaceDistance sd = BoxDistance(box, p);
  float depth = rounded.radius - sd.distance;
  if (depth <= -margin) return sd.distance;
  Vec3 n = -sd.normal;
  Vec3 surfaceRounded = p + n * rounded.radius;
  out.Add({(surfaceRounded + sd.surface) * 0.5f, n, depth});
  return sd.distance;
}

void CollideRoundedBox(const WorldShape& rounded, const WorldShape& boxShape, float margin,
                       Manifold& out, bool anyPoint = false) {
  BoxFrame box = FrameOf(boxShape);
  if (rounded.halfLength <= 0) {
    AddRoundedBoxPoint(rounded, 0, box, margin, out);
    return;
  }
  // Signed distance to a convex body is convex along a line: a golden-section search finds the
  // segment's deepest point.
  auto distanceAt = [&](float t) {
    return BoxDistance(box, Lerp(rounded.SegmentStart(), rounded.SegmentEnd(), t)).distance;
  };
  const float atStart = AddRoundedBoxPoint(rounded, 0, box, margin, out);
  if (anyPoint && out.count > 0 && out.Deepest().depth > 0) return;
  const float atEnd = AddRoundedBoxPoint(rounded, 1, box, margin, out);
  if (anyPoint && out.count > 0 && out.Deepest().depth > 0) return;
  // Rising away from an end, the distance is lowest at that end (the common case of a capsule
  // standing or leaning on a face), and the end points above already cover it.
  constexpr float kStep = 1e-3f, kRise = 1e-6f;
  if (distanceAt(kStep) > atStart + kRise || distanceAt(1 - kStep) > atEnd + kRise) return;
  constexpr float kGolden = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  float f1 = distanceAt(x1), f2 = distanceAt(x2);
  // Each round keeps about 0.618 of the interval and reuses one of the two inner samples, so it
  // costs a single new distance. After 28 rounds about 0.0000014 of the segment is left.
  for (int i = 0; i < 28; ++i) {
    if (f1 < f2) {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - kGolden * (hi - lo), f1 = distanceAt(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + kGolden * (hi - lo), f2 = distanceAt(x2);
    }
  }
  AddRoundedBoxPoint(rounded, (lo + hi) * 0.5f, box, margin, out);
}

// ---- box against box: separating axes, then face clipping or the closest edges ----

struct Axis {
  // Starts so low that the first axis tested replaces it.
  float separation = -std::numeric_limits<float>::max();
  Vec3 normal;    // from A to B
  int kind = -1;  // 0: face of A, 1: face of B, 2: edge pair
  int i = 0, j = 0;
};

float Projection(const BoxFrame& box, const Vec3& l) {
  return box.half.x * std::fabs(Dot(box.axes[0], l)) + box.half.y * std::fabs(Dot(box.axes[1], l)) +
         box.half.z * std::fabs(Dot(box.axes[2], l));
}

// Separation of the boxes along l; l is normalised and oriented from A to B.
float Separation(const BoxFrame& a, const BoxFrame& b, Vec3& l) {
  float d = Dot(b.center - a.center, l);
  // l is a reference, so the flip reaches the caller, whose stored normal then points from A to B.
  if (d < 0) l = -l, d = -d;
  // The centre distance less both half widths: centres 3 apart with half widths 1 and 1 leave a
  // gap of 1, while 1.5 apart they overlap and give -0.5.
  return d - Projection(a, l) - Projection(b, l);
}

using Polygon = std::array<Vec3, 8>;

// Keeps the part of the polygon where Dot(n, p) <= offset.
int ClipPolygon(const Polygon& in, int count, const Vec3& n, float offset, Polygon& out) {
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const Vec3& p = in[i];
    const Vec3& q = in[(i + 1) % count];
    float dp = Dot(n, p) - offset, dq = Dot(n, q) - offset;
    if (dp <= 0 && written < 8) out[written++] = p;
    // An edge that crosses the plane adds the crossing point: with dp 1 and dq -3 it lies a
    // quarter of the way from p to q.
    if ((dp < 0) != (dq < 0) && written < 8) out[written++] = Lerp(p, q, dp / (dp - dq));
  }
  return written;
}

// The incident box's face against the reference box's face; n points from reference to incident.
void ClipFaces(const BoxFrame& ref, int refAxis, const BoxFrame& inc, const Vec3& n, float margin,
               bool flip, Manifold& out) {
  int incAxis = 0;
  float best = -1;
  for (int k = 0; k < 3; ++k) {
    float d = std::fabs(Dot(inc.axes[k], n));
    if (d > best) best = d, incAxis = k;
  }
  // Of the two opposite faces on this axis, the sign picks the one turned back towards the
  // reference box.
  Vec3 incNormal = inc.axes[incAxis] * -Sign(Dot(inc.axes[incAxis], n));
  Vec3 incCenter = inc.center + incNormal * inc.Half(incAxis);
  int u = (incAxis + 1) % 3, v = (incAxis + 2) % 3;
  Vec3 du = inc.axes[u] * inc.Half(u), dv = inc.axes[v] * inc.Half(v);
  // The corners go round the face in order, because ClipPolygon joins each to the next and the
  // last to the first.
  Polygon poly{incCenter + du + dv, incCenter - du + dv, incCenter - du - dv, incCenter + du - dv};
  int count = 4;

  Vec3 refCenter = ref.center + n * ref.Half(refAxis);
  for (int k = 1; k <= 2 && count > 0; ++k) {
    int side = (refAxis + k) % 3;
    const Vec3& axis = ref.axes[side];
    float c = Dot(axis, ref.center);
    Polygon clipped;
    count = ClipPolygon(poly, count, axis, c + ref.Half(side), clipped);
    poly = clipped;
    count = ClipPolygon(poly, count, -axis, -c + ref.Half(side), clipped);
    poly = clipped;
  }
  for (int k = 0; k < count; ++k) {
    // Measured from the reference face along n: a corner 0.02 below it has separation -0.02 and
    // becomes a contact of depth 0.02, placed midway between corner and face. With flip the
    // reference box is B, so n is turned round to run from A to B.
    float separation = Dot(poly[k] - refCenter, n);
    if (separation > margin) continue;
    Vec3 onReference = poly[k] - n * separation;
    out.Add({(poly[k] + onReference) * 0.5f, flip ? -n : n, -separation});
  }
}

// Middle of the box edge that runs along edgeAxis and lies farthest in the given direction: the
// other two axes each step to the side facing that way, while edgeAxis stays at the centre.
Vec3 SupportEdgeCenter(const BoxFrame& box, int edgeAxis, const Vec3& towards) {
  Vec3 c = box.center;
  for (int k = 0; k < 3; ++k)
    if (k != edgeAxis) c += box.axes[k] * (Sign(Dot(box.axes[k], towards)) * box.Half(k));
  return c;
}

void CollideBoxes(const WorldShape& sa, const WorldShape& sb, float margin, Manifold& out) {
  BoxFrame a = FrameOf(sa), b = FrameOf(sb);
  Axis faceA, faceB, edge;
  for (int i = 0; i < 3; ++i) {
    Vec3 l = a.axes[i];
    float s = Separation(a, b, l);
    if (s > margin) return;
    // The largest separation is the least penetration, so this axis parts the boxes with the
    // shortest push.
    if (s > faceA.separation) faceA = {s, l, 0, i, 0};
    l = b.axes[i];
    s = Separation(a, b, l);
    if (s > margin) return;
    if (s > faceB.separation) faceB = {s, l, 1, i, 0};
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vec3 l = Cross(a.axes[i], b.axes[j]);
      float len = l.Length();
      if (len < 1e-4f) continue;  // parallel edges: the face axes cover them
      l = l / len;
      float s = Separation(a, b, l);
      if (s > margin) return;
      if (s > edge.separation) edge = {s, l, 2, i, j};
    }
  // Prefer faces, and A's face, unless another axis is clearly better: stable manifolds.
  Axis best = faceA;
  // With A's best face at -0.100 the threshold is -0.097, so B's face at -0.099 loses and one at
  // -0.090 wins. Without this bias, rounding could swap the chosen face from step to step.
  if (faceB.separation > 0.98f * faceA.separation + 0.001f) best = faceB;
  if (edge.kind == 2 && edge.separation > 0.95f * best.separation + 0.01f) best = edge;

  if (best.kind == 0) {
    ClipFaces(a, best.i, b, best.normal, margin, false, out);
  } else if (best.kind == 1) {
    ClipFaces(b, best.i, a, -best.normal, margin, true, out);
  } else {
    // An edge pair gives one point, midway between the nearest points of both edges; its depth
    // comes from the axis, not from their distance.
    Vec3 ca = SupportEdgeCenter(a, best.i, best.normal);
    Vec3 cb = SupportEdgeCenter(b, best.j, -best.normal);
    Vec3 ea = a.axes[best.i] * a.Half(best.i), eb = b.axes[best.j] * b.Half(best.j);
    float s, t;
    ClosestOnSegments(ca - ea, ca + ea, cb - eb, cb + eb, s, t);
    Vec3 pa = Lerp(ca - ea, ca + ea, s), pb = Lerp(cb - eb, cb + eb, t);
    out.Add({(pa + pb) * 0.5f, best.normal, -best.separation});
  }
}

// ---- rays ----

std::optional<RayHit> RayBox(const WorldShape& s, const Vec3& origin, const Vec3& dir,
                             float maxDistance) {
  Quat inv = s.rotation.Inverse();
  Vec3 o = inv * (origin - s.center), d = inv * dir;
  float enter = -std::numeric_limits<float>::max(), exit = std::numeric_limits<float>::max();
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    float oi = Component(o, i), di = Component(d, i), h = Component(s.halfExtents, i);
    if (std::fabs(di) < kEpsilon) {
      if (std::fabs(oi) > h) return std::nullopt;
      continue;
    }
    float t1 = (-h - oi) / di, t2 = (h - oi) / di;
    if (t1 > t2) std::swap(t1, t2);
    // The ray is inside only after entering the last of the three slabs, and enterAxis remembers
    // which one for the normal. From x = -5 along +x into half extents of 1, it enters at 4 with
    // normal -x.
    if (t1 > enter) enter = t1, enterAxis = i;
    exit = std::min(exit, t2);
    if (enter > exit) return std::nullopt;
  }
  // A start inside the box makes enter negative and counts as no hit.
  if (enterAxis < 0 || enter < 0 || enter > maxDistance) return std::nullopt;
  Vec3 n = UnitAxis(enterAxis) * -Sign(Component(d, enterAxis));
  return RayHit{enter, s.rotation * n};
}

// Entry distance of a ray into a sphere the ray starts outside of.
std::optional<float> RaySphere(const Vec3& origin, const Vec3& dir, const Vec3& c, float r) {
  Vec3 m = origin - c;
  float b = Dot(m, dir), cc = m.SquaredLength() - r * r;
  if (cc > 0 && b > 0) return std::nullopt;
  float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  // The smaller root is the entry. From 5 in front of a sphere of radius 1, b is -5 and cc is 24,
  // so disc is 1 and the entry is at 4.
  return -b - std::sqrt(disc);
}

std::optional<RayHit> RayRounded(const WorldShape& s, const Vec3& origin, const Vec3& dir,
                                 float maxDistance) {
  Vec3 p0 = s.SegmentStart(), p1 = s.SegmentEnd();
  Vec3 onAxis = Lerp(p0, p1, ClosestParameter(s, origin));
  // A ray that starts within the shape reports no hit, as in RayBox; this also ensures that
  // RaySphere is only asked about starts outside its sphere.
  if (Distance(origin, onAxis) <= s.radius) return std::nullopt;
  float best = std::numeric_limits<float>::max();
  if (s.halfLength > 0) {
    Vec3 axis = s.Axis();
    float length = 2 * s.halfLength;
    Vec3 m = origin - p0;
    float md = Dot(m, axis), nd = Dot(dir, axis);
    // Dropping the parts along the axis turns the capsule's side into a circle in a plane. The
    // quadratic below finds the entry into an endless cylinder, and y then tells whether that lies
    // between the segment's ends.
    Vec3 dPerp = dir - axis * nd, mPerp = m - axis * md;
    float a = dPerp.SquaredLength(), b = Dot(mPerp, dPerp),
          c = mPerp.SquaredLength() - s.radius * s.radius;
    float disc = b * b - a * c;
    if (a > kEpsilon && disc >= 0) {
      float t = (-b - std::sqrt(disc)) / a;
      float y = md + t * nd;
      if (t >= 0 && y >= 0 && y <= length) best = t;
    }
  }
  for (const Vec3& end : {p0, p1})
    if (auto t = RaySphere(origin, dir, end, s.radius); t && *t >= 0) best = std::min(best, *t);
  // Nothing met, which an unbounded ray must not take for a hit far away.
  if (best == std::numeric_limits<float>::max() || best > maxDistance) return std::nullopt;
  Vec3 hit = origin + dir * best;
  Vec3 n = (hit - Lerp(p0, p1, ClosestParameter(s, hit))).Normalized();
  return RayHit{best, n};
}

}  // namespace

// Of points closer than kMergeDistance only the deeper stays, with its own normal. A distinct
// point that arrives when the manifold is full is dropped.
void Manifold::Add(const ContactPoint& p) {
  for (int i = 0; i < count; ++i)
    if ((points[i].point - p.point).SquaredLength() < kMergeDistance * kMergeDistance) {
      if (p.depth > points[i].depth) points[i] = p;
      return;
    }
  if (count < kMaxPoints) points[count++] = p;
}

// Picks points that span a wide area: the deepest, the one farthest from it, the one farthest from
// the line through those two, and the one farthest from the middle of the three. Four points or
// fewer come back as they are.
Manifold Manifold::Spanning() const {
  if (count <= 4) return *this;
  Manifold out;
  auto pick = [&](auto score) {
    int best = 0;
    float bestScore = -1;
    for (int i = 0; i < count; ++i) {
      float s = score(points[i].point);
      if (s > bestScore) bestScore = s, best = i;
    }
    out.points[out.count++] = points[best];
  };
  out.points[out.count++] = Deepest();
  const Vec3 a = out.points[0].point;
  pick([&](const Vec3& p) { return (p - a).SquaredLength(); });
  const Vec3 b = out.points[1].point;
  pick([&](const Vec3& p) { return Cross(b - a, p - a).SquaredLength(); });
  const Vec3 c = out.points[2].point;
  const Vec3 middle = (a + b + c) / 3.0f;
  pick([&](const Vec3& p) {
    const float d[] = {(p - a).SquaredLength(), (p - b).SquaredLength(), (p - c).SquaredLength()};
    return std::min({d[0], d[1], d[2]}) > 1e-8f ? (p - middle).SquaredLength() : -1.0f;
  });
  return out;
}

// Means something only for a manifold that holds a point, so test count first; of equal depths the
// earlier point wins.
const ContactPoint& Manifold::Deepest() const {
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (points[i].depth > points[best].depth) best = i;
  return points[best];
}

void ClosestOnSegments(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                       float& t) {
  Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  if (a <= kEpsilon && e <= kEpsilon) {
    s = t = 0;
    return;
  }
  if (a <= kEpsilon) {
    s = 0;
    t = Clamp(f / e, 0, 1);
    return;
  }
  float c = Dot(d1, r);
  if (e <= kEpsilon) {
    t = 0;
    s = Clamp(-c / a, 0, 1);
    return;
  }
  float b = Dot(d1, d2), denom = a * e - b * b;
  // For parallel segments denom vanishes and s is not determined by the equations; 0 is taken, and
  // t is then found to suit it.
  s = denom > kEpsilon ? Clamp((b * f - c * e) / denom, 0, 1) : 0;
  t = (b * s + f) / e;
  // So far t belongs to the endless line through the second segment. Outside 0..1 it is fixed to
  // the nearer end, and s must be worked out again for that end point.
  if (t < 0) {
    t = 0;
    s = Clamp(-c / a, 0, 1);
  } else if (t > 1) {
    t = 1;
    s = Clamp((b - c) / a, 0, 1);
  }
}

bool Collide(const WorldShape& a, const WorldShape& b, float margin, Manifold& out) {
  out.count = 0;
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) {
    CollideBoxes(a, b, margin, out);
  } else if (a.kind == ShapeKind::Rounded && b.kind == ShapeKind::Rounded) {
    CollideRounded(a, b, margin, out);
  } else if (a.kind == ShapeKind::Rounded) {
    CollideRoundedBox(a, b, margin, out);
  } else {
    CollideRoundedBox(b, a, margin, out);
    // The arguments went in swapped, so these normals run from b to a; negating them restores the
    // order the caller gave.
    for (int i = 0; i < out.count; ++i) out.points[i].normal = -out.points[i].normal;
  }
  return out.count > 0;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  if (BoundsApart(BoundsOf(a), BoundsOf(b))) return false;
  // Any point deeper than nothing answers, so the rounded tests stop at the first.
  Manifold m;
  if (a.kind == ShapeKind::Rounded && b.kind == ShapeKind::Rounded)
    CollideRounded(a, b, 0, m, true);
  else if (a.kind == ShapeKind::Rounded && b.kind == ShapeKind::Box)
    CollideRoundedBox(a, b, 0, m, true);
  else if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Rounded)
    CollideRoundedBox(b, a, 0, m, true);
  else
    Collide(a, b, 0, m);
  // Shapes that merely touch, at depth 0, do not overlap.
  return m.count > 0 && m.Deepest().depth > 0;
}

// The direction must have unit length: the ray parameters are compared with maxDistance and
// returned as distances, and RaySphere leaves the squared length out of its quadratic.
std::optional<RayHit> Raycast(const WorldShape& shape, const Vec3& origin, const Vec3& direction,
                              float maxDistance) {
  return shape.kind == ShapeKind::Box ? RayBox(shape, origin, direction, maxDistance)
                                      : RayRounded(shape, origin, direction, maxDistance);
}

}  // namespace engine::physics
