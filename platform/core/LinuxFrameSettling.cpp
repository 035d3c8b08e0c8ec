#include "platform/core/LinuxFrameSettling.h"

namespace Core {

void LinuxFrameSettling::select(const std::string& path)
{
    if (path == m_path)
        return;
    // Assigned, not built anew: the storage is reused from frame to frame.
    m_path.assign(path);
    m_seen = false;
    m_held_back = false;
}

bool LinuxFrameSettling::settled(const std::string& path, const GuardedFile::Sample& sample,
                                 std::chrono::nanoseconds now, std::chrono::nanoseconds serverNow)
{
    select(path);
    if (!m_seen || sample != m_sample) {
        m_seen = true;
        m_sample = sample;
        m_since = now;
    }
    // The change time, which no writer can set back as it can the
    // modification time, says when the file was last written or renamed.
    const auto quiet = serverNow - std::chrono::nanoseconds(sample.changed_ns);
    return quiet >= kSettlingSpan + kClockTolerance || now - m_since >= kSettlingSpan;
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
