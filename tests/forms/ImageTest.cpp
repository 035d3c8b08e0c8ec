/*
 * Paints a form holding one image through the headless backend and compares the window with small
 * drawings made of characters. Paint forces a full repaint and turns each pixel into a letter, so
 * tests can change the bitmap directly and then see clipping, placement and transparency in one
 * comparison.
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

// A form with one image at (2, 1), sized 3 x 2, painted into a 6 x 4 client area.
class ImageOnForm : public testing::Test {
protected:
    ImageOnForm()
    {
        // The form takes ownership through InsertComponent; the image member only borrows the
        // pointer and stays valid as long as the form does.
        image = new TImage(&form);
        form.InsertComponent(std::unique_ptr<TComponent>(image));
        image->SetParent(&form);
        image->SetBounds(2, 1, 3, 2);
        form.SetColor(clBlack);
        auto backend = std::make_unique<Screen::HeadlessBackend>();
        headless = backend.get();
        app->SetBackend(std::move(backend));
        form.Show();
    }

    // The top-left 6 x 4 of the window as rows of characters: '.' for the form
    // colour, letters for the colours seen.
    std::vector<std::string> Paint()
    {
        // Repaints everything, so the result does not depend on whether a bitmap change marked the
        // control for repainting.
        form.Repaint();
        const TBitmap& client = headless->windows().at(0)->screen();
        std::vector<std::string> rows;
        for (int y = 0; y < 4; ++y) {
            std::string row;
            for (int x = 0; x < 6; ++x) {
                TColor c = client.Pixel(x, y);
                // Any other colour becomes '?', so an unexpected blend or stray pixel fails the
                // comparison.
                row += c == clBlack ? '.' : c == clWhite ? 'W' : c == clFuchsia ? 'F' : c == clYellow ? 'Y' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    ScopedApplication app;
    Screen::HeadlessBackend* headless = nullptr;
    TForm form { nullptr };
    TImage* image;
};

}

TEST_F(ImageOnForm, CanvasOfAnEmptyPictureIsAWhiteBitmapOfTheControlSize)
{
    // This call is what creates the bitmap: the picture was empty, and its size comes from the
    // control's 3 x 2 bounds.
    TCanvas* canvas = image->Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(image->Picture()->Bitmap()->Width(), 3);
    EXPECT_EQ(image->Picture()->Bitmap()->Height(), 2);
    EXPECT_EQ(Paint(), (std::vector<std::string> { "......", "..WWW.", "..WWW.", "......" }));
}

TEST_F(ImageOnForm, PictureIsClippedToTheControlAndKeyPixelsAreLeftOutWhenTransparent)
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(5, 5);
    // A chequerboard with yellow where x + y is even. Only its top-left 3 x 2 fits the control, so
    // the rows read YFY and FYF, and later lose each F to the key.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap->SetPixel(x, y, (x + y) % 2 ? clFuchsia : clYellow);
    EXPECT_EQ(Paint(), (std::vector<std::string> { "......", "..YFY.", "..FYF.", "......" }));

    bitmap->SetTransparentColor(clFuchsia);
    image->SetTransparent(true);
    EXPECT_EQ(Paint(), (std::vector<std::string> { "......", "..Y.Y.", "...Y..", "......" }));
}

TEST_F(ImageOnForm, AutomaticKeyIsReadFromTheBitmapOnEveryPaint)
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(3, 2);
    bitmap->Canvas()->Brush->Color = clYellow;
    bitmap->Canvas()->Pen->Color = clYellow;
    bitmap->Canvas()->Rectangle(0, 0, 3, 2);
    bitmap->SetPixel(2, 0, clWhite);
    // No key colour is set here, so it comes from the bottom-left pixel, (0, 1). That is yellow at
    // first, which leaves only the white pixel at (2, 0), seen in the window at (4, 1).
    image->SetTransparent(true);
    EXPECT_EQ(Paint(), (std::vector<std::string> { "......", "....W.", "......", "......" }));
    // Turning the bottom-left pixel white makes white the key: both white pixels vanish and the
    // four yellow ones appear, with no further call on the image.
    bitmap->SetPixel(0, 1, clWhite);
    EXPECT_EQ(Paint(), (std::vector<std::string> { "......", "..YY..", "...YY.", "......" }));
}
