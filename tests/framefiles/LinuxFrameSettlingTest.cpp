#include "platform/framefiles/GuardedFile.h"
#include "tests/framefiles/ForcedFileCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <variant>
#include <vector>

using namespace std::chrono_literals;
using Testing::Bytes;
using Testing::ForcedFileCalls;
using Testing::kWaits;
using Testing::Pattern;
using Testing::ReadInPieces;

namespace {

constexpr auto kLocal = FrameFiles::FileSystemKind::local;
constexpr auto kNetwork = FrameFiles::FileSystemKind::network;
constexpr auto kFuse = FrameFiles::FileSystemKind::fuse;
constexpr auto kCluster = FrameFiles::FileSystemKind::cluster;

// Where a lease does not see every writer: shared storage, whatever its
// client says of leases, and a local file no lease can be had on.
struct Storage {
    const char* name;
    FrameFiles::FileSystemKind kind;
    int leaseAnswer;
};

const Storage Storages[] = {
    { "network_share", kNetwork, EAGAIN },
    { "fuse_granting_a_lease", kFuse, 0 },
    { "cluster_granting_a_lease", kCluster, 0 },
    { "another_users_local_file", kLocal, EACCES },
};

// Public, for the cases' steps.
class SettlingFrame : public ForcedFileCalls {
public:
    using ForcedFileCalls::fake;
    using ForcedFileCalls::folder;
    using ForcedFileCalls::Read;
    using ForcedFileCalls::Write;
    using Expected = std::variant<Bytes, std::string>;

    void Force(const Storage& storage)
    {
        fake.kind = storage.kind;
        fake.lease_answer = storage.leaseAnswer;
        path = (folder.path() / "frame.bmp").string();
    }
    // The file's modification time set to `offset` from the fake's real-time clock.
    void SetModified(std::chrono::nanoseconds offset)
    {
        const auto when = fake.real + offset;
        const timespec times[2] = { { 0, UTIME_OMIT }, { when.count() / 1000000000, when.count() % 1000000000 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    void Append(const Bytes& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    const Bytes whole = Pattern(3000, 1);
    const Bytes firstHalf { whole.begin(), whole.begin() + 1500 };
    const Bytes secondHalf { whole.begin() + 1500, whole.end() };
    std::string path;
};

struct SettlingCase {
    const char* name;
    bool sharedOnly;
    void (*run)(SettlingFrame& test);
};

// Each case from the moment the frame is first seen; the fake's clocks stand
// still between the steps.
const SettlingCase SettlingCases[] = {
    { "unchanged_over_the_span_is_shown_then", false,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", t.firstHalf);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(900ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(100ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.firstHalf));
        } },
    { "empty_then_growing_waits_then_is_shown_whole", false,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", {});
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(600ms);
            t.Append(t.firstHalf);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(600ms);
            t.Append(t.secondHalf);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(600ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(400ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    { "last_changed_long_ago_is_shown_at_once", false,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", t.whole);
            t.fake.real += 1h;
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    // Same size and bytes: only the file's identity tells.
    { "replaced_by_a_rename_is_a_new_frame", false,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", t.whole);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(900ms);
            t.Write("frame.new", t.whole);
            std::filesystem::rename(t.folder.path() / "frame.new", t.path);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(900ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(100ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    // Copied keeping its times, or unpacked: the change time is now, but the
    // modification time, set back after the last byte, says it is finished.
    { "copied_with_an_old_modification_time_is_shown_at_once", false,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", t.whole);
            t.SetModified(-1h);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    // Seen being written: a modification time set back then does not cut the span short.
    { "seen_changing_waits_the_span_though_its_modification_time_is_set_back", false,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", t.firstHalf);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.Append(t.secondHalf);
            t.SetModified(-1h);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(900ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(100ms);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    // The client's cache still answers with the file as it was before the read.
    { "changed_during_the_read_is_passed_over_though_the_cache_hides_it", true,
        [](SettlingFrame& t) {
            t.fake.attribute_cache = true;
            t.Write("frame.bmp", t.firstHalf);
            t.fake.real += 1h;
            t.fake.during_read = [&t] { t.Append(t.secondHalf); };
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.real += 1h;
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits)) << "seen changing: it settles first";
            t.fake.advance(1s);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    // The client's cache keeps what the first look found: a frame being
    // waited for is looked at on the server, which shows the writer's
    // progress, so it settles from the moment the writer finished.
    { "a_frame_waited_for_is_seen_growing_though_the_cache_hides_it", true,
        [](SettlingFrame& t) {
            t.fake.attribute_cache = true;
            t.Write("frame.bmp", t.firstHalf);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.Append(t.secondHalf);
            t.fake.advance(1s);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(1s);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    // Stamped later than our clock says it is: the server's clock runs ahead,
    // and a frame it stamped long ago by its own clock is shown at once.
    { "a_server_clock_ahead_slows_playback_only_until_seen", true,
        [](SettlingFrame& t) {
            t.fake.real -= 10s;
            t.Write("frame.bmp", t.whole);
            // Each look moves what is known of the lead by the tolerance at most.
            for (int look = 0; look < 5; ++look)
                EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(1s);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
            std::filesystem::rename(t.path, t.folder.path() / "old.bmp");
            t.fake.advance(3s);
            EXPECT_EQ(t.Read((t.folder.path() / "old.bmp").string()), SettlingFrame::Expected(t.whole));
        } },
    // A change time far ahead of our clock (the server's clock stepped back
    // since) is one sample: it does not make the next frame written look old.
    { "one_change_time_far_ahead_leaves_a_frame_just_written_waiting", true,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", t.whole);
            std::filesystem::rename(t.path, t.folder.path() / "renamed.bmp");
            t.fake.real -= 1h;
            EXPECT_EQ(t.Read((t.folder.path() / "renamed.bmp").string()), SettlingFrame::Expected(kWaits));
            t.fake.real += 1h;
            t.Write("frame.bmp", t.whole);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
        } },
    // Where the client gives the modification time as the change time, a
    // frame touched ahead tells nothing of the server's clock: the frames
    // written after it still settle.
    { "a_frame_touched_ahead_leaves_later_frames_waiting_where_no_change_time_is_given", true,
        [](SettlingFrame& t) {
            t.fake.change_time_is_modified = true;
            t.Write("frame.bmp", t.whole);
            t.SetModified(1h);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(1s);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
            t.Write("next.bmp", t.whole);
            EXPECT_EQ(t.Read((t.folder.path() / "next.bmp").string()), SettlingFrame::Expected(kWaits));
        } },
    // Modified later than its server's clock said when it last changed it: a
    // tool set that time after the last byte, so it is finished; the lead is
    // not taken from it.
    { "a_frame_modified_ahead_of_its_change_time_is_shown_at_once", true,
        [](SettlingFrame& t) {
            t.Write("frame.bmp", t.whole);
            t.SetModified(1h);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
            t.Write("next.bmp", t.whole);
            EXPECT_EQ(t.Read((t.folder.path() / "next.bmp").string()), SettlingFrame::Expected(kWaits));
        } },
};

using SettlingRun = std::tuple<Storage, SettlingCase>;

// Every case on every storage, but a disk of this machine has no cache that
// could hide a change, and no clock but ours.
std::vector<SettlingRun> SettlingRuns()
{
    std::vector<SettlingRun> runs;
    for (const Storage& storage : Storages)
        for (const SettlingCase& settlingCase : SettlingCases)
            if (!settlingCase.sharedOnly || storage.kind != kLocal)
                runs.emplace_back(storage, settlingCase);
    return runs;
}

class SettlingOn : public SettlingFrame, public testing::WithParamInterface<SettlingRun> { };

}

// Where nothing keeps writers out, a frame is read only once it is known to be
// whole, and a frame not known to be whole is passed over in silence.
TEST_P(SettlingOn, AFrameIsReadOnlyOnceKnownToBeWhole)
{
    const auto& [storage, settlingCase] = GetParam();
    Force(storage);
    settlingCase.run(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryStorage, SettlingOn, testing::ValuesIn(SettlingRuns()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });


namespace {

struct ShortCase {
    const char* name;
    FrameFiles::FileSystemKind kind;
    int leaseAnswer;
    bool waited; // whether a short file is waited for there
};

const ShortCase ShortCases[] = {
    { "network_share", kNetwork, EAGAIN, true },
    { "fuse_granting_a_lease", kFuse, 0, true },
    { "cluster_granting_a_lease", kCluster, 0, true },
    // A lease is refused on a file one does not own: its writer goes unseen.
    { "another_users_local_file", kLocal, EACCES, true },
    { "local_disk_under_a_lease", kLocal, 0, false },
};

class ShortFrame : public SettlingFrame, public testing::WithParamInterface<ShortCase> {
protected:
    void SetUp() override
    {
        fake.kind = GetParam().kind;
        fake.lease_answer = GetParam().leaseAnswer;
        path = (folder.path() / "frame.bmp").string();
    }
    // Reads the whole file, then says it should hold 3000 bytes, as a
    // picture's headers say how long its pixels run.
    std::string Load()
    {
        return ReadInPieces(path, [this](FrameFiles::GuardedFile& file) {
            got.resize(std::size_t(file.size()));
            file.read_at(0, got.data(), got.size());
            file.expect_size(3000);
        });
    }

    Bytes got;
};

}

// Shorter than its contents say: on shared storage a writer that paused in it
// is waited for, however long it holds still, up to the stall span; then the
// file is what it is. Where a lease keeps writers out it is so at once.
TEST_P(ShortFrame, IsWaitedForWhereAWriterCouldHavePausedInIt)
{
    const bool waited = GetParam().waited;
    Write("frame.bmp", firstHalf);
    std::chrono::seconds seen {};
    for (auto at : { 0s, 1s, 9s }) {
        fake.advance(at - seen);
        seen = at;
        EXPECT_EQ(Load(), waited ? kWaits : "loaded") << at.count() << " s after it was first seen";
    }
    fake.advance(1s);
    EXPECT_EQ(Load(), "loaded");
    EXPECT_EQ(got, firstHalf);

    // The writer goes on, stamped now by the file system's clock, set to the
    // fake's: the rest settles as any frame does, whole.
    fake.real = FrameFiles::SystemFileCalls().real_time();
    Append(secondHalf);
    EXPECT_EQ(Load(), waited ? kWaits : "loaded");
    fake.advance(1s);
    EXPECT_EQ(Load(), "loaded");
    EXPECT_EQ(got, whole);

    // Cut short long ago by its file system's clock: no writer is still at it.
    std::filesystem::remove(path);
    Write("frame.bmp", firstHalf);
    SetModified(-1h);
    EXPECT_EQ(Load(), "loaded");
}

INSTANTIATE_TEST_SUITE_P(EveryStorage, ShortFrame, testing::ValuesIn(ShortCases),
    [](const auto& info) { return std::string(info.param.name); });
