// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <vector>

namespace lorvo {

struct KitPoint {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const KitPoint&, const KitPoint&) = default;
};

struct KitRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    KitRect insetBy(double amount) const { return {x + amount, y + amount, width - 2 * amount, height - 2 * amount}; }
    friend constexpr bool operator==(const KitRect&, const KitRect&) = default;
};

// Whether the point lies inside the closed polygon (nonzero winding). Allocates nothing.
bool polygonContains(std::span<const KitPoint> points, KitPoint point);

// A closed outline made of straight lines and cubic curves, y growing downwards.
class KitPath {
public:
    struct Segment {
        enum class Kind { move, line, cubic, close };
        Kind kind;
        KitPoint control1; // cubic only
        KitPoint control2; // cubic only
        KitPoint to;       // unused for close
    };

    void moveTo(KitPoint point);
    void lineTo(KitPoint point);
    void cubicTo(KitPoint control1, KitPoint control2, KitPoint to);
    // A circular corner at `corner` as a canvas's arc-to draws it: a line from
    // the current point to where a circle of `radius` touches the line towards
    // `corner`, then the arc to where it touches the line from `corner` to `towards`.
    void arcTo(KitPoint corner, KitPoint towards, double radius);
    void close();

    const std::vector<Segment>& segments() const { return segments_; }
    // The outline as straight lines, each curve cut into short pieces.
    std::vector<KitPoint> polygon() const;
    // Whether the point lies inside (nonzero winding).
    bool contains(KitPoint point) const;
    KitRect bounds() const;

private:
    KitPoint current() const;
    std::vector<Segment> segments_;
};

// A keycap's shape: a rounded rectangle with continuous corners, or, given a
// notch, the L-shaped outline of the two-row Return key (wide in the upper
// half, `notch` narrower on the left in the lower half).
struct KeycapOutline {
    double radius = 0;
    double notch = 0;
    double insetAmount = 0;

    // A copy inset further, so that a border stroked inside the outline stays inside it.
    KeycapOutline inset(double amount) const { return {radius, notch, insetAmount + amount}; }
    KitPath path(const KitRect& rect) const;
    bool contains(const KitRect& rect, KitPoint point) const { return path(rect).contains(point); }

    friend constexpr bool operator==(const KeycapOutline&, const KeycapOutline&) = default;
};

} // namespace lorvo
