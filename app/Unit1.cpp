#include "app/Unit1.h"

#include "app/EffectFiles.h"
#include "platform/core/FileRoutines.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "platform/forms/PublishedTable.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "timer/MMTimer.h"

#include <string>

using namespace Graphics;

TForm1* Form1 = nullptr;

namespace {

// The path of frame `frameNumber`. Built in storage kept from tick to tick
// (ticks run on the UI thread only), the folder worked out again only when the
// executable's name changes: a tick allocates nothing for it.
const std::string& FramePath(int frameNumber)
{
    static std::string exeName;
    static std::string path;
    static std::size_t folderLength = 0;
    const std::string& current = Forms::Application->ExeName();
    if (folderLength == 0 || current != exeName) {
        exeName = current;
        path = Core::IncludeTrailingPathDelimiter(Core::ExtractFilePath(exeName));
        path.append(EffectFolder).push_back(Core::PathDelim);
        folderLength = path.size();
    }
    path.resize(folderLength);
    path.append(FrameFileName(frameNumber));
    return path;
}

HDC BitmapDC(Forms::TImage* image) { return image->Picture()->Bitmap()->Canvas()->Handle(); }

}

TForm1::TForm1(Forms::TComponent* Owner)
    : Forms::TForm(Owner)
{
}

void TForm1::DefinePublished(Forms::PublishedTable& table)
{
    table.AddField("Image1", Image1);
    table.AddField("Image3", Image3);
    table.AddField("Button1", Button1);
    table.AddField("Image2", Image2);
    table.AddField("MMTimer1", MMTimer1);
    table.AddMethod("MMTimer1Timer", this, &TForm1::MMTimer1Timer);
    table.AddMethod("FormCreate", this, &TForm1::FormCreate);
    table.AddMethod("Button1Click", this, &TForm1::Button1Click);
}

void TForm1::MMTimer1Timer(Forms::TObject*)
{
    const std::string& path = FramePath(FrameNumber);
    // A missing frame is where playback rests until the file appears.
    if (!Core::FileExists(path))
        return;
    Image1->Picture()->LoadFromFile(path);
    ++FrameNumber;

    BitBlt(BitmapDC(Image3), 0, 0, Image1->Width(), Image1->Height(), BitmapDC(Image2), 0, 0, SRCCOPY);
    Image1->Picture()->Bitmap()->SetTransparentColor(clFuchsia);
    Image1->SetTransparent(true);
    // A plain copy: the frame replaces the background wherever it reaches.
    BitBlt(BitmapDC(Image3), 0, 0, Image1->Width(), Image1->Height(), BitmapDC(Image1), 0, 0, SRCCOPY);
    Image3->Picture()->Bitmap()->SetTransparentColor(clFuchsia);
    Image3->Picture()->Bitmap()->SetTransparentMode(TTransparentMode::tmFixed);
    Image3->SetTransparent(true);
    Image3->Refresh();
}

void TForm1::FormCreate(Forms::TObject*)
{
    Image1->Canvas()->Brush->Color = clBlack;
    Image1->Canvas()->Rectangle(0, 0, Image1->Width(), Image1->Height());
    Image3->Canvas()->Brush->Color = clBlack;
    Image3->Canvas()->Rectangle(0, 0, Image1->Width(), Image1->Height());
    SetDoubleBuffered(true);
}

void TForm1::Button1Click(Forms::TObject*)
{
    FrameNumber = 1;
    MMTimer1->SetEnabled(true);
}
