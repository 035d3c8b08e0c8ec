#include "app/WinMain.h"
#include "platform/forms/Application.h"
#include "platform/screen/Backend.h"

#include <cstdio>
#include <exception>

int main()
{
    // The screen is put in place first: the application shows every later
    // error in its box, and without a screen there is none.
    try {
        Forms::Application->SetBackend(Screen::CreateSystemBackend());
    } catch (const std::exception& error) {
        // No screen to be had (on Linux, no X display): no box can say so, so
        // a line on standard error does, and this is the program's one exit
        // with a status other than 0.
        std::fprintf(stderr, "frameplayer: %s\n", error.what());
        return 1;
    }
    int code = WinMain();
    // The program's exit: the application object destroys its forms, and with
    // them the timer, while the window system is still there.
    Forms::Application->DestroyComponents();
    return code;
}
