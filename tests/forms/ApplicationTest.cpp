/*
 * Drives the application object and its forms on a headless screen, from reading a form's text to
 * tearing the form down. The form texts are registered as resources under the upper-case class
 * name, and the form classes publish the fields and handlers those texts refer to by name.
 * Handlers and destructors write to one shared log, which shows the order of events, while error
 * boxes are read back from the screen. Tests that need the message loop post their calls first and
 * then run the loop, so one of the posted calls has to close the main form.
 */
#include "platform/core/FileRoutines.h"
#include "platform/core/Resources.h"
#include "platform/core/StreamErrors.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/PublishedTable.h"
#include "platform/messaging/Window.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "tests/support/HangWatchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

using namespace Forms;

namespace {

// A path written with '/', in the system's own delimiter.
std::string SystemPath(std::string path)
{
    // Where the system's delimiter is '/' already, this changes nothing.
    std::replace(path.begin(), path.end(), '/', Core::PathDelim);
    return path;
}

// The names here have to match those the form publishes below, and several tests compare against
// these numbers and texts.
constexpr std::string_view TestFormText = R"(
    TestForm: TTestForm {
        Left: 10
        Top: 20
        ClientWidth: 60
        ClientHeight: 40
        Caption: "Test"
        Font.Name: "Arial"
        Font.Height: -13
        OnCreate: FormCreate
        Picture: TImage { Left: 1 Top: 2 Width: 3 Height: 4 }
        Push: TButton { Caption: "Push" OnClick: PushClick }
    })";
const Core::ResourceRegistration TestFormResource("TTESTFORM",
    { reinterpret_cast<const std::uint8_t*>(TestFormText.data()), TestFormText.size() });

// Shared by the forms and components of all tests in the fixture, so SetUp empties it before each
// one.
std::vector<std::string> Events;

class TTestForm : public TForm {
public:
    using TForm::TForm;
    static std::string_view StaticClassName() { return "TTestForm"; }
    TImage* Picture = nullptr;
    TButton* Push = nullptr;
    bool failCreate = false;
    const char* failClick = nullptr;

    void DefinePublished(PublishedTable& table) override
    {
        table.AddField("Picture", Picture);
        table.AddField("Push", Push);
        table.AddMethod("FormCreate", this, &TTestForm::FormCreate);
        table.AddMethod("PushClick", this, &TTestForm::PushClick);
    }
    void FormCreate(Forms::TObject*)
    {
        // The entry is written before the handler may throw, so a failed creation is logged too.
        Events.push_back(std::string("create, window ") + (HandleAllocated() ? "exists" : "not yet"));
        if (failCreate)
            throw Core::Exception("create failed");
    }
    void PushClick(Forms::TObject*)
    {
        // Logged before the throw, so a click that fails still counts as one.
        Events.push_back("click");
        if (failClick)
            throw Core::Exception(failClick);
    }
};

// Components that log their destruction, with what they find of their form.
template<class Base>
class Logged : public Base {
public:
    using Base::Base;
    // This body runs before the base destructor, so the component's name and owner can still be
    // asked for. The owner must be a TForm, as the cast does not check it.
    ~Logged() override
    {
        auto* form = static_cast<TForm*>(this->Owner());
        std::string entry = this->Name();
        // Only controls add the state of the form. A non-visual component such as the ticker logs
        // its bare name.
        if constexpr (std::is_base_of_v<TControl, Base>)
            entry += std::string(form->Visible() ? ", form shown" : ", form hidden") +
                     (form->HandleAllocated() ? ", window there" : ", window gone");
        Events.push_back(entry);
    }
};

class TTicker : public TComponent {
public:
    using TComponent::TComponent;
    static std::string_view StaticClassName() { return "TTicker"; }
};

// A non-visual component stored between the controls, as a timer may be.
constexpr std::string_view TeardownFormText = R"(
    TeardownForm: TTeardownForm {
        First: TImage { Width: 3 Height: 4 }
        Second: TImage { Left: 5 Width: 3 Height: 4 }
        Ticker: TTicker { }
        Push: TButton { Caption: "Push" }
    })";
const Core::ResourceRegistration TeardownFormResource("TTEARDOWNFORM",
    { reinterpret_cast<const std::uint8_t*>(TeardownFormText.data()), TeardownFormText.size() });

class TTeardownForm : public TForm {
public:
    using TForm::TForm;
    static std::string_view StaticClassName() { return "TTeardownForm"; }
    Logged<TImage>* First = nullptr;
    Logged<TImage>* Second = nullptr;
    Logged<TTicker>* Ticker = nullptr;
    Logged<TButton>* Push = nullptr;

    void DefinePublished(PublishedTable& table) override
    {
        table.AddField("First", First);
        table.AddField("Second", Second);
        table.AddField("Ticker", Ticker);
        table.AddField("Push", Push);
    }
};

// No resource is registered for this class, which is what makes reading it fail.
class TMissingForm : public TForm {
public:
    using TForm::TForm;
    static std::string_view StaticClassName() { return "TMissingForm"; }
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        Events.clear();
        auto backend = std::make_unique<Screen::HeadlessBackend>();
        // The plain pointer is taken before the backend is moved into the application, which owns
        // it from then on.
        headless = backend.get();
        app->SetBackend(std::move(backend));
    }
    void TearDown() override
    {
        // The windows are kept until the test body is over, because a message posted to one is
        // dispatched only when the loop runs.
        for (auto window : posted)
            Messaging::DeallocateHWnd(window);
    }
    const std::vector<Screen::HeadlessBackend::ErrorBox>& boxes() { return headless->error_boxes(); }

    // `call` runs when the message loop dispatches it.
    void PostToTheLoop(std::function<void()> call)
    {
        // Each call gets a window of its own that receives one message, so calls run in the order
        // they were posted. What a call captures by reference must live until the loop has run.
        posted.push_back(Messaging::AllocateHWnd([call = std::move(call)](Messaging::TMessage&) { call(); }));
        ASSERT_TRUE(Messaging::PostMessage(posted.back(), Messaging::WM_USER, 0, 0));
    }
    void RunWatched()
    {
        // A loop that is never told to end would hang the whole test run, so the watchdog limits
        // it to 20 seconds.
        Testing::HangWatchdog watchdog("Run", std::chrono::seconds(20));
        app->Run();
    }

    std::vector<Messaging::HWND> posted;
    ScopedApplication app;
    Screen::HeadlessBackend* headless = nullptr;
};

}

// For example, "/x/FRAME.Player.Test" gives the file name "FRAME.Player.Test", cut at its first
// dot to "FRAME" and lowered after the first letter to "Frame". Dots in folder names do not count,
// and a name that starts with a dot leaves an empty title.
TEST_F(ApplicationTest, TitleIsTheFileNameUpToItsFirstDotWithTheRestLowered)
{
    struct Case {
        const char* exe;
        const char* title;
    } cases[] = {
        { "/opt/bin/frameplayer", "frameplayer" },
        { "/x/Project1.exe", "Project1" },
        { "/x/FRAME.Player.Test", "Frame" },
        { "/dots.in.dir/ABC", "Abc" },
        { "/x/.hidden", "" },
        // Lowered by character, not byte by byte; the first one stays as it is.
        { "/x/ÉCRAN.exe", "Écran" },
        { "/x/éCRAN.exe", "écran" },
        { "/x/ÀÉÎÕÜ", "Àéîõü" },
        { "/x/ΑΘΗΝΑ.exe", "Αθηνα" },
        { "/x/МОСКВА.exe", "Москва" },
        { "/x/É", "É" },
    };
    for (auto& c : cases) {
        app->SetExeName(SystemPath(c.exe));
        EXPECT_EQ(app->Title(), c.title) << c.exe;
    }
}

// The full stop has code 46. '!' (33) and '-' (45) sort before it and get nothing added, while '2'
// (50) and 'r' (114) sort after it and do. A text that already ends in a full stop, or is empty,
// stays as it is.
TEST_F(ApplicationTest, ErrorBoxAddsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    app->SetExeName(SystemPath("/x/Player"));
    const char* cases[][2] = {
        { "Stream read error", "Stream read error." },
        { "<timeSetEvent> Error !!", "<timeSetEvent> Error !!" },
        { "Done.", "Done." },
        { "", "" },
        { "Count: 42", "Count: 42." },
        { "Ends with -", "Ends with -" },
    };
    for (auto& c : cases)
        app->ShowException(Core::Exception(c[0]));
    // An assertion and not an expectation, since the loop below indexes the boxes by case.
    ASSERT_EQ(boxes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(boxes()[i].title, "Player");
        EXPECT_EQ(boxes()[i].text, cases[i][1]);
    }
}

TEST_F(ApplicationTest, HandleExceptionShowsAnyOtherExceptionWithAnEmptyMessage)
{
    try {
        throw std::runtime_error("not one of ours");
    } catch (...) {
        // The exception is not passed along. It can be reached only as the one being handled, so
        // the call has to stay inside the catch block.
        app->HandleException(nullptr);
    }
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "");
}

// Started before any form is read, so a box raised while one is read has
// the application's window (where the system has one) to belong to.
TEST_F(ApplicationTest, InitializeStartsTheApplicationWithItsTitleBeforeAnyForm)
{
    app->Initialize();
    EXPECT_EQ(headless->application_title(), app->Title());
    EXPECT_TRUE(headless->windows().empty());
}

TEST_F(ApplicationTest, CreateFormReadsThenFiresOnCreateThenMakesTheWindow)
{
    TTestForm* form = nullptr;
    app->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Events, (std::vector<std::string> { "create, window not yet" }));
    EXPECT_TRUE(form->HandleAllocated());
    EXPECT_EQ(app->MainForm(), form);
    ASSERT_EQ(headless->windows().size(), 1u);
    auto& params = headless->windows()[0]->params();
    EXPECT_EQ(params.caption, "Test");
    EXPECT_EQ(params.title, app->Title());
    EXPECT_EQ(params.client.left, 10);
    EXPECT_EQ(params.client.top, 20);
    EXPECT_EQ(params.client.width, 60);
    EXPECT_EQ(params.client.height, 40);
    // The stored values are 1, 2, 3 and 4, so a sum of 10 shows that the picture's bounds were
    // read.
    EXPECT_EQ(form->Picture->Left() + form->Picture->Top() + form->Picture->Width() + form->Picture->Height(), 10);
}

TEST_F(ApplicationTest, AFailingOnCreateIsReportedAndCreationGoesOn)
{
    struct TFailing : TTestForm {
        explicit TFailing(TComponent* owner)
            : TTestForm(owner)
        {
            // CreateForm constructs the form and fires its OnCreate within one call, so the
            // constructor is the place to set the flag in time.
            failCreate = true;
        }
        static std::string_view StaticClassName() { return "TTestForm"; }
    };
    TFailing* form = nullptr;
    app->CreateForm(form);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "create failed.");
    EXPECT_TRUE(form->HandleAllocated());
}

TEST_F(ApplicationTest, AFormThatCannotBeReadIsDestroyedAndItsReferenceCleared)
{
    TMissingForm* form = nullptr;
    // Unlike a failing OnCreate, a failed read reaches the caller as an exception and shows no
    // window. The component count of 0 shows that the half-made form was not left with the
    // application.
    EXPECT_THROW(app->CreateForm(form), Core::EReadError);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app->ComponentCount(), 0);
    EXPECT_EQ(app->MainForm(), nullptr);
    EXPECT_TRUE(headless->windows().empty());
}

TEST_F(ApplicationTest, AClickThatRaisesIsReportedAndALaterClickRunsAgain)
{
    TTestForm* form = nullptr;
    app->CreateForm(form);
    form->failClick = "no";
    form->Show();
    auto* window = headless->windows()[0];
    ASSERT_TRUE(window->press("Push"));
    form->failClick = nullptr;
    ASSERT_TRUE(window->press("Push"));
    EXPECT_EQ(Events.back(), "click");
    // Both clicks reached the handler, but only the first one raised, hence the single box.
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "click"), 2);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "no.");
}

// A button that stores no font of its own (ParentFont, by default) shows the form's.
TEST_F(ApplicationTest, AButtonWithoutAFontOfItsOwnGetsTheFormsFont)
{
    TTestForm* form = nullptr;
    app->CreateForm(form);
    const Screen::FontParams* font = headless->windows()[0]->button_font("Push");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "Arial");
    EXPECT_EQ(font->height, -13);
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsRun)
{
    TTestForm* form = nullptr;
    app->CreateForm(form);
    // The close arrives while the loop waits, as the window system's would.
    bool closedInRun = false;
    // Posted before Run but dispatched inside it. The test never shows the form itself, so a
    // visible window here means that Run did.
    PostToTheLoop([&] {
        closedInRun = !app->Terminated() && headless->windows()[0]->visible();
        headless->windows()[0]->close();
    });
    RunWatched();
    EXPECT_TRUE(closedInRun);
    EXPECT_TRUE(app->Terminated());
    // Closing the main form ends the loop but leaves its window in place and visible. Taking it
    // down is left to the destruction of the form.
    EXPECT_TRUE(headless->windows()[0]->visible());
}

// What no handler caught reaches the loop: it is shown in the error box, an
// exception of another family with an empty message, and the loop goes on.
TEST_F(ApplicationTest, AnExceptionNoHandlerCaughtIsShownAndRunGoesOn)
{
    TTestForm* form = nullptr;
    app->CreateForm(form);
    PostToTheLoop([] { throw Core::Exception("paint failed"); });
    PostToTheLoop([] { throw std::runtime_error("not one of ours"); });
    // Posted last, so it is reached only if the loop survived both exceptions. Without it Run
    // would not return.
    PostToTheLoop([&] { headless->windows()[0]->close(); });
    RunWatched();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, "paint failed.");
    EXPECT_EQ(boxes()[1].text, "");
    EXPECT_TRUE(app->Terminated());
}

TEST_F(ApplicationTest, DestroyingAFormHidesItDropsItsWindowThenItsControlsLastFirstThenTheRest)
{
    TTeardownForm* form = nullptr;
    app->CreateForm(form);
    // The form has to be visible first, or "form hidden" in the log would prove nothing.
    form->Show();
    app->DestroyComponents();
    EXPECT_TRUE(headless->windows().empty());
    // The controls are stored as First, Second, Push and go in reverse. Ticker is stored before
    // Push, yet goes last because it is not a control. This form has no OnCreate handler, so the
    // log holds destructions only.
    EXPECT_EQ(Events, (std::vector<std::string> {"Push, form hidden, window gone", "Second, form hidden, window gone",
                                                  "First, form hidden, window gone", "Ticker"}));
}

// An entry that put no screen in place: whatever first needs one ends the
// process with a line that says so, the error box's path included (no box
// can show it), instead of running on a screen of the application's choosing.
TEST(ApplicationWithoutAScreen, EndsTheProcessWithALineSayingSo)
{
    // In this style the child process runs the test binary afresh up to the death statement,
    // instead of continuing from a bare fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"Initialize", [] { Application->Initialize(); }},
        {"ProcessMessages", [] { Application->ProcessMessages(); }},
        {"ShowException", [] { Application->ShowException(Core::Exception("lost")); }},
    };
    for (const auto& [name, use] : uses) {
        // A new application for each use, with no SetBackend call. The expected text is matched
        // against what the dying process writes to its error output.
        ScopedApplication app;
        EXPECT_DEATH(use(), "The application has no screen") << name;
    }
}
