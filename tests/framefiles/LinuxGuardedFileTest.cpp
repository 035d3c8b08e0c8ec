#include "platform/framefiles/GuardedFile.h"
#include "platform/framefiles/LinuxFrameSettling.h"
#include "tests/framefiles/ForcedFileCalls.h"
#include "tests/support/linux/OtherProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

using namespace std::chrono_literals;
using Testing::Bytes;
using Testing::ForcedFileCalls;
using Testing::FrameFolder;
using Testing::kWaits;
using Testing::Pattern;
using Testing::ReadInPieces;
using Calls = std::vector<std::string>;

// What the existence test lets through but the read cannot open: refused
// without blocking, with the file's name.
TEST_F(FrameFolder, WhatIsNoLongerAFileThereIsRefusedByName)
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

namespace {

struct LeaseAnswer {
    const char* name;
    std::optional<int> signalRefusal;
    std::optional<int> leaseAnswer;
    FrameFiles::FileSystemKind kind;
    bool refused;
    Calls calls;
    std::optional<int> directRefusal = {};
};

constexpr auto kLocal = FrameFiles::FileSystemKind::local;
constexpr auto kNetwork = FrameFiles::FileSystemKind::network;
constexpr auto kFuse = FrameFiles::FileSystemKind::fuse;
constexpr auto kCluster = FrameFiles::FileSystemKind::cluster;

// What the lease's answers mean: a writer only where the kernel decides the
// answer by itself on a disk of this machine; anywhere else the file is read
// as it is and checked afterwards, on shared storage, where a lease granted
// does not see the server's writers, with an answer fetched from the server
// past the client's cache once the read is done. A FUSE mount is read
// directly, past the page cache.
const LeaseAnswer LeaseAnswers[] = {
    { "lease_granted", {}, 0, kLocal, false, { "open", "signal", "lease", "stat", "kind", "read" } },
    { "local_writer", {}, EAGAIN, kLocal, true, { "open", "signal", "lease", "stat", "kind" } },
    { "network_client_without_delegation", {}, EAGAIN, kNetwork, false,
        { "open", "signal", "lease", "stat", "kind", "read", "fresh stat" } },
    { "network_client_with_delegation", {}, 0, kNetwork, false,
        { "open", "signal", "lease", "stat", "kind", "read", "fresh stat" } },
    { "fuse_granting_a_lease", {}, 0, kFuse, false,
        { "open", "signal", "lease", "stat", "kind", "direct", "read", "fresh stat" } },
    // One that refuses direct reads is read through the page cache.
    { "fuse_refusing_direct_reads", {}, 0, kFuse, false,
        { "open", "signal", "lease", "stat", "kind", "direct", "read", "fresh stat" }, EINVAL },
    { "cluster_granting_a_lease", {}, 0, kCluster, false,
        { "open", "signal", "lease", "stat", "kind", "read", "fresh stat" } },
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
    fake.direct_refusal = answer.directRefusal;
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
    // The old file is still whole; only its name moved on.
    { "renamed_onto",
        [](const std::string& path) {
            Rewrite(path + ".new", Pattern(3000, 9));
            std::filesystem::rename(path + ".new", path);
        } },
    // Same size and bytes, written again: only its time tells.
    { "touched",
        [](const std::string& path) {
            const timespec times[2] = { { 0, UTIME_OMIT }, { 1000000000, 0 } };
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        } },
};

class UnleasedRead : public ForcedFileCalls, public testing::WithParamInterface<Unleased> { };

}

// Where nothing keeps writers out, a file whose size, time or identity moves
// while it is read counts as being written: no writer holds it open, so it is
// passed over in silence, and read whole once it has settled from the change.
TEST_P(UnleasedRead, AFileThatChangesWhileReadIsWaitedForThenReadWholeOnceSettled)
{
    GetParam().force(fake);
    // Files written long ago: no writer can still be at them.
    fake.real += 1h;
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const std::string path = Write("frame.bmp", Pattern(3000, 1));
        fake.during_read = [&] { change.make(path); };
        EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(kWaits)));
        EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(kWaits))) << "seen changing: it settles first";
        fake.advance(FrameFiles::LinuxFrameSettling::kSettlingSpan);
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

}

// One check covers every piece: a file that changed while it was read in
// pieces is passed over as one being written, by the piece that finds it cut
// or by the check after the last.
TEST_P(UnleasedRead, AReadInPiecesThatMeetsAChangeIsPassedOver)
{
    GetParam().force(fake);
    fake.real += 1h;
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const std::string path = Write("frame.bmp", Pattern(3000, 1));
        fake.during_read = [&] { change.make(path); };
        EXPECT_EQ(ReadInPieces(path, TwoPieces), kWaits);
        fake.advance(FrameFiles::LinuxFrameSettling::kSettlingSpan);
        EXPECT_EQ(ReadInPieces(path, TwoPieces), kWaits) << "seen changing: it settles first";
        fake.advance(FrameFiles::LinuxFrameSettling::kSettlingSpan);
        EXPECT_EQ(ReadInPieces(path, TwoPieces), "loaded") << "settled";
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

TEST_F(FrameFolder, AFileUnderAnotherProcesssWriteLeaseIsReadOnceItIsGivenUp)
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

TEST_F(FrameFolder, AFileUnderAnotherProcesssWriteLeaseThatIsKeptIsRefusedWithoutBlocking)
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
