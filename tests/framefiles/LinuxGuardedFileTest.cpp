#include "platform/core/Abort.h"
#include "platform/core/StreamErrors.h"
#include "platform/framefiles/GuardedFile.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/ReadGuarded.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/linux/FakeFileCalls.h"
#include "tests/support/linux/OtherProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

namespace {

constexpr auto kReadLimit = 20s;
const std::string kWaits = "(waits)";

Bytes Pattern(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(seed + i * 7);
    return bytes;
}

// A folder of its own for each test, removed afterwards.
class TemporaryFolder : public testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const auto path = folder.path() / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    static Bytes Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // The file's bytes, the message of the "Cannot open file" that refused
    // it, or kWaits where the read was passed over in silence for now.
    std::variant<Bytes, std::string> Read(const std::string& path)
    {
        Testing::HangWatchdog watchdog("a file read", kReadLimit);
        try {
            return Testing::ReadGuarded(path);
        } catch (const Core::EFOpenError& error) {
            return error.Message();
        } catch (const Core::EAbort&) {
            return kWaits;
        }
    }

    Testing::TemporaryFolder folder { "core" };
};

// The file calls with forced answers.
// What the existence test lets through but the read cannot open: refused
// without blocking, with the file's name.
TEST_F(TemporaryFolder, WhatIsNoLongerAFileThereIsRefusedByName)
{
    const std::string path = (folder.path() / "001.bmp").string();
    const std::string refusal = "Cannot open file " + path;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(refusal))) << "a file that is gone";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(refusal))) << "a FIFO";
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(refusal))) << "a directory";
}

class ForcedFileCalls : public TemporaryFolder {
protected:
    Calls TakeCalls() { return std::exchange(fake.calls, {}); }

    Testing::FakeFileCalls fake;
};

struct LeaseAnswer {
    const char* name;
    std::optional<int> signalRefusal;
    std::optional<int> leaseAnswer;
    FrameFiles::FileSystemKind kind;
    bool refused;
    Calls calls;
};

constexpr auto kLocal = FrameFiles::FileSystemKind::local;
constexpr auto kNetwork = FrameFiles::FileSystemKind::network;
constexpr auto kFuse = FrameFiles::FileSystemKind::fuse;
constexpr auto kCluster = FrameFiles::FileSystemKind::cluster;

// What the lease's answers mean: a writer only where the kernel decides the
// answer by itself on a disk of this machine; anywhere else the file is read
// as it is and checked afterwards, on shared storage, where a lease granted
// does not see the server's writers, with answers fetched from the server
// past the client's cache.
const LeaseAnswer LeaseAnswers[] = {
    { "lease_granted", {}, 0, kLocal, false, { "open", "signal", "lease", "stat", "kind", "read" } },
    { "local_writer", {}, EAGAIN, kLocal, true, { "open", "signal", "lease", "stat", "kind" } },
    { "network_client_without_delegation", {}, EAGAIN, kNetwork, false,
        { "open", "signal", "lease", "stat", "kind", "fresh stat", "read", "fresh stat" } },
    { "network_client_with_delegation", {}, 0, kNetwork, false,
        { "open", "signal", "lease", "stat", "kind", "fresh stat", "read", "fresh stat" } },
    { "fuse_granting_a_lease", {}, 0, kFuse, false,
        { "open", "signal", "lease", "stat", "kind", "fresh stat", "read", "fresh stat" } },
    { "cluster_granting_a_lease", {}, 0, kCluster, false,
        { "open", "signal", "lease", "stat", "kind", "fresh stat", "read", "fresh stat" } },
    { "file_system_without_leases", {}, EINVAL, kLocal, false,
        { "open", "signal", "lease", "stat", "kind", "read", "stat" } },
    { "another_users_file", {}, EACCES, kLocal, false, { "open", "signal", "lease", "stat", "kind", "read", "stat" } },
    // Without its signal a lease break would be announced with SIGIO, which ends the process.
    { "lease_signal_refused", EINVAL, {}, kLocal, false, { "open", "signal", "stat", "kind", "read", "stat" } },
};

class LeaseAnswered : public ForcedFileCalls, public testing::WithParamInterface<LeaseAnswer> { };

}

TEST_P(LeaseAnswered, RefusesOnlyAFileTheSystemSaysIsBeingWritten)
{
    const LeaseAnswer& answer = GetParam();
    fake.signal_refusal = answer.signalRefusal;
    fake.lease_answer = answer.leaseAnswer;
    fake.kind = answer.kind;
    const Bytes bytes = Pattern(3000, 1);
    const std::string path = Write("frame.bmp", bytes);
    // Written long ago: no writer can still be at it.
    fake.real += 1h;
    const auto read = Read(path);
    if (answer.refused)
        EXPECT_EQ(read, (std::variant<Bytes, std::string>("Cannot open file " + path)));
    else
        EXPECT_EQ(read, (std::variant<Bytes, std::string>(bytes)));
    EXPECT_EQ(TakeCalls(), answer.calls);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, LeaseAnswered, testing::ValuesIn(LeaseAnswers),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct Unleased {
    const char* name;
    void (*force)(Testing::FakeFileCalls& fake);
};

// Every way of reading unguarded by a lease.
const Unleased UnleasedReads[] = {
    { "network_client_without_delegation",
        [](Testing::FakeFileCalls& fake) {
            fake.lease_answer = EAGAIN;
            fake.kind = kNetwork;
        } },
    { "fuse_granting_a_lease",
        [](Testing::FakeFileCalls& fake) {
            fake.lease_answer = 0;
            fake.kind = kFuse;
        } },
    { "cluster_granting_a_lease",
        [](Testing::FakeFileCalls& fake) {
            fake.lease_answer = 0;
            fake.kind = kCluster;
        } },
    { "file_system_without_leases", [](Testing::FakeFileCalls& fake) { fake.lease_answer = EINVAL; } },
    { "lease_signal_refused", [](Testing::FakeFileCalls& fake) { fake.signal_refusal = EINVAL; } },
};

struct Change {
    const char* name;
    void (*make)(const std::string& path);
};

void Rewrite(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What another program does to the file once it has been opened here.
const Change Changes[] = {
    { "rewritten_larger", [](const std::string& path) { Rewrite(path, Pattern(5000, 9)); } },
    { "rewritten_smaller", [](const std::string& path) { Rewrite(path, Pattern(1000, 9)); } },
    { "cut_short", [](const std::string& path) { std::filesystem::resize_file(path, 10); } },
    // Same size and bytes, written again: only its time tells.
    { "touched",
        [](const std::string& path) {
            const timespec times[2] = { { 0, UTIME_OMIT }, { 1000000000, 0 } };
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        } },
};

class UnleasedRead : public ForcedFileCalls, public testing::WithParamInterface<Unleased> { };

}

// Where nothing keeps writers out, a file whose size or time moves while it
// is read counts as being written; once it holds still it is read whole.
TEST_P(UnleasedRead, AFileThatChangesWhileReadIsRefusedThenReadWholeOnceStill)
{
    GetParam().force(fake);
    // Files written long ago: no writer can still be at them.
    fake.real += 1h;
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const std::string path = Write("frame.bmp", Pattern(3000, 1));
        fake.during_read = [&] { change.make(path); };
        EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>("Cannot open file " + path)));
        EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(Contents(path))));
    }
}

namespace {

// A piece at the start and one further on, as a frame's headers and rows.
void TwoPieces(FrameFiles::GuardedFile& file)
{
    std::uint8_t bytes[100];
    const std::size_t size = std::min<std::size_t>(file.size(), sizeof bytes);
    file.read_at(0, bytes, size);
    file.read_at(file.size() - size, bytes, size);
}

// The outcome of `read` on the open file, once finished: "loaded", the
// error's message, or "(waits)" when passed over.
std::string ReadInPieces(const std::string& path, const std::function<void(FrameFiles::GuardedFile&)>& read)
{
    try {
        FrameFiles::GuardedFile file(path);
        read(file);
        file.finish();
        return "loaded";
    } catch (const Core::Exception& error) {
        return dynamic_cast<const Core::EAbort*>(&error) ? kWaits : error.Message();
    }
}

}

// One check covers every piece: a file that changed while it was read in
// pieces is refused as one being written, by the piece that finds it cut or
// by the check after the last.
TEST_P(UnleasedRead, AReadInPiecesThatMeetsAChangeIsRefused)
{
    GetParam().force(fake);
    fake.real += 1h;
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const std::string path = Write("frame.bmp", Pattern(3000, 1));
        fake.during_read = [&] { change.make(path); };
        EXPECT_EQ(ReadInPieces(path, TwoPieces), "Cannot open file " + path);
        EXPECT_EQ(ReadInPieces(path, TwoPieces), "loaded") << "still";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, UnleasedRead, testing::ValuesIn(UnleasedReads),
    [](const auto& info) { return std::string(info.param.name); });

// Under a lease every piece is read before the file is closed, which gives
// the lease back.
TEST_F(ForcedFileCalls, EveryPieceOfALoadIsReadUnderTheOneLease)
{
    fake.lease_answer = 0;
    fake.kind = kLocal;
    const Bytes bytes = Pattern(3000, 5);
    const std::string path = Write("frame.bmp", bytes);
    Bytes got(3000, 0);
    const auto pieces = [&got](FrameFiles::GuardedFile& file) {
        for (std::size_t offset : { 0, 1000, 2990 })
            file.read_at(offset, got.data() + offset, 10);
    };
    EXPECT_EQ(ReadInPieces(path, pieces), "loaded");
    EXPECT_EQ(TakeCalls(), (Calls { "open", "signal", "lease", "stat", "kind", "read", "read", "read" }));
    for (std::size_t offset : { 0, 1000, 2990 })
        EXPECT_TRUE(std::equal(bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset + 10),
                               got.begin() + std::ptrdiff_t(offset)));
}

// Another process's lease that keeps readers out fails the open with
// EWOULDBLOCK: a holder that gives it up at once is waited for. One that does
// not is given until the next read of that file, as a file server recalling a
// client's oplock takes longer; held back then too, it is reported, and its
// next hold back is given time again, as is one after the file was read.
TEST_F(ForcedFileCalls, AnOpenHeldBackByAnotherProcesssLeaseIsGivenOneMoreReadBeforeItIsRefused)
{
    const Bytes bytes = Pattern(100, 3);
    const std::string path = Write("frame.bmp", bytes);
    const std::string refusal = "Cannot open file " + path;
    fake.opens_held_back = 1;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(bytes)));
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "open"), 2);

    fake.opens_held_back = -1;
    const std::variant<Bytes, std::string> heldBack[] = { kWaits, refusal, kWaits, refusal };
    for (const auto& expected : heldBack) {
        TakeCalls();
        EXPECT_EQ(Read(path), expected);
        EXPECT_GT(std::count(fake.calls.begin(), fake.calls.end(), "open"), 1);
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "open"), std::ssize(fake.calls));
    }

    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(kWaits)));
    fake.opens_held_back = 0;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(bytes)));
    fake.opens_held_back = -1;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(kWaits))) << "after the file was read";
    // Another file's hold back is its own.
    const std::string other = Write("other.bmp", bytes);
    EXPECT_EQ(Read(other), (std::variant<Bytes, std::string>(kWaits)));
}

namespace {

// A write lease held by another process, as a file server holds one for a
// client that caches the file: readers' opens break it.
int HoldWriteLease(const std::string& path, bool givesItUp, Testing::OtherProcess::Child& child)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
        return 1;
    child.ready();
    while (!child.told_to_finish(1)) {
        // While a break is pending the lease reads as what it is to become.
        if (givesItUp && ::fcntl(fd, F_GETLEASE) != F_WRLCK)
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    return 0;
}

}

TEST_F(TemporaryFolder, AFileUnderAnotherProcesssWriteLeaseIsReadOnceItIsGivenUp)
{
    const Bytes bytes = Pattern(3000, 5);
    const std::string path = Write("frame.bmp", bytes);
    Testing::OtherProcess holder([&](auto& child) { return HoldWriteLease(path, true, child); });
    if (!holder.wait_ready())
        GTEST_SKIP() << "no write lease can be had in " << folder.path();
    // The holder answers the break at once, unless the machine is slow to run it.
    int refused = 0;
    std::variant<Bytes, std::string> read;
    while ((read = Read(path)).index() == 1 && refused < 50) {
        EXPECT_TRUE(std::get<std::string>(read) == "Cannot open file " + path || std::get<std::string>(read) == kWaits);
        ++refused;
    }
    EXPECT_EQ(read, (std::variant<Bytes, std::string>(bytes)));
    EXPECT_EQ(holder.finish(), 0);
}

TEST_F(TemporaryFolder, AFileUnderAnotherProcesssWriteLeaseThatIsKeptIsRefusedWithoutBlocking)
{
    const Bytes bytes = Pattern(3000, 5);
    const std::string path = Write("frame.bmp", bytes);
    Testing::OtherProcess holder([&](auto& child) { return HoldWriteLease(path, false, child); });
    if (!holder.wait_ready())
        GTEST_SKIP() << "no write lease can be had in " << folder.path();
    // The system would make a blocking open wait for the lease for most of a minute.
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(kWaits)));
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>("Cannot open file " + path)));
    EXPECT_EQ(holder.finish(), 0);
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(bytes)));
}

namespace {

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
    using TemporaryFolder::folder;
    using TemporaryFolder::Read;
    using TemporaryFolder::Write;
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
    { "changed_during_the_read_is_refused_though_the_cache_hides_it", true,
        [](SettlingFrame& t) {
            t.fake.attribute_cache = true;
            t.Write("frame.bmp", t.firstHalf);
            t.fake.real += 1h;
            t.fake.during_read = [&t] { t.Append(t.secondHalf); };
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected("Cannot open file " + t.path));
            t.fake.real += 1h;
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
        } },
    // Stamped later than our clock says it is: the server's clock runs ahead,
    // and a frame it stamped long ago by its own clock is shown at once.
    { "a_server_clock_ahead_slows_playback_only_until_seen", true,
        [](SettlingFrame& t) {
            t.fake.real -= 10s;
            t.Write("frame.bmp", t.whole);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(kWaits));
            t.fake.advance(1s);
            EXPECT_EQ(t.Read(t.path), SettlingFrame::Expected(t.whole));
            std::filesystem::rename(t.path, t.folder.path() / "old.bmp");
            t.fake.advance(3s);
            EXPECT_EQ(t.Read((t.folder.path() / "old.bmp").string()), SettlingFrame::Expected(t.whole));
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

// A file system's kind is asked once per mount, and every time where the
// system names no mount.
TEST_F(ForcedFileCalls, AFileSystemsKindIsAskedOncePerMount)
{
    const std::string path = Write("frame.bmp", Pattern(100, 2));
    for (bool mountIds : { true, false }) {
        SCOPED_TRACE(mountIds);
        Testing::FakeFileCalls calls;
        calls.mount_ids = mountIds;
        Read(path);
        Read(path);
        EXPECT_EQ(std::count(calls.calls.begin(), calls.calls.end(), "kind"), mountIds ? 1 : 2);
    }
}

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

    // The writer goes on (stamped by the fake's clock): the rest settles as
    // any frame does, whole.
    Append(secondHalf);
    SetModified(0s);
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
