#pragma once

#include <string>

namespace Screen {

// The family of the sans-serif face that fontconfig finds best for drawing
// the whole of `text` (UTF-8) in one face: the plain sans-serif face when it
// has every character, else the closest face that does. Empty when no
// installed face has them all, or the text is not valid UTF-8.
std::string SansFamilyCovering(const std::string& text);

}
