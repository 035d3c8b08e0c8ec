#pragma once

#include "platform/forms/Form.h"

#include <string_view>

namespace Forms {
class TButton;
class TImage;
}

namespace Timer {
class TMMTimer;
}

// The main window: a frame view, a composite view over the stored background,
// the start button and the timer that drives playback.
class TForm1 : public Forms::TForm {
public: // published
    Forms::TImage* Image1 = nullptr; // the frame alone, fuchsia see-through
    Forms::TImage* Image3 = nullptr; // the frame copied over the background
    Forms::TButton* Button1 = nullptr;
    Forms::TImage* Image2 = nullptr; // the stored background picture
    Timer::TMMTimer* MMTimer1 = nullptr;
    void MMTimer1Timer(Forms::TObject* Sender);
    void FormCreate(Forms::TObject* Sender);
    void Button1Click(Forms::TObject* Sender);

public:
    explicit TForm1(Forms::TComponent* Owner);
    static std::string_view StaticClassName() { return "TForm1"; }
    void DefinePublished(Forms::PublishedTable& table) override;
    int GetFrameNumber() const { return FrameNumber; }

private:
    // The frame to show on the next tick.
    int FrameNumber = 0;
};

extern TForm1* Form1;
