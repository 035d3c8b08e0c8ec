/*
 * Encodes small pictures in memory and puts them on disk, once from the constructor and then round
 * after round on a background thread. Each round raises the generation number, which shifts the
 * colour and swaps which frames are overwritten in place and which are replaced by rename. The
 * stop flag ends the loop and is not cleared again, so a start after a stop rewrites nothing.
 */
#include "tools/soak/FrameRewriter.h"

#include "app/EffectFiles.h"
#include "tools/bmp/BmpWriter.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 80;

std::vector<std::uint8_t> FrameBytes(int number, unsigned generation)
{
    // Wraps at 256: frame 100 in generation 10 gives 200 + 70 = 270, stored as 14.
    const auto shade = std::uint8_t(number * 2 + generation * 7);
    std::vector<Graphics::TColor> pixels(kWidth * kHeight, Graphics::RGB(shade, 100, 50));
    for (int y = number % 70; y < number % 70 + 10; ++y)
        for (int x = number; x < number + 10; ++x)
            pixels[std::size_t(y * kWidth + x)] = Graphics::clFuchsia;
    return Tools::EncodeBmp24(kWidth, kHeight, pixels);
}

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes, std::size_t piece)
{
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t wrote = ::write(fd, bytes.data() + done, std::min(piece, bytes.size() - done));
        if (wrote < 0)
            throw std::runtime_error("soak: cannot write a frame");
        // The system may take fewer bytes than asked, so progress follows its count, not the piece
        // size.
        done += std::size_t(wrote);
    }
}

}

FrameRewriter::FrameRewriter(std::filesystem::path folder, int count)
    : m_folder(std::move(folder))
    , m_count(count)
{
    std::filesystem::create_directories(m_folder);
    for (int number = 1; number <= m_count; ++number)
        write(number, 0, false);
}

FrameRewriter::~FrameRewriter() { stop(); }

void FrameRewriter::start() { m_thread = std::thread([this] { run(); }); }

void FrameRewriter::stop()
{
    // Set before the join, which would otherwise wait forever. A second call finds nothing to
    // join.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void FrameRewriter::run()
{
    for (unsigned generation = 1; !m_stop.load(); ++generation) {
        for (int number = 1; number <= m_count && !m_stop.load(); ++number) {
            // In generation 1 frame 1 is written in place and frame 2 by rename; generation 2
            // swaps them.
            write(number, generation, (number + generation) % 2 == 0);
            m_rewrites.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

void FrameRewriter::write(int number, unsigned generation, bool inPlace) const
{
    const std::string name = FrameFileName(number);
    const auto path = m_folder / name;
    const auto bytes = FrameBytes(number, generation);
    if (inPlace) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error("soak: cannot open a frame");
        // The pixels alone are 128 * 80 * 3 = 30720 bytes, so a frame takes at least eight writes.
        WriteAll(fd, bytes, 4096);
        ::close(fd);
        return;
    }
    const auto temporary = m_folder / (name + ".new");
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("soak: cannot open a frame");
    WriteAll(fd, bytes, bytes.size());
    ::close(fd);
    // Same folder, so the swap is atomic: a reader opens the old file or the new one.
    std::filesystem::rename(temporary, path);
}
