#pragma once

// The program: builds the main window and runs it until it is closed. Every
// error that escapes is shown in the error box; returns 0 on every path.
int WinMain();
