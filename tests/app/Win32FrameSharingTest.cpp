/*
 * Runs the player's form against a frame file that a second handle already holds open, once for
 * each row of a table of access and share modes. The handle is opened between the button press and
 * the timer tick, so that tick is the one that meets the conflict. A refused tick has to leave one
 * error box and the old frame number. After the handle is closed, the next tick has to show the
 * frame.
 */
#include "tests/app/PlayerFixture.h"

#include <utility>
#include <windows.h>

namespace {

// Another program's handle on a frame file, opened as it says.
class OtherProgramsHandle {
public:
    OtherProgramsHandle(const std::filesystem::path& path, DWORD access, DWORD share)
        : m_handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~OtherProgramsHandle() { close(); }
    OtherProgramsHandle(const OtherProgramsHandle&) = delete;
    OtherProgramsHandle& operator=(const OtherProgramsHandle&) = delete;

    bool open() const { return m_handle != INVALID_HANDLE_VALUE; }
    void close()
    {
        // The member is reset before the handle is closed, so the destructor's own close() finds
        // nothing left to do after an explicit one.
        if (open())
            ::CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE m_handle;
};

struct Holder {
    const char* name;
    DWORD access;
    DWORD share;
    bool refused;
};

// The player opens frames for reading and lets others only read: a writer
// keeps it out, however much that writer shares; readers do not.
const Holder Holders[] = {
    {"WriterSharingOnlyReads", GENERIC_WRITE, FILE_SHARE_READ, true},
    {"WriterSharingWritesToo", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {"Reader", GENERIC_READ, FILE_SHARE_READ, false},
};

class FrameSharing : public PlayerFixture, public testing::WithParamInterface<Holder> {};

TEST_P(FrameSharing, AFrameOthersWriteIsReportedByNameAndShownOnceTheyAreDone)
{
    const Holder& holder = GetParam();
    WriteFrame(1, 2, 1, {Graphics::clFuchsia, Graphics::clWhite});
    CreateMainForm();
    Press();
    OtherProgramsHandle other(FramePath(1), holder.access, holder.share);
    ASSERT_TRUE(other.open());
    Tick();
    if (holder.refused) {
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Cannot open file " + Testing::Utf8(FramePath(1)) + ".");
        EXPECT_EQ(Form1->GetFrameNumber(), 1);
        other.close();
        Tick();
    }
    // A refused holder has had two ticks by now, a reader one. Both end on frame 2, so the refused
    // frame was tried again and not skipped, and the second tick added no box.
    EXPECT_EQ(Boxes().size(), holder.refused ? 1u : 0u);
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
}

INSTANTIATE_TEST_SUITE_P(EveryHolder, FrameSharing, testing::ValuesIn(Holders),
    [](const auto& info) { return std::string(info.param.name); });

}
