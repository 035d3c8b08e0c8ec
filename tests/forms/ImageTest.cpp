#include "platform/core/StreamErrors.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "tools/bmp/BmpWriter.h"
#include "platform/graphics/Canvas.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "tests/support/AllocationProbe.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Forms;
using namespace Graphics;
using Tools::EncodeBmp24;

namespace {

// A form with one image at (2, 1), sized 3 x 2, painted into a 6 x 4 client area.
class ImageOnForm : public testing::Test {
protected:
    ImageOnForm()
    {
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
        form.Repaint();
        const TBitmap& client = headless->windows().at(0)->screen();
        std::vector<std::string> rows;
        for (int y = 0; y < 4; ++y) {
            std::string row;
            for (int x = 0; x < 6; ++x) {
                TColor c = client.Pixel(x, y);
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
    image->SetTransparent(true);
    EXPECT_EQ(Paint(), (std::vector<std::string> { "......", "....W.", "......", "......" }));
    bitmap->SetPixel(0, 1, clWhite);
    EXPECT_EQ(Paint(), (std::vector<std::string> { "......", "..YY..", "...YY.", "......" }));
}

namespace {

// Picture files in a folder of their own, removed afterwards.
class PictureFiles : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(folder.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (folder.path() / name).string();
    }

    const Testing::TemporaryFolder folder { "picture-test" };
};

// Settings a frame handler changes after a load, all away from a new bitmap's.
void Customise(TBitmap& bitmap)
{
    bitmap.SetTransparentColor(clFuchsia);
    bitmap.Canvas()->Brush->Color = clYellow;
    bitmap.Canvas()->Pen->Color = clFuchsia;
    bitmap.Canvas()->Pen->Width = 3;
}

}

TEST_F(PictureFiles, LoadFromFilePicksTheReaderByExtensionAndKeepsTheOldGraphicOnFailure)
{
    std::vector<TColor> pixels = { clYellow, clWhite };
    std::string good = Write("UPPER.BMP", EncodeBmp24(2, 1, pixels));
    std::string text = Write("text.bmp", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!' });
    auto headerCut = EncodeBmp24(2, 1, pixels);
    headerCut.resize(30);
    std::string cut = Write("cut.bmp", headerCut);
    std::string other = Write("frame.png", EncodeBmp24(2, 1, pixels));

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    picture.LoadFromFile(good);
    EXPECT_EQ(picture.Bitmap()->Pixel(1, 0), clWhite);
    EXPECT_EQ(changes, 1);
    Customise(*picture.Bitmap());
    changes = 0;

    EXPECT_THROW(picture.LoadFromFile(text), Graphics::EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(cut), Core::EReadError);
    EXPECT_THROW(picture.LoadFromFile(other), Graphics::EInvalidGraphic);
    try {
        picture.LoadFromFile((folder.path() / "gone.bmp").string());
        ADD_FAILURE();
    } catch (const Core::EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + (folder.path() / "gone.bmp").string());
    }
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_EQ(bitmap->Width(), 2);
    EXPECT_EQ(bitmap->Pixel(0, 0), clYellow);
    EXPECT_EQ(bitmap->TransparentColor(), clFuchsia);
    EXPECT_EQ(bitmap->Canvas()->Brush->Color, clYellow);
    EXPECT_EQ(bitmap->Canvas()->Pen->Width, 3);
    EXPECT_EQ(changes, 0);
}

TEST_F(PictureFiles, ALoadLeavesTheBitmapAsANewOneWouldBe)
{
    TPicture picture;
    picture.LoadFromFile(Write("first.bmp", EncodeBmp24(2, 1, std::vector<TColor> { clYellow, clWhite })));
    Customise(*picture.Bitmap());
    picture.LoadFromFile(Write("second.bmp", EncodeBmp24(1, 2, std::vector<TColor> { clWhite, clFuchsia })));

    TBitmap fresh;
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_EQ(bitmap->Width(), 1);
    EXPECT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(bitmap->Pixel(0, 0), clWhite);
    EXPECT_EQ(bitmap->TransparentMode(), TTransparentMode::tmAuto);
    EXPECT_EQ(bitmap->TransparentColor(), clFuchsia); // the bottom-left pixel
    EXPECT_EQ(bitmap->Canvas()->Brush->Color, fresh.Canvas()->Brush->Color);
    EXPECT_EQ(bitmap->Canvas()->Pen->Color, fresh.Canvas()->Pen->Color);
    EXPECT_EQ(bitmap->Canvas()->Pen->Width, fresh.Canvas()->Pen->Width);
}

// The player loads a frame on every tick: once the file's buffer and both
// pixel buffers have grown, a load allocates nothing.
TEST_F(PictureFiles, FramesOfOneSizeLoadWithoutAllocatingAfterTheFirstTwo)
{
    constexpr int width = 64, height = 48;
    std::vector<std::string> frames;
    for (TColor color : { clYellow, clFuchsia, clWhite }) {
        const std::string name = "frame" + std::to_string(frames.size()) + ".bmp";
        frames.push_back(Write(name, EncodeBmp24(width, height, std::vector<TColor>(width * height, color))));
    }
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    picture.LoadFromFile(frames[0]);
    picture.Bitmap()->Canvas(); // drawn through on every tick
    picture.LoadFromFile(frames[1]);
    changes = 0;
    {
        Testing::AllocationProbe probe;
        for (int i = 0; i < 6; ++i)
            picture.LoadFromFile(frames[std::size_t(i % 3)]);
        EXPECT_EQ(probe.Count(), 0u);
    }
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(picture.Bitmap()->Pixel(width - 1, height - 1), clWhite);
}
