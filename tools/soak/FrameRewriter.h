#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <thread>

// Keeps rewriting the numbered frames of a folder on a thread of its own while
// the player reads them: by turns in place (truncated, then written in pieces,
// so a reader may find it short) and by writing a new file and renaming it
// over the old one. Every frame stays a 128 x 80 picture.
class FrameRewriter {
public:
    // Writes frames 1..`count` first, so the folder is complete on return.
    FrameRewriter(std::filesystem::path folder, int count);
    // Stops and joins the thread; each file is whole again afterwards.
    ~FrameRewriter();
    FrameRewriter(const FrameRewriter&) = delete;
    FrameRewriter& operator=(const FrameRewriter&) = delete;

    void start();
    void stop();
    std::size_t rewrites() const { return m_rewrites.load(); }

private:
    void run();
    void write(int number, unsigned generation, bool inPlace) const;

    std::filesystem::path m_folder;
    int m_count;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_rewrites{0};
    std::thread m_thread;
};
