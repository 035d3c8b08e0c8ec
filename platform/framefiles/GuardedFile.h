#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace FrameFiles {

// A frame file opened for reading so that what is read of it is one whole
// version of it: writers are kept out while it is open, or, where the system
// cannot keep them out, a change made meanwhile is found by `finish`. The
// file is read with positioned reads, as many as the decoder needs, all under
// the one guard.
//
// Opening raises EFOpenError ("Cannot open file <name>") for what cannot be
// opened as a regular file or is being written, and EAbort for a frame not
// known to be whole yet (a frame on shared storage that has not held still
// long enough, an open held back by another process's lease for the first
// time): the caller passes over it as over a frame not there yet, and the
// next attempt decides. What is seen of the frame is remembered from attempt
// to attempt, for the thread that reads it.
class GuardedFile {
public:
    // `fileName` is kept by reference: it must outlive the object.
    explicit GuardedFile(const std::string& fileName);
    ~GuardedFile();
    GuardedFile(const GuardedFile&) = delete;
    GuardedFile& operator=(const GuardedFile&) = delete;

    // What the file held when it was opened.
    std::uint64_t size() const { return m_size; }
    // On shared storage (a network file system, a FUSE mount, a share), not a
    // disk of this machine: each read waits for a server's answer.
    bool shared() const { return m_shared; }
    // `size` bytes from `offset`, every one of them: a file that ends sooner
    // was changed meanwhile (as at `finish`). EReadError when reading fails.
    void read_at(std::uint64_t offset, std::uint8_t* buffer, std::size_t size);
    // The size the file's own contents say it has. Where writers go unseen,
    // a file shorter than that is one a writer has paused in: EAbort, until
    // it has held still longer than a writer pauses. Then, and where writers
    // are kept out, a short file is what it is, and this returns.
    void expect_size(std::uint64_t size) const;
    // After the last read, where the file changed while it was read: EAbort
    // where writers go unseen (the next attempt sees it settle), else
    // EFOpenError. What was read counts only once this has returned.
    void finish();

    // What a file looked like: another file, or the same one written again,
    // looks otherwise.
    struct Sample {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified_ns = 0;
        std::int64_t changed_ns = 0;
        bool operator==(const Sample&) const = default;
    };

private:
    const std::string& m_file_name;
    std::intptr_t m_handle = -1; // the system's descriptor or handle
    std::uint64_t m_size = 0;
    bool m_shared = false;
    // Where nothing kept writers out: the file as it was when opened, to be
    // compared with what it is after the reads, asked of the server itself
    // where `m_shared`.
    bool m_checked = false;
    // Held still so long before the open that no writer is still at it.
    bool m_long_still = false;
    Sample m_before;
};

}
