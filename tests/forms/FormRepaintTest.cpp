/*
 * Paints two images on a form shown by the headless backend, changes one or both, and checks which
 * rectangle the window repainted last. Each test then compares the screen after the partial
 * repaint with the screen after a full one, so a region chosen too small shows up as a difference
 * in pixels.
 */
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/screen/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

using namespace Forms;
using namespace Graphics;

namespace {

// Two images on a form: a change to one repaints its place only, and
// what the screen shows afterwards is what a repaint of everything would show.
class FormRepaint : public testing::Test {
protected:
    FormRepaint()
    {
        auto backend = std::make_unique<Screen::HeadlessBackend>();
        // Taken before the move, as the application owns the backend from then on.
        headless = backend.get();
        app->SetBackend(std::move(backend));
        form.SetColor(clBlack);
        left = AddImage(1, 1, clYellow);
        right = AddImage(12, 7, clWhite);
        form.Show();
    }

    TImage* AddImage(int x, int y, TColor color)
    {
        auto* image = new TImage(&form);
        form.InsertComponent(std::unique_ptr<TComponent>(image));
        image->SetParent(&form);
        // The bounds must be set before Canvas() is first called, because an empty picture gets a
        // bitmap of the control's size at that moment.
        image->SetBounds(x, y, 4, 3);
        image->Canvas()->Brush->Color = color;
        image->Canvas()->Pen->Color = color;
        image->Canvas()->Rectangle(0, 0, 4, 3);
        return image;
    }

    Screen::HeadlessBackend::Window& window() { return *headless->windows().at(0); }

    void ExpectScreenAsAfterAWholeRepaint()
    {
        // Copied out, because screen refers to the live window and the Repaint below overwrites
        // it.
        std::vector<TColor> shown;
        const TBitmap& screen = window().screen();
        for (int y = 0; y < screen.Height(); ++y)
            shown.insert(shown.end(), screen.ScanLine(y).begin(), screen.ScanLine(y).end());
        form.Repaint();
        std::vector<TColor> whole;
        for (int y = 0; y < screen.Height(); ++y)
            whole.insert(whole.end(), screen.ScanLine(y).begin(), screen.ScanLine(y).end());
        EXPECT_EQ(shown, whole);
    }

    // Declared before the form so that it is destroyed after it.
    ScopedApplication app;
    Screen::HeadlessBackend* headless = nullptr;
    TForm form{nullptr};
    TImage* left = nullptr;
    TImage* right = nullptr;
};

}

TEST_F(FormRepaint, RefreshRepaintsTheControlsPlaceOnly)
{
    left->Picture()->Bitmap()->Canvas()->SetPixel(2, 1, clFuchsia);
    left->Picture()->Bitmap()->SetTransparentColor(clFuchsia);
    left->SetTransparent(true);
    left->Refresh();
    EXPECT_EQ(window().last_repainted(), (Screen::Bounds{1, 1, 4, 3}));
    // Bitmap pixel (2, 1) of an image placed at (1, 1) lies at (3, 2) in the window, and being
    // keyed it shows the form's black.
    EXPECT_EQ(window().screen().Pixel(3, 2), clBlack);
    ExpectScreenAsAfterAWholeRepaint();
}

TEST_F(FormRepaint, MovedControlLeavesTheFormColourWhereItWas)
{
    left->SetBounds(6, 1, 4, 3);
    form.Update();
    // The union of the old and new places: columns 1 to 4 and 6 to 9 give x 1 and width 9, with
    // the height still 3.
    EXPECT_EQ(window().last_repainted(), (Screen::Bounds{1, 1, 9, 3}));
    EXPECT_EQ(window().screen().Pixel(1, 1), clBlack);
    EXPECT_EQ(window().screen().Pixel(9, 3), clYellow);
    ExpectScreenAsAfterAWholeRepaint();
}

// As a tick changes both views before one update.
TEST_F(FormRepaint, ChangesToTwoControlsAreRepaintedTogether)
{
    left->Picture()->Bitmap()->Canvas()->SetPixel(0, 0, clFuchsia);
    right->Picture()->Bitmap()->Canvas()->SetPixel(3, 2, clFuchsia);
    form.Update();
    // One repaint from Show in the fixture and one from Update, so both changes were gathered into
    // a single repaint.
    EXPECT_EQ(window().repaints(), 2);
    // From the left image's corner (1, 1) to the right image's far edges, 12 + 4 = 16 and 7 + 3 =
    // 10, which makes 15 by 9.
    EXPECT_EQ(window().last_repainted(), (Screen::Bounds{1, 1, 15, 9}));
    EXPECT_EQ(window().screen().Pixel(15, 9), clFuchsia);
    ExpectScreenAsAfterAWholeRepaint();
}
