// A DLL as a web page might drop it beside the program, under the name of a
// DLL the program uses: if it is ever loaded, it leaves a marker file in its
// own folder, named as the loader spelt its name with ".ran" added. It exports, as refusing stubs, what the
// program takes from those DLLs, so that a loader binding the program to it
// gets as far as running its code.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t path[MAX_PATH + 16] = {};
    const DWORD length = ::GetModuleFileNameW(instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TRUE;
    ::lstrcatW(path, L".ran");
    HANDLE marker = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE)
        ::CloseHandle(marker);
    return TRUE;
}

namespace {

constexpr UINT kCannotDo = 97;    // TIMERR_NOCANDO
constexpr UINT kInvalidParam = 11; // MMSYSERR_INVALPARAM

}

#define PLANTED extern "C" __declspec(dllexport)

// winmm's
PLANTED UINT WINAPI timeGetDevCaps(void*, UINT) { return kCannotDo; }
PLANTED UINT WINAPI timeBeginPeriod(UINT) { return kCannotDo; }
PLANTED UINT WINAPI timeEndPeriod(UINT) { return kCannotDo; }
PLANTED UINT WINAPI timeSetEvent(UINT, UINT, void*, DWORD_PTR, UINT) { return 0; }
PLANTED UINT WINAPI timeKillEvent(UINT) { return kInvalidParam; }
// comctl32's
PLANTED BOOL WINAPI InitCommonControlsEx(const void*) { return FALSE; }
// dwmapi's
PLANTED HRESULT WINAPI DwmSetWindowAttribute(HWND, DWORD, const void*, DWORD) { return E_FAIL; }
PLANTED HRESULT WINAPI DwmSetIconicThumbnail(HWND, HBITMAP, DWORD) { return E_FAIL; }
PLANTED HRESULT WINAPI DwmSetIconicLivePreviewBitmap(HWND, HBITMAP, POINT*, DWORD) { return E_FAIL; }
PLANTED HRESULT WINAPI DwmInvalidateIconicBitmaps(HWND) { return E_FAIL; }
