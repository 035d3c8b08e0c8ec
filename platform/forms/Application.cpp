#include "platform/forms/Application.h"

#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/core/FileRoutines.h"
#include "platform/core/Resources.h"
#include "platform/core/StreamErrors.h"
#include "platform/core/TextCase.h"
#include "platform/forms/Form.h"
#include "platform/forms/reader/FormDescription.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Forms {

namespace {

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string Upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return result;
}

// Bytes of the first character of UTF-8 text, by its lead byte.
std::size_t FirstCharacterLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

TApplication& DefaultApplication()
{
    static TApplication application;
    return application;
}

}

TApplication* Application = &DefaultApplication();

TApplication::TApplication()
    : TComponent(nullptr)
    , m_exe_name(Core::RunningExecutable())
{
}

TApplication::~TApplication() { DestroyComponents(); }

void TApplication::Initialize() { Backend().start_application(Title(), Icon()); }

void TApplication::InitializeForm(std::unique_ptr<TForm> form, std::string_view className)
{
    TForm& created = *form;
    InsertComponent(std::move(form));
    try {
        auto resource = Core::FindResource(Upper(className));
        if (resource.empty())
            throw Core::EReadError("Resource " + Upper(className) + " not found");
        created.ReadState(ParseFormDescription({reinterpret_cast<const char*>(resource.data()), resource.size()}));
    } catch (...) {
        RemoveComponent(created);
        throw;
    }
    created.DoCreate();
    created.HandleNeeded();
    if (!m_main_form)
        m_main_form = &created;
}

void TApplication::Run()
{
    if (!m_main_form)
        return;
    m_main_form->Show();
    while (!m_terminated) {
        // What no handler caught (a paint, a close) is shown, and the loop goes on.
        try {
            Backend().process_events(std::chrono::milliseconds(-1));
        } catch (...) {
            HandleException(this);
        }
    }
}

void TApplication::ProcessMessages() { Backend().process_events(std::chrono::milliseconds(0)); }

std::string TApplication::Title() const
{
    std::string name = m_exe_name.substr(m_exe_name.find_last_of(Core::PathDelim) + 1);
    name = name.substr(0, name.find('.'));
    const std::size_t first = std::min(FirstCharacterLength(name), name.size());
    return name.substr(0, first) + Core::AnsiLowerCase(std::string_view(name).substr(first));
}

const Graphics::TBitmap* TApplication::Icon()
{
    if (!m_icon) {
        auto resource = Core::FindResource("MAINICON");
        if (resource.empty())
            return nullptr;
        m_icon = std::make_unique<Graphics::TBitmap>();
        m_icon->LoadFromBytes(resource);
    }
    return m_icon.get();
}

void TApplication::HandleException(Forms::TObject*)
{
    try {
        throw;
    } catch (const Core::EAbort&) {
        // Silent by design: what it ended is tried again later.
    } catch (const Core::Exception& error) {
        ShowException(error);
    } catch (...) {
        // A foreign exception has no message of ours: the box comes up empty,
        // which still says that the handler failed, and the program goes on.
        ShowException(Core::Exception(""));
    }
}

void TApplication::ShowException(const Core::Exception& E)
{
    Backend().show_error_box(Title(), ErrorBoxText(E.Message()));
}

// Without a screen there is no box to show an error in, and an exception of
// the family would only come back from the boundary that tried to show it:
// the entry forgot its one step, so the process ends here and says why.
Screen::Backend& TApplication::Backend()
{
    if (!m_backend) {
        std::fputs("The application has no screen: SetBackend must come before it is used\n", stderr);
        std::abort();
    }
    return *m_backend;
}

void TApplication::SetBackend(std::unique_ptr<Screen::Backend> backend) { m_backend = std::move(backend); }

ScopedApplication::ScopedApplication()
    : m_application(std::make_unique<TApplication>())
    , m_previous(Application)
{
    Application = m_application.get();
}

ScopedApplication::~ScopedApplication()
{
    m_application->DestroyComponents();
    Application = m_previous;
}

}
