#include "platform/core/StreamErrors.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "platform/forms/reader/FormDescription.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/screen/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

using namespace Forms;
using namespace Graphics;

namespace {

// A form read from its description and shown on a headless screen of the
// given pixels per inch.
class FormScale : public testing::Test {
protected:
    void Show(int screen_ppi, std::string_view description)
    {
        auto backend = std::make_unique<Screen::HeadlessBackend>();
        backend->set_pixels_per_inch(screen_ppi);
        headless = backend.get();
        app->SetBackend(std::move(backend));
        form.ReadState(ParseFormDescription(description));
        form.Show();
    }
    Screen::HeadlessBackend::Window& window() { return *headless->windows().at(0); }

    ScopedApplication app;
    Screen::HeadlessBackend* headless = nullptr;
    TForm form{nullptr};
};

// The window is told what the form was laid out at and shows it at the
// screen's own: at 240 pixels per inch a form made at 120 is twice its size.
TEST_F(FormScale, TheWindowScalesFromTheFormsPixelsPerInchToTheScreens)
{
    Show(240, "Form: TForm { ClientWidth: 60 ClientHeight: 40 PixelsPerInch: 120 TextHeight: 16 }");
    EXPECT_EQ(form.PixelsPerInch(), 120);
    EXPECT_EQ(form.ClientWidth(), 60);
    EXPECT_EQ(window().params().pixels_per_inch, 120);
    EXPECT_EQ(window().params().client, (Screen::Bounds{0, 0, 60, 40}));
    EXPECT_EQ(window().screen().Width(), 120);
    EXPECT_EQ(window().screen().Height(), 80);
}

TEST_F(FormScale, APixelsPerInchBelowOneIsAnInvalidValue)
{
    for (const char* value : {"0", "-96"}) {
        TForm bad(nullptr);
        const std::string text = std::string("Form: TForm { PixelsPerInch: ") + value + " }";
        try {
            bad.ReadState(ParseFormDescription(text));
            ADD_FAILURE() << "read " << value;
        } catch (const Core::EReadError& error) {
            EXPECT_EQ(error.Message(), "Error reading Form.PixelsPerInch: Invalid property value");
        }
        EXPECT_EQ(bad.PixelsPerInch(), 96);
    }
}

// The colour key is decided on the picture's own pixels: a keyed pixel
// shows the form over its whole block, and its neighbours' blocks keep their
// own colour to the edge, with no blend of the two.
TEST_F(FormScale, AKeyedPixelShowsTheFormOverItsWholeBlockWithNoFringe)
{
    Show(192, "Form: TForm { ClientWidth: 20 ClientHeight: 10 Color: clBlack }");
    auto* image = new TImage(&form);
    form.InsertComponent(std::unique_ptr<TComponent>(image));
    image->SetParent(&form);
    image->SetBounds(3, 2, 4, 3);
    TCanvas* canvas = image->Canvas();
    canvas->Brush->Color = clYellow;
    canvas->Pen->Color = clYellow;
    canvas->Rectangle(0, 0, 4, 3);
    canvas->SetPixel(1, 1, clFuchsia);
    image->Picture()->Bitmap()->SetTransparentColor(clFuchsia);
    image->SetTransparent(true);
    image->Refresh();

    const TBitmap& screen = window().screen();
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            const int form_x = x / 2 - 3, form_y = y / 2 - 2;
            const bool inside = form_x >= 0 && form_x < 4 && form_y >= 0 && form_y < 3;
            const bool keyed = form_x == 1 && form_y == 1;
            ASSERT_EQ(screen.Pixel(x, y), inside && !keyed ? clYellow : clBlack) << x << "," << y;
        }
}

}
