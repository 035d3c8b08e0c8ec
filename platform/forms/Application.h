#pragma once

#include "platform/forms/Component.h"
#include "platform/screen/Backend.h"

#include <memory>
#include <string>
#include <string_view>

namespace Core {
class Exception;
}

namespace Graphics {
class TBitmap;
}

namespace Forms {

class TForm;

// The application object: owns the forms, runs the message loop of the main
// form, and shows errors in its error box.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    // Stores the new form in `reference` first, then builds it from the stored
    // description named after its class (upper case), fires OnCreate, creates
    // its window; the first form made becomes the main form. If reading fails
    // the form is destroyed, `reference` cleared and the exception goes on.
    template<class T>
    void CreateForm(T*& reference)
    {
        auto form = std::make_unique<T>(this);
        reference = form.get();
        try {
            InitializeForm(std::move(form), T::StaticClassName());
        } catch (...) {
            reference = nullptr;
            throw;
        }
    }
    // Shows the main form and dispatches events until Terminate.
    void Run();
    void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }
    // Dispatches what is ready without waiting.
    void ProcessMessages();
    TForm* MainForm() const { return m_main_form; }

    // The running executable, as the system reports it.
    const std::string& ExeName() const { return m_exe_name; }
    // Lets a test stand the program somewhere else.
    void SetExeName(std::string exeName) { m_exe_name = std::move(exeName); }
    // The executable's name without directory and without anything from its
    // first "." on, every character after the first in lower case.
    std::string Title() const;
    // The MAINICON resource, when the program carries one.
    const Graphics::TBitmap* Icon();

    // Reports the exception being handled (call from a catch block); EAbort
    // is passed over in silence.
    void HandleException(Forms::TObject* Sender);
    // The modal error box: the title as caption, the message with a full stop
    // added unless it is empty or ends in a character that sorts up to ".".
    void ShowException(const Core::Exception& E);

    // The window system, which the process's entry puts in place before
    // anything else (the program its system's, tests a headless one). Asked
    // for before that, it ends the process with a line on standard error.
    Screen::Backend& Backend();
    void SetBackend(std::unique_ptr<Screen::Backend> backend);

private:
    void InitializeForm(std::unique_ptr<TForm> form, std::string_view className);

    std::unique_ptr<Screen::Backend> m_backend;
    std::unique_ptr<Graphics::TBitmap> m_icon;
    std::string m_exe_name;
    TForm* m_main_form = nullptr;
    bool m_terminated = false;
};

// The process's application object, alive before main runs.
extern TApplication* Application;

// Puts a fresh application object in place for its lifetime (tests).
class ScopedApplication {
public:
    ScopedApplication();
    ~ScopedApplication();
    ScopedApplication(const ScopedApplication&) = delete;
    ScopedApplication& operator=(const ScopedApplication&) = delete;
    TApplication* operator->() { return m_application.get(); }

private:
    std::unique_ptr<TApplication> m_application;
    TApplication* m_previous;
};

}
