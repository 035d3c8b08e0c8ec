#include "app/WinMain.h"

#include "app/Unit1.h"
#include "platform/core/Exception.h"
#include "platform/forms/Application.h"

int WinMain()
{
    using Forms::Application;
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Core::Exception& E) {
        Application->ShowException(E);
    } catch (...) {
        // Not of the Exception family, so it carries no message to show; an
        // empty box still tells the user that start-up failed.
        Application->ShowException(Core::Exception(""));
    }
    return 0;
}
