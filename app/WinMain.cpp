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
        Application->ShowException(Core::Exception(""));
    }
    return 0;
}
