#pragma once

namespace Screen {

// A rectangle in pixels: a window on the screen, or a part of a client area.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Bounds&) const = default;
};

// The part both cover; empty when they do not meet.
Bounds Intersection(const Bounds& a, const Bounds& b);
// The smallest bounds holding both; an empty one adds nothing.
Bounds Union(const Bounds& a, const Bounds& b);

}
