#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Graphics {
class TBitmap;
}

namespace Forms {

// The graphic an image shows. Only bitmaps are known.
class TPicture {
public:
    TPicture();
    ~TPicture();

    // Made empty on first use when the picture has none.
    Graphics::TBitmap* Bitmap();
    bool Empty() const;

    // Picks the reader by the extension, regardless of case (".bmp"). The
    // old graphic is replaced only when the whole file was read.
    void LoadFromFile(const std::string& fileName);
    // A graphic stored with a form: its class name and its file's bytes.
    void LoadFromStoredData(const std::string& className, std::span<const std::uint8_t> data);

    std::function<void()> OnChange;

private:
    void assign(std::unique_ptr<Graphics::TBitmap> bitmap);
    void changed();

    std::unique_ptr<Graphics::TBitmap> m_bitmap;
    // The last file read; its storage is reused by the next load.
    std::vector<std::uint8_t> m_file_bytes;
};

}
