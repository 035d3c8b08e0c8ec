// The reference decoder, compiled here with the suite's own options; only its
// BMP reader is built.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
