#pragma once

#include <string>
#include <string_view>

// The effect's frames are the files of this folder beside the executable (UTF-8).
inline constexpr std::string_view EffectFolder = "효과2";

// The file name of frame `frameNumber`: the number by "%03d", then ".bmp", so
// frame 1 is "001.bmp" and frame 1000 "1000.bmp". Any int's name fits a
// string's own storage, so building one allocates nothing.
std::string FrameFileName(int frameNumber);
