// SPDX-License-Identifier: MIT
#include "ui/kit/KeycapOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lorvo {
namespace {

// A continuous corner starts this many radii before the corner, and its
// curve's handles reach this far along the edges; the curve passes where a
// circular corner of the radius would and meets the edges almost without a bend.
constexpr double continuousReach = 1.528;
constexpr double continuousHandle = 1.256;
// Sets how closely polygon() follows a curve, and with it the precision of contains() and
// bounds().
constexpr int piecesPerCurve = 12;

KitPoint plus(KitPoint a, KitPoint b) { return {a.x + b.x, a.y + b.y}; }
KitPoint minus(KitPoint a, KitPoint b) { return {a.x - b.x, a.y - b.y}; }
KitPoint times(KitPoint a, double factor) { return {a.x * factor, a.y * factor}; }
double length(KitPoint a) { return std::hypot(a.x, a.y); }

KitPath roundedRect(const KitRect& rect, double radius) {
    KitPath path;
    // Two corners share each edge, so neither may take more than half of the shorter side. On a 40
    // × 37 face a radius of 8.24 reaches about 12.6, while a radius of 20 would reach 30.6 and is
    // held at 18.5.
    const double reach = std::min(radius * continuousReach, std::min(rect.width, rect.height) / 2);
    // Reached with a zero radius, and also when an inset has used up the whole width or height.
    if (reach <= 0) {
        path.moveTo({rect.left(), rect.top()});
        path.lineTo({rect.right(), rect.top()});
        path.lineTo({rect.right(), rect.bottom()});
        path.lineTo({rect.left(), rect.bottom()});
        path.close();
        return path;
    }
    // Derived from the limited reach rather than the radius, so a corner that was held back keeps
    // its proportions: a reach of 18.5 gives a handle of about 15.2.
    const double handle = reach * continuousHandle / continuousReach;
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo({l + reach, t});
    path.lineTo({r - reach, t});
    path.cubicTo({r - reach + handle, t}, {r, t + reach - handle}, {r, t + reach});
    path.lineTo({r, b - reach});
    path.cubicTo({r, b - reach + handle}, {r - reach + handle, b}, {r - reach, b});
    path.lineTo({l + reach, b});
    path.cubicTo({l + reach - handle, b}, {l, b - reach + handle}, {l, b - reach});
    path.lineTo({l, t + reach});
    path.cubicTo({l, t + reach - handle}, {l + reach - handle, t}, {l + reach, t});
    path.close();
    return path;
}

} // namespace

void KitPath::moveTo(KitPoint point) { segments_.push_back({Segment::Kind::move, {}, {}, point}); }
void KitPath::lineTo(KitPoint point) { segments_.push_back({Segment::Kind::line, {}, {}, point}); }
void KitPath::cubicTo(KitPoint control1, KitPoint control2, KitPoint to) {
    segments_.push_back({Segment::Kind::cubic, control1, control2, to});
}
void KitPath::close() { segments_.push_back({Segment::Kind::close, {}, {}, {}}); }

// The end of the last segment that is not a close, or the origin for an empty path. arcTo takes
// the direction of its incoming edge from this point.
KitPoint KitPath::current() const {
    const auto last = std::find_if(segments_.rbegin(), segments_.rend(),
                                   [](const Segment& segment) { return segment.kind != Segment::Kind::close; });
    return last == segments_.rend() ? KitPoint{} : last->to;
}

void KitPath::arcTo(KitPoint corner, KitPoint towards, double radius) {
    const KitPoint from = current();
    const KitPoint in = minus(from, corner);
    const KitPoint out = minus(towards, corner);
    const double inLength = length(in);
    const double outLength = length(out);
    // An edge without length has no direction to divide out below, so the corner stays sharp.
    if (radius <= 0 || inLength == 0 || outLength == 0) {
        lineTo(corner);
        return;
    }
    const KitPoint u = times(in, 1 / inLength);
    const KitPoint v = times(out, 1 / outLength);
    // Rounding can push the product of two unit vectors just past 1, where acos would return NaN.
    const double angle = std::acos(std::clamp(u.x * v.x + u.y * v.y, -1.0, 1.0));
    // Near 0 the path folds back on itself and the tangent below would send the reach towards
    // infinity; near pi it runs straight on and there is nothing to round.
    if (angle < 1e-9 || angle > std::numbers::pi - 1e-9) {
        lineTo(corner);
        return;
    }
    // The distance from the corner to both touching points. At a right angle the tangent is 1 and
    // the reach equals the radius; a sharper angle of 60 degrees needs about 1.73 radii.
    const double reach = radius / std::tan(angle / 2);
    const KitPoint start = plus(corner, times(u, reach));
    const KitPoint end = plus(corner, times(v, reach));
    // The usual handle length for drawing a circular arc as one cubic, where the arc sweeps pi
    // minus the corner's angle. A right angle gives about 0.552 radii.
    const double handle = 4.0 / 3.0 * std::tan((std::numbers::pi - angle) / 4) * radius;
    lineTo(start);
    cubicTo(minus(start, times(u, handle)), minus(end, times(v, handle)), end);
}

// Points of all segments run on in one list, without a mark between subpaths, so the result
// describes a single outline.
std::vector<KitPoint> KitPath::polygon() const {
    std::vector<KitPoint> points;
    KitPoint at{};
    for (const auto& segment : segments_) {
        switch (segment.kind) {
        case Segment::Kind::move:
        case Segment::Kind::line:
            points.push_back(segment.to);
            at = segment.to;
            break;
        case Segment::Kind::cubic:
            // Starts at 1 because the curve's first point is already in the list as the end of the
            // segment before it.
            for (int i = 1; i <= piecesPerCurve; ++i) {
                const double t = static_cast<double>(i) / piecesPerCurve;
                const double s = 1 - t;
                const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
                points.push_back({a * at.x + b * segment.control1.x + c * segment.control2.x + d * segment.to.x,
                                  a * at.y + b * segment.control1.y + c * segment.control2.y + d * segment.to.y});
            }
            at = segment.to;
            break;
        // Adds no point: polygonContains joins the last point to the first by itself.
        case Segment::Kind::close: break;
        }
    }
    return points;
}

// Follows a ray from the point towards growing x and counts the edges it crosses, plus one for an
// edge going down and minus one for an edge going up. In a clockwise square from 0 to 10, the
// point (5, 5) meets only the right edge, which gives 1. An empty polygon contains nothing.
bool polygonContains(std::span<const KitPoint> points, KitPoint point) {
    int winding = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const KitPoint a = points[i];
        const KitPoint b = points[i + 1 == points.size() ? 0 : i + 1];
        const double side = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
        // One end of an edge counts and the other does not, so a ray through a shared vertex is
        // not counted twice and level edges are skipped.
        if (a.y <= point.y) {
            if (b.y > point.y && side > 0) ++winding;
        } else if (b.y <= point.y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

bool KitPath::contains(KitPoint point) const { return polygonContains(polygon(), point); }

// Measured on the flattened outline, so a curve that bulges between two of its sampled points can
// reach slightly further.
KitRect KitPath::bounds() const {
    const auto points = polygon();
    if (points.empty()) return {};
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    for (const auto& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

KitPath KeycapOutline::path(const KitRect& rect) const {
    const KitRect q = rect.insetBy(insetAmount);
    // The radius shrinks with the inset, so the inner outline runs parallel to the outer one. A
    // negative inset grows both: radius 8 inset by -3 becomes 11.
    const double r = std::max(radius - insetAmount, 0.0);
    if (notch <= 0) return roundedRect(q, r);

    // Measured from the full rectangle, then moved up by the inset, because the shape lies above
    // this edge. With a height of 80 and an inset of 1 it lies 39 below the top, not 40.
    const double middle = rect.y + rect.height / 2 - insetAmount;
    const KitPoint topLeft{q.left(), q.top()};
    const KitPoint topRight{q.right(), q.top()};
    const KitPoint bottomRight{q.right(), q.bottom()};
    const KitPoint notchBottom{q.left() + notch, q.bottom()};
    const KitPoint notchInner{q.left() + notch, middle};
    const KitPoint notchLeft{q.left(), middle};
    // A corner's arc never reaches past half of either edge it joins, so a
    // notch narrower than two radii still gives a clean outline.
    const auto corner = [&](double edgeIn, double edgeOut) {
        return std::min({r, std::abs(edgeIn) / 2, std::abs(edgeOut) / 2});
    };
    const double upperHeight = middle - q.top();
    const double lowerHeight = q.bottom() - middle;
    KitPath path;
    // Starts on the left edge, so that the first arc has an incoming edge to measure, and then
    // goes round clockwise.
    path.moveTo({q.left(), q.top() + radius});
    path.arcTo(topLeft, topRight, corner(upperHeight, q.width));
    path.arcTo(topRight, bottomRight, corner(q.width, q.height));
    path.arcTo(bottomRight, notchBottom, corner(q.height, q.width - notch));
    path.arcTo(notchBottom, notchInner, corner(q.width - notch, lowerHeight));
    // The one corner that bends inwards. arcTo works from the angle between the two edges, so it
    // needs no special case.
    path.arcTo(notchInner, notchLeft, corner(lowerHeight, notch));
    path.arcTo(notchLeft, topLeft, corner(notch, upperHeight));
    path.close();
    return path;
}

} // namespace lorvo
