/*
 * Checks the mapping between form and screen pixels in both directions: fixed edges first, then a
 * round trip over a range of positions at several scales.
 */
#include "platform/screen/DisplayScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Screen::Bounds;
using Screen::DisplayScale;

struct Edge {
    int screen_ppi;
    int form;
    int screen;
};

// The stored form's edges and sizes at 150 % and 200 %: halves round up.
TEST(DisplayScale, EdgesRoundHalfUpToWholePixels)
{
    // At 144 dpi 423 becomes 634.5 and rounds to 635. Halves go up for negatives too: -3 becomes
    // -4.5 and gives -4, not -5.
    const std::vector<Edge> edges = {
        {96, 423, 423}, {96, -7, -7},   {144, 423, 635}, {144, 293, 440}, {144, 288, 432}, {144, 176, 264},
        {144, 255, 383}, {144, 1, 2},   {144, -1, -1},   {144, -3, -4},   {192, 423, 846}, {192, 293, 586},
        {192, 288, 576}, {192, 176, 352}, {120, 11, 14}, {72, 423, 317},  {72, 2, 2},
    };
    for (const Edge& edge : edges) {
        const DisplayScale scale(edge.screen_ppi, 96);
        EXPECT_EQ(scale.to_screen(edge.form), edge.screen) << edge.screen_ppi << " dpi, " << edge.form;
    }
    EXPECT_EQ(DisplayScale(192, 96).to_screen(Bounds{48, 8, 128, 80}), (Bounds{96, 16, 256, 160}));
    EXPECT_EQ(DisplayScale(144, 96).to_screen(Bounds{288, 176, 75, 25}), (Bounds{432, 264, 113, 38}));
}

// Every screen pixel shows the form pixel whose block holds it; going back
// and forth gives the same area, at any scale that leaves no block empty.
TEST(DisplayScale, EachScreenPixelMapsBackToTheFormPixelWhoseBlockHoldsIt)
{
    for (const auto& [screen_ppi, form_ppi] : {std::pair{96, 96}, {120, 96}, {144, 96}, {192, 96}, {288, 96},
                                               {72, 96}, {144, 120}}) {
        const DisplayScale scale(screen_ppi, form_ppi);
        // Starting below zero also catches a division that truncates toward zero instead of
        // rounding down.
        for (int x = -40; x < 900; ++x) {
            const int form = scale.to_form(x);
            ASSERT_LE(scale.to_screen(form), x) << screen_ppi << "/" << form_ppi << " at " << x;
            ASSERT_GT(scale.to_screen(form + 1), x) << screen_ppi << "/" << form_ppi << " at " << x;
        }
        // Below 100 % some blocks are empty: at 72/96 form edges 2 and 3 both land on screen edge
        // 2, so an area need not survive the round trip.
        if (screen_ppi < form_ppi)
            continue;
        for (const Bounds& area : {Bounds{0, 0, 1, 1}, Bounds{48, 152, 128, 80}, Bounds{-3, 5, 7, 2}})
            EXPECT_EQ(scale.to_form(scale.to_screen(area)), area) << screen_ppi << "/" << form_ppi;
    }
    // Screen columns 3 and 4 lie in form pixels 1 and 2, so the width stays 2; row 3 lies in form
    // pixel 1 alone.
    EXPECT_EQ(DisplayScale(192, 96).to_form(Bounds{3, 3, 2, 1}), (Bounds{1, 1, 2, 1}));
    EXPECT_EQ(DisplayScale(192, 96).to_form(Bounds{}), (Bounds{}));
}

}
