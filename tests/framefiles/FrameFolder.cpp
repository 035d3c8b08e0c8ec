/*
 * Writes test files into a temporary folder and reads them back through the guarded reader,
 * reducing an outcome to a value that a test can compare. Read loads a whole file under a
 * watchdog, while ReadInPieces runs a caller's own reads on an open file. Both turn an EAbort into
 * kWaits and an open failure into its message.
 */
#include "tests/framefiles/FrameFolder.h"

#include "platform/core/Abort.h"
#include "platform/core/StreamErrors.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/ReadGuarded.h"

#include <chrono>
#include <fstream>
#include <iterator>

namespace Testing {

namespace {

constexpr auto kReadLimit = std::chrono::seconds(20);

}

Bytes Pattern(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    // The sum wraps modulo 256: seed 250 gives 250, 1, 8.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(seed + i * 7);
    return bytes;
}

std::string ReadInPieces(const std::string& path, const std::function<void(FrameFiles::GuardedFile&)>& read)
{
    try {
        FrameFiles::GuardedFile file(path);
        read(file);
        // Comes after the caller's last read, and what it throws is reported like a failure of a
        // read.
        file.finish();
        return "loaded";
    } catch (const Core::Exception& error) {
        return dynamic_cast<const Core::EAbort*>(&error) ? kWaits : error.Message();
    }
}

std::string FrameFolder::Write(const std::string& name, const Bytes& bytes)
{
    const auto path = folder.path() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

Bytes FrameFolder::Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::variant<Bytes, std::string> FrameFolder::Read(const std::string& path)
{
    HangWatchdog watchdog("a file read", kReadLimit);
    try {
        return ReadGuarded(path);
    } catch (const Core::EFOpenError& error) {
        return error.Message();
    } catch (const Core::EAbort&) {
        return kWaits;
    }
}

}
