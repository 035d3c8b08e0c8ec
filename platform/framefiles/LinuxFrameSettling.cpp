#include "platform/framefiles/LinuxFrameSettling.h"

#include <algorithm>

namespace FrameFiles {

void LinuxFrameSettling::select(const std::string& path)
{
    if (path == m_path)
        return;
    // Assigned, not built anew: the storage is reused from frame to frame.
    m_path.assign(path);
    m_seen = false;
    m_held_back = false;
}

std::chrono::nanoseconds LinuxFrameSettling::held_still(const std::string& path, const GuardedFile::Sample& sample,
                                                        std::chrono::nanoseconds now,
                                                        std::chrono::nanoseconds serverNow)
{
    select(path);
    if (!m_seen || sample != m_sample) {
        m_seen_changing = m_seen;
        m_seen = true;
        m_sample = sample;
        m_since = now;
    }
    const auto seen = now - m_since;
    // Every write moves the modification time to now, and a tool that sets
    // it back (a copy keeping times, an unpacked archive) does so after the
    // last byte: a file last modified long ago is finished, though its change
    // time, which such a copy or a rename sets to now, is new. Not so for a
    // frame seen changing: a writer was at it a moment ago, and a server that
    // keeps a time set on an open handle (as SMB servers do) lets the writes
    // after it move only the change time.
    if (m_seen_changing)
        return seen;
    // Modified later than the server's clock said when it last changed the
    // file: a tool set that time after the last byte (a touch, a copy keeping
    // times from a machine whose clock runs ahead). Where the client gives the
    // modification time for both, this never holds.
    if (sample.modified_ns > sample.changed_ns)
        return std::max<std::chrono::nanoseconds>(seen, kStallSpan);
    const auto quiet = serverNow - std::chrono::nanoseconds(sample.modified_ns) - kClockTolerance;
    return std::max(seen, quiet);
}

bool LinuxFrameSettling::first_hold_back(const std::string& path)
{
    select(path);
    m_held_back = !m_held_back;
    return m_held_back;
}

void LinuxFrameSettling::forget(const std::string& path)
{
    if (path == m_path) {
        m_seen = false;
        m_held_back = false;
    }
}

}
