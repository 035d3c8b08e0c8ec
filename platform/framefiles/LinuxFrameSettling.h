#pragma once

#include "platform/framefiles/GuardedFile.h"

#include <chrono>
#include <string>

namespace FrameFiles {

// Where a read lease does not see every writer (shared storage, or a local
// file no lease can be had on), a frame is read only once it is known to be
// whole: seen unchanged for the settling span, long enough to cover a network
// client's write-back bursts, or last modified so long ago by its file
// system's clock that no writer could still have been at it when it was
// first seen. Also the second chance of an open held back by another
// process's lease. One frame is waited for at a time, as playback waits for
// one: asking about another starts afresh.
class LinuxFrameSettling {
public:
    static constexpr std::chrono::seconds kSettlingSpan { 1 };
    // How long a frame shorter than its own headers say is taken for one a
    // writer has paused in (a stalled render, a slow link) before it is
    // shown as the cut-short file it is.
    static constexpr std::chrono::seconds kStallSpan { 10 };
    // How far a server's clock may run behind ours unseen.
    static constexpr std::chrono::seconds kClockTolerance { 2 };

    // How long frame `path`, looking like `sample` at `now` (monotonic), is
    // known to have held still; `serverNow` is the time by its file system's
    // clock. Whole once that reaches kSettlingSpan.
    std::chrono::nanoseconds held_still(const std::string& path, const GuardedFile::Sample& sample,
                                        std::chrono::nanoseconds now, std::chrono::nanoseconds serverNow);
    // An open of `path` was held back: true the first time, to wait a tick;
    // false the next, when the holder is reported.
    bool first_hold_back(const std::string& path);
    // `path` was read whole, or reported: its waits start afresh.
    void forget(const std::string& path);
    // `path` was seen and not read whole since: a frame being waited for.
    bool waiting_for(const std::string& path) const { return m_seen && path == m_path; }

private:
    void select(const std::string& path);

    std::string m_path;
    bool m_seen = false;
    bool m_seen_changing = false;
    GuardedFile::Sample m_sample;
    std::chrono::nanoseconds m_since {};
    bool m_held_back = false;
};

}
