#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Core {

// A file opened for one load and read in pieces at any offset, under the
// guards of the open (see ReadFileAt).
class PositionedFile {
public:
    // What a load does with the open file.
    class Load {
    public:
        virtual void load(PositionedFile& file) = 0;

    protected:
        ~Load() = default;
    };

    // The size the file had when it was opened.
    virtual std::size_t size() const = 0;
    // Fills `buffer` from `offset`, every byte of it; the caller keeps the
    // piece within size(). A file that ends sooner was changed meanwhile.
    virtual void read_at(std::size_t offset, std::span<std::uint8_t> buffer) = 0;
    // Whether the file is on shared storage, where every read is a round
    // trip to a server (see GuardedFile::shared).
    virtual bool shared() const = 0;
    // The size the file's contents say it has: where a writer could still be
    // at a shorter file unseen, EAbort for now (see GuardedFile).
    virtual void expect_size(std::uint64_t size) = 0;

protected:
    ~PositionedFile() = default;
};

}
