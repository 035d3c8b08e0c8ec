/*
 * Combines rectangles by their edges, with right and bottom exclusive.
 */
#include "platform/screen/Bounds.h"

#include <algorithm>

namespace Screen {

Bounds Intersection(const Bounds& a, const Bounds& b)
{
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::min(a.left + a.width, b.left + b.width);
    const int bottom = std::min(a.top + a.height, b.top + b.height);
    // Touching is not meeting: lefts 0 and 10, both 10 wide, give left = right = 10.
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

Bounds Union(const Bounds& a, const Bounds& b)
{
    // Empty bounds still have a position: {0, 0, 0, 0} would stretch {50, 50, 10, 10} to 60 x 60.
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    const int right = std::max(a.left + a.width, b.left + b.width);
    const int bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}

}
