/*
 * Checks what TPicture does when it loads BMP files from disk: which files it accepts, what a load
 * resets, what a failed load leaves alone, and how often it invalidates and allocates. The tests
 * write encoded bytes into a temporary folder and pass the returned paths to LoadFromFile. Two of
 * them attach the picture to a control on a form shown on a headless backend, and compare the
 * window's invalidation count before and after loads.
 */
#include "platform/core/StreamErrors.h"
#include "platform/forms/Application.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "tests/support/AllocationProbe.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/bmp/BmpWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Forms;
using namespace Graphics;
using Tools::EncodeBmp24;

namespace {

// Picture files in a folder of their own, removed afterwards.
class PictureFiles : public testing::Test {
protected:
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test hands the returned path to the reader.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(folder.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (folder.path() / name).string();
    }

    const Testing::TemporaryFolder folder { "picture-test" };
};

// A control on a shown form, big enough for every picture of these tests, as
// a picture's view: what the picture tells it reaches the form's window.
class ViewOnForm {
public:
    ViewOnForm()
    {
        auto backend = std::make_unique<Screen::HeadlessBackend>();
        // Ownership moves to the application below, so a plain pointer is taken first to reach the
        // window's counter later.
        headless = backend.get();
        app->SetBackend(std::move(backend));
        view.SetParent(&form);
        view.SetBounds(0, 0, 100, 100);
        form.Show();
    }

    TControl* control() { return &view; }
    int Invalidations() const { return headless->windows().at(0)->invalidations(); }

private:
    // Declared first, so the application is constructed before the form and the control and
    // destroyed after them.
    ScopedApplication app;
    Screen::HeadlessBackend* headless = nullptr;
    TForm form { nullptr };
    TControl view { nullptr };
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
    // Fourteen bytes, as long as a BMP file header, so the text is refused for its content and not
    // for being short.
    std::string text = Write("text.bmp", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!' });
    auto headerCut = EncodeBmp24(2, 1, pixels);
    // A plain BMP has 54 bytes of headers, so 30 bytes end inside the second one and the read runs
    // out of data.
    headerCut.resize(30);
    std::string cut = Write("cut.bmp", headerCut);
    // Valid BMP bytes under another extension: the name alone causes the refusal.
    std::string other = Write("frame.png", EncodeBmp24(2, 1, pixels));

    ViewOnForm view;
    TPicture picture(view.control());
    int changes = view.Invalidations();
    picture.LoadFromFile(good);
    EXPECT_EQ(picture.Bitmap()->Pixel(1, 0), clWhite);
    EXPECT_EQ(view.Invalidations() - changes, 1);
    Customise(*picture.Bitmap());
    // Taken again after Customise, so that an invalidation its changes might cause is not counted
    // against the failed loads.
    changes = view.Invalidations();

    EXPECT_THROW(picture.LoadFromFile(text), Graphics::EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(cut), Core::EReadError);
    EXPECT_THROW(picture.LoadFromFile(other), Graphics::EInvalidGraphic);
    try {
        picture.LoadFromFile((folder.path() / "gone.bmp").string());
        ADD_FAILURE();
    } catch (const Core::EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + (folder.path() / "gone.bmp").string());
    }
    // Fetched after all four failures: size, pixels and customised settings must have survived
    // them.
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_EQ(bitmap->Width(), 2);
    EXPECT_EQ(bitmap->Pixel(0, 0), clYellow);
    EXPECT_EQ(bitmap->TransparentColor(), clFuchsia);
    EXPECT_EQ(bitmap->Canvas()->Brush->Color, clYellow);
    EXPECT_EQ(bitmap->Canvas()->Pen->Width, 3);
    EXPECT_EQ(view.Invalidations() - changes, 0);
}

TEST_F(PictureFiles, ALoadLeavesTheBitmapAsANewOneWouldBe)
{
    TPicture picture;
    picture.LoadFromFile(Write("first.bmp", EncodeBmp24(2, 1, std::vector<TColor> { clYellow, clWhite })));
    Customise(*picture.Bitmap());
    picture.LoadFromFile(Write("second.bmp", EncodeBmp24(1, 2, std::vector<TColor> { clWhite, clFuchsia })));

    // An untouched bitmap supplies the expected brush and pen values, so the test holds whatever
    // the defaults are.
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
    ViewOnForm view;
    TPicture picture(view.control());
    picture.LoadFromFile(frames[0]);
    picture.Bitmap()->Canvas(); // drawn through on every tick
    picture.LoadFromFile(frames[1]);
    const int changes = view.Invalidations();
    {
        // The probe lives only in this block, and the paths were built earlier, so just the loads
        // are counted.
        Testing::AllocationProbe probe;
        for (int i = 0; i < 6; ++i)
            picture.LoadFromFile(frames[std::size_t(i % 3)]);
        EXPECT_EQ(probe.Count(), 0u);
    }
    EXPECT_EQ(view.Invalidations() - changes, 6);
    // The loop ends with i = 5, and 5 % 3 = 2, so the white third frame is showing.
    EXPECT_EQ(picture.Bitmap()->Pixel(width - 1, height - 1), clWhite);
}
