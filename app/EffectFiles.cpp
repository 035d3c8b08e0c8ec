/*
 * Turns a frame number into its file name, through a fixed stack buffer.
 */
#include "app/EffectFiles.h"

#include <cstdio>

std::string FrameFileName(int frameNumber)
{
    char name[16]; // "-2147483648.bmp" and its terminator
    const int length = std::snprintf(name, sizeof name, "%03d.bmp", frameNumber);
    return std::string(name, std::size_t(length));
}
