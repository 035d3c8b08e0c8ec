#include "platform/core/FileRoutines.h"
#include "platform/core/StreamErrors.h"
#include "tests/support/FakeFileCalls.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/OtherProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

namespace {

constexpr auto kReadLimit = 20s;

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
    TemporaryFolder()
    {
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        folder = std::filesystem::temp_directory_path() / ("frameplayer-core-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~TemporaryFolder() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    static Bytes Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // The file's bytes, or the message of the "Cannot open file" that refused it.
    std::variant<Bytes, std::string> Read(const std::string& path)
    {
        Testing::HangWatchdog watchdog("a file read", kReadLimit);
        try {
            return Core::ReadFileBytes(path, 1 << 20);
        } catch (const Core::EFOpenError& error) {
            return error.Message();
        }
    }

    std::filesystem::path folder;
};

// The file calls with forced answers.
// What the existence test lets through but the read cannot open: refused
// without blocking, with the file's name.
TEST_F(TemporaryFolder, WhatIsNoLongerAFileThereIsRefusedByName)
{
    const std::string path = (folder / "001.bmp").string();
    const std::string refusal = "Cannot open file " + path;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(refusal))) << "a file that is gone";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(refusal))) << "a FIFO";
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(refusal))) << "a directory";
}

TEST_F(TemporaryFolder, NothingIsReadOfAFileOverTheLimit)
{
    const std::string path = Write("001.bmp", Bytes(100, 7));
    EXPECT_EQ(Core::ReadFileBytes(path, 100), Bytes(100, 7));
    EXPECT_THROW(Core::ReadFileBytes(path, 99), Core::EReadError);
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
    bool network;
    bool refused;
    Calls calls;
};

// What the lease's answers mean: a writer only where the kernel decides the
// answer by itself; anywhere else the file is read as it is.
const LeaseAnswer LeaseAnswers[] = {
    { "lease_granted", {}, 0, false, false, { "open", "signal", "lease", "read", "read", "unlease" } },
    { "local_writer", {}, EAGAIN, false, true, { "open", "signal", "lease", "kind" } },
    { "network_client_without_delegation", {}, EAGAIN, true, false, { "open", "signal", "lease", "kind", "read", "read" } },
    { "network_client_with_delegation", {}, 0, true, false, { "open", "signal", "lease", "read", "read", "unlease" } },
    { "file_system_without_leases", {}, EINVAL, false, false, { "open", "signal", "lease", "read", "read" } },
    { "another_users_file", {}, EACCES, false, false, { "open", "signal", "lease", "read", "read" } },
    // Without its signal a lease break would be announced with SIGIO, which ends the process.
    { "lease_signal_refused", EINVAL, {}, false, false, { "open", "signal", "read", "read" } },
};

class LeaseAnswered : public ForcedFileCalls, public testing::WithParamInterface<LeaseAnswer> { };

}

TEST_P(LeaseAnswered, RefusesOnlyAFileTheSystemSaysIsBeingWritten)
{
    const LeaseAnswer& answer = GetParam();
    fake.signal_refusal = answer.signalRefusal;
    fake.lease_answer = answer.leaseAnswer;
    fake.network = answer.network;
    const Bytes bytes = Pattern(3000, 1);
    const std::string path = Write("frame.bmp", bytes);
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

// Every way of reading without a lease.
const Unleased UnleasedReads[] = {
    { "network_client_without_delegation",
        [](Testing::FakeFileCalls& fake) {
            fake.lease_answer = EAGAIN;
            fake.network = true;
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
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const std::string path = Write("frame.bmp", Pattern(3000, 1));
        fake.during_read = [&] { change.make(path); };
        EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>("Cannot open file " + path)));
        EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(Contents(path))));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, UnleasedRead, testing::ValuesIn(UnleasedReads),
    [](const auto& info) { return std::string(info.param.name); });

// Another process's lease that keeps readers out fails the open with
// EWOULDBLOCK: a holder that gives it up at once is waited for; one that does
// not leaves the file refused for now, without blocking.
TEST_F(ForcedFileCalls, AnOpenHeldBackByAnotherProcesssLeaseIsTriedAgainBrieflyThenRefused)
{
    const Bytes bytes = Pattern(100, 3);
    const std::string path = Write("frame.bmp", bytes);
    fake.opens_held_back = 1;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(bytes)));
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "open"), 2);

    TakeCalls();
    fake.opens_held_back = -1;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>("Cannot open file " + path)));
    EXPECT_GT(std::count(fake.calls.begin(), fake.calls.end(), "open"), 1);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "open"), std::ssize(fake.calls));

    fake.opens_held_back = 0;
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(bytes)));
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
        GTEST_SKIP() << "no write lease can be had in " << folder;
    // The holder answers the break at once, unless the machine is slow to run it.
    int refused = 0;
    std::variant<Bytes, std::string> read;
    while ((read = Read(path)).index() == 1 && refused < 50) {
        EXPECT_EQ(std::get<std::string>(read), "Cannot open file " + path);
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
        GTEST_SKIP() << "no write lease can be had in " << folder;
    // The system would make a blocking open wait for the lease for most of a minute.
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>("Cannot open file " + path)));
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>("Cannot open file " + path)));
    EXPECT_EQ(holder.finish(), 0);
    EXPECT_EQ(Read(path), (std::variant<Bytes, std::string>(bytes)));
}
