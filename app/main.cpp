#include "app/WinMain.h"
#include "platform/forms/Application.h"
#include "platform/screen/Backend.h"

#include <cstdio>
#include <exception>

int main()
{
    try {
        Forms::Application->SetBackend(Screen::CreateSystemBackend());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "frameplayer: %s\n", error.what());
        return 1;
    }
    int code = WinMain();
    // The program's exit: the application object destroys its forms, and with
    // them the timer, while the window system is still there.
    Forms::Application->DestroyComponents();
    return code;
}
