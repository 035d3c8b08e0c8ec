#include "tests/app/PlayerFixture.h"

#include "platform/core/ScopeGuard.h"
#include "platform/core/StreamErrors.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "platform/graphics/BmpReader.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/ReadGuarded.h"
#include "tests/support/linux/FakeFileCalls.h"
#include "tests/support/linux/LinuxSambaShare.h"
#include "tests/support/linux/LinuxSftpShare.h"
#include "tests/support/linux/OtherProcess.h"
#include "tools/bmp/BmpWriter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <set>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Graphics;
using Tools::EncodeBmp24;
using namespace std::chrono_literals;

namespace {

constexpr auto kTickLimit = 20s;

// The process's peak resident memory, from /proc/self/status.
std::size_t PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t kb = 0;
    while (status >> key)
        if (key == "VmHWM:")
            status >> kb;
    return kb;
}

// The headers of a 24-bit picture of that size, without its pixels.
std::vector<std::uint8_t> HeaderClaiming(std::int32_t width, std::int32_t height)
{
    return Tools::BmpHeaders({.width = width, .height = height});
}

std::vector<TColor> Filled(TColor colour) { return std::vector<TColor>(128 * 80, colour); }

// Whether this process can take a read lease on the file where it lies.
bool ReadLeaseCanBeHad(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool granted = fd >= 0 && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (fd >= 0)
        ::close(fd);
    return granted;
}

class HostileFrames : public PlayerFixture {
protected:
    void SetUp() override
    {
        CreateMainForm();
        Form1->Show();
        Press();
    }

    TColor Shown() { return Form1->Image1->Picture()->Bitmap()->Pixel(0, 0); }
    std::string OpenError(int number) { return "Cannot open file " + FramePath(number).string() + "."; }

    // Ticks that may block on a hostile file fail the test instead of hanging it.
    void GuardedTicks(int count)
    {
        Testing::HangWatchdog watchdog("ticks over a hostile frame", kTickLimit);
        for (int i = 0; i < count; ++i)
            Tick();
    }
};

struct NotAFrame {
    const char* name;
    void (*make)(const std::filesystem::path& path);
};

const NotAFrame NotFrames[] = {
    { "fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); } },
    { "directory", [](const auto& path) { std::filesystem::create_directory(path); } },
    { "dangling_symlink", [](const auto& path) { std::filesystem::create_symlink(path.string() + ".gone", path); } },
    { "symlink_to_fifo",
        [](const auto& path) {
            ASSERT_EQ(::mkfifo((path.string() + ".fifo").c_str(), 0644), 0);
            std::filesystem::create_symlink(path.string() + ".fifo", path);
        } },
    // Reading it would never end.
    { "symlink_to_a_device", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); } },
};

class NotAFrameFile : public HostileFrames, public testing::WithParamInterface<NotAFrame> { };

}

TEST_P(NotAFrameFile, IsPassedOverWithoutBlockingAndPlaybackWaitsForTheRealFrame)
{
    GetParam().make(FramePath(1));
    const int repaints = Window().repaints();
    GuardedTicks(3);
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_EQ(Window().repaints(), repaints);
    EXPECT_TRUE(Boxes().empty());

    std::filesystem::remove(FramePath(1));
    WriteFrame(1, 128, 80, Filled(clWhite));
    Tick();
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_EQ(Shown(), clWhite);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, NotAFrameFile, testing::ValuesIn(NotFrames),
    [](const auto& info) { return std::string(info.param.name); });

// A second thread keeps deleting frame 1, putting a FIFO in its place,
// rewriting it in place in small pieces and renaming a new one over it, while
// the handler plays it: every tick shows a frame, finds none, or reports a
// clear error, and none blocks.
TEST_F(HostileFrames, AFrameChangingUnderneathTheHandlerNeverBreaksPlayback)
{
    const std::string path = FramePath(1).string();
    const auto whole = EncodeBmp24(128, 80, Filled(clWhite));
    std::atomic<bool> stop { false };
    std::thread changer([&] {
        const std::string fresh = path + ".new";
        while (!stop.load()) {
            std::ofstream(fresh, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size()));
            std::filesystem::rename(fresh, path);
            std::this_thread::sleep_for(100us);
            std::filesystem::remove(path);
            ::mkfifo(path.c_str(), 0644);
            std::this_thread::sleep_for(100us);
            std::filesystem::remove(path);
            std::ofstream inPlace(path, std::ios::binary);
            for (std::size_t done = 0; done < whole.size(); done += 7001) {
                inPlace.write(reinterpret_cast<const char*>(whole.data() + done), std::streamsize(std::min<std::size_t>(7001, whole.size() - done)));
                inPlace.flush();
            }
        }
    });
    int shown = 0;
    {
        Testing::HangWatchdog watchdog("playback over a changing frame", 60s);
        for (int tick = 0; tick < 1500; ++tick) {
            Tick();
            if (Form1->GetFrameNumber() == 2) {
                ++shown;
                Press();
            }
        }
        stop.store(true);
        changer.join();
    }
    EXPECT_GT(shown, 0);
    const std::set<std::string> clear = { OpenError(1), "Stream read error." };
    for (const auto& box : Boxes())
        EXPECT_TRUE(clear.contains(box.text)) << box.text;
}

// CI runs as root, who may read anything: the check runs in a child that has
// given up root. Exit codes: 0 as expected, 1 no box, 2 another text, 3 the
// frame was taken, 4 the privileges stayed.
TEST_F(HostileFrames, AFrameWithoutReadPermissionIsReportedAsNotOpenable)
{
    WriteFrame(1, 128, 80, Filled(clWhite));
    std::filesystem::permissions(FramePath(1), std::filesystem::perms::none);
    auto check = [&]() -> int {
        Tick();
        if (Boxes().empty())
            return 1;
        if (Boxes().back().text != OpenError(1))
            return 2;
        return Form1->GetFrameNumber() == 1 ? 0 : 3;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(check(), 0);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 || ::access(FramePath(1).c_str(), R_OK) == 0)
            ::_exit(4);
        ::_exit(check());
    }
    Testing::HangWatchdog watchdog("the unprivileged child", kTickLimit);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct HugeFrame {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::uintmax_t fileSize; // 0: the header alone; else a sparse file of that size
    const char* text;
};

const HugeFrame HugeFrames[] = {
    { "header_65536_by_65536", 65536, 65536, 0, "Bitmap image is not valid." },
    { "header_3000000_by_2000000", 3000000, 2000000, 0, "Bitmap image is not valid." },
    { "header_3000000_by_2000000_top_down", 3000000, -2000000, 0, "Bitmap image is not valid." },
    { "header_one_row_past_the_cap", 8192, std::int32_t(kMaxBmpPixels / 8192 + 1), 0, "Bitmap image is not valid." },
    // Files larger than any picture the reader takes are refused before they are read.
    { "file_of_1_GiB", 128, 80, std::uintmax_t(1) << 30, "Stream read error." },
    { "file_of_64_GiB", 128, 80, std::uintmax_t(64) << 30, "Stream read error." },
};

class HugeFrameFile : public HostileFrames, public testing::WithParamInterface<HugeFrame> { };

TEST_P(HugeFrameFile, IsAClearErrorWithoutAHugeAllocation)
{
    WriteFrameBytes(1, HeaderClaiming(GetParam().width, GetParam().height));
    if (GetParam().fileSize != 0)
        std::filesystem::resize_file(FramePath(1), GetParam().fileSize);
    const std::size_t peak = PeakResidentKb();
    GuardedTicks(1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, GetParam().text);
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_LT(PeakResidentKb(), peak + 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HugeFrameFile, testing::ValuesIn(HugeFrames),
    [](const auto& info) { return std::string(info.param.name); });

// Another program still writing the frame: it is not read, the handler reports
// it and stays on that frame, and once the writer has closed it the next tick
// shows it whole.
TEST_F(HostileFrames, AFrameHeldOpenForWritingIsReportedAndShownWholeOnceTheWriterClosesIt)
{
    const auto whole = EncodeBmp24(128, 80, Filled(clWhite));
    const std::size_t half = whole.size() / 2;
    WriteFrameBytes(1, { whole.begin(), whole.begin() + std::ptrdiff_t(half) });
    int opened[2], finish[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(opened[0]);
        ::close(finish[1]);
        const int fd = ::open(FramePath(1).c_str(), O_WRONLY | O_APPEND);
        char go = 0;
        const bool ok = fd >= 0 && ::write(opened[1], "o", 1) == 1 && ::read(finish[0], &go, 1) == 1 &&
                        ::write(fd, whole.data() + half, whole.size() - half) == ssize_t(whole.size() - half);
        ::_exit(ok && ::close(fd) == 0 ? 0 : 1);
    }
    ::close(opened[1]);
    ::close(finish[0]);
    // However the test ends, the child is told to finish (or sees the pipe
    // close) and is waited for.
    bool reaped = false;
    Core::ScopeGuard cleanup([&] {
        ::close(finish[1]);
        ::close(opened[0]);
        if (!reaped)
            ::waitpid(writer, nullptr, 0);
    });
    Testing::HangWatchdog watchdog("the writing child", kTickLimit);
    char ready = 0;
    ASSERT_EQ(::read(opened[0], &ready, 1), 1);
    Tick();
    Tick();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, OpenError(1));
    EXPECT_EQ(Boxes()[1].text, OpenError(1));
    EXPECT_EQ(Form1->GetFrameNumber(), 1);

    ASSERT_EQ(::write(finish[1], "f", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    reaped = true;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Tick();
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Pixel(0, 0), clWhite);
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Pixel(127, 0), clWhite);
}

// A writer that truncates the frame and rewrites it with another picture,
// over and over, while it is read. Under a read lease the writer's open waits
// for the read, and the system signals this process to say so, which must go
// on as if nothing happened: every read is one whole picture, the old or the
// new, never a mix, or is refused while the writer has the file open. Only a
// lease can promise that; where none can be had the test says so and leaves
// that claim unchecked.
TEST_F(HostileFrames, WritersRewritingTheFrameDuringReadsNeitherEndTheProcessNorTearARead)
{
    const std::vector<std::uint8_t> pictures[2] = { EncodeBmp24(128, 80, Filled(clWhite)),
        EncodeBmp24(128, 80, Filled(clYellow)) };
    WriteFrameBytes(1, pictures[0]);
    const std::string path = FramePath(1).string();
    const bool leases = ReadLeaseCanBeHad(path);
    Testing::OtherProcess writer([&](Testing::OtherProcess::Child& child) {
        child.ready();
        for (int round = 1; !child.told_to_finish(0); ++round) {
            const auto& picture = pictures[round % 2];
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
            if (fd < 0)
                return 1;
            for (std::size_t done = 0; done < picture.size(); done += 4096)
                if (::write(fd, picture.data() + done, std::min<std::size_t>(4096, picture.size() - done)) < 0)
                    return 2;
            ::close(fd);
            ::usleep(200);
        }
        return 0;
    });
    ASSERT_TRUE(writer.wait_ready());
    int seen[2] = { 0, 0 }, torn = 0, refused = 0;
    {
        Testing::HangWatchdog watchdog("reads beside a writer", kTickLimit);
        const auto end = std::chrono::steady_clock::now() + 1s;
        while (std::chrono::steady_clock::now() < end) {
            try {
                const auto read = Testing::ReadGuarded(path);
                if (read == pictures[0])
                    ++seen[0];
                else if (read == pictures[1])
                    ++seen[1];
                else
                    ++torn;
            } catch (const Core::EFOpenError& error) {
                EXPECT_EQ(error.Message() + ".", OpenError(1));
                ++refused;
            }
        }
        EXPECT_EQ(writer.finish(), 0);
    }
    if (!leases)
        GTEST_SKIP() << "no read lease can be had in " << app.folder() << ": " << seen[0] + seen[1] << " whole reads, "
                     << torn << " torn, " << refused << " refused; whether reads are whole is not checked here";
    EXPECT_EQ(torn, 0);
    // Reads went on while the picture changed.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

struct OtherReader {
    const char* name;
    // Opens the frame in the other process; false when it could not.
    bool (*hold)(const char* path);
};

// Readers keep no one from reading: a frame they hold plays as any other.
const OtherReader OtherReaders[] = {
    { "held_open_read_only", [](const char* path) { return ::open(path, O_RDONLY) >= 0; } },
    { "under_a_read_lease",
        [](const char* path) {
            const int fd = ::open(path, O_RDONLY);
            return fd >= 0 && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
        } },
};

class FrameOfOtherReaders : public HostileFrames, public testing::WithParamInterface<OtherReader> { };

TEST_P(FrameOfOtherReaders, Plays)
{
    WriteFrame(1, 128, 80, Filled(clWhite));
    WriteFrame(2, 128, 80, Filled(clYellow));
    const std::string path = FramePath(1).string();
    Testing::OtherProcess reader([&](Testing::OtherProcess::Child& child) {
        if (!GetParam().hold(path.c_str()))
            return 1;
        child.ready();
        child.told_to_finish(-1);
        return 0;
    });
    if (!reader.wait_ready())
        GTEST_SKIP() << "the other reader could not hold " << path << " so";
    GuardedTicks(2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Form1->GetFrameNumber(), 3);
    EXPECT_EQ(Shown(), clYellow);
    EXPECT_EQ(reader.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, FrameOfOtherReaders, testing::ValuesIn(OtherReaders),
    [](const auto& info) { return std::string(info.param.name); });

// On a network share the client refuses every read lease the server has not
// delegated, writer or not: frames written long ago play one a tick all the
// same.
TEST_F(HostileFrames, OnANetworkShareWhoseClientRefusesEveryLeaseFinishedFramesPlayAtFullRate)
{
    Testing::FakeFileCalls share;
    share.kind = FrameFiles::FileSystemKind::network;
    share.lease_answer = EAGAIN;
    for (int n = 1; n <= 3; ++n)
        WriteFrame(n, 128, 80, Filled(n == 3 ? clYellow : clWhite));
    share.real += 1h;
    GuardedTicks(3);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Form1->GetFrameNumber(), 4);
    EXPECT_EQ(Shown(), clYellow);
}

// A frame that was written short and closed: a short picture (its missing rows
// black) or a clear error, and once it is whole the next tick shows it whole.
TEST_F(HostileFrames, AFrameWrittenShortIsShortOrAnErrorAndWholeOnceRewritten)
{
    const auto whole = EncodeBmp24(128, 80, Filled(clWhite));
    const std::size_t stride = 128 * 3;
    struct Cut {
        std::size_t bytes;
        const char* text; // nullptr: shown as far as it goes
    } cuts[] = {
        { 1, "Stream read error." },
        { 13, "Stream read error." },
        { 30, "Stream read error." },
        { 54, nullptr },
        { 54 + stride * 40 + 100, nullptr },
        { whole.size() - 1, nullptr },
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.bytes);
        const std::size_t boxes = Boxes().size();
        WriteFrameBytes(1, { whole.begin(), whole.begin() + std::ptrdiff_t(cut.bytes) });
        Tick();
        if (cut.text) {
            ASSERT_EQ(Boxes().size(), boxes + 1);
            EXPECT_EQ(Boxes().back().text, cut.text);
            EXPECT_EQ(Form1->GetFrameNumber(), 1);
        } else {
            EXPECT_EQ(Boxes().size(), boxes);
            EXPECT_EQ(Form1->GetFrameNumber(), 2);
            // Bottom-up: the pixels written are the bottom ones, the rest is black.
            const TBitmap& shown = *Form1->Image1->Picture()->Bitmap();
            for (auto [x, y] : { std::pair { 0, 79 }, { 127, 79 }, { 0, 40 }, { 0, 0 }, { 127, 0 } }) {
                const bool written = 54 + std::size_t(79 - y) * stride + 3 * std::size_t(x + 1) <= cut.bytes;
                EXPECT_EQ(shown.Pixel(x, y), written ? clWhite : clBlack) << x << "," << y;
            }
            Press();
        }
        WriteFrameBytes(1, whole);
        Tick();
        EXPECT_EQ(Form1->GetFrameNumber(), 2);
        EXPECT_EQ(Shown(), clWhite);
        EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Pixel(127, 0), clWhite);
        Press();
    }
}

TEST_F(HostileFrames, FrameOneThousandIsReadFromItsFourDigitName)
{
    auto colour = [](int n) { return RGB(std::uint8_t(n % 256), std::uint8_t(n / 256), 200); };
    for (int n = 1; n <= 1000; ++n)
        WriteFrame(n, 1, 1, { colour(n) });
    // What a name cut to three digits would find instead.
    WriteFrameBytes(0, EncodeBmp24(1, 1, std::vector<TColor> { clFuchsia }));
    GuardedTicks(999);
    EXPECT_EQ(Shown(), colour(999));
    Tick();
    EXPECT_EQ(Shown(), colour(1000));
    EXPECT_EQ(Form1->GetFrameNumber(), 1001);
    Tick();
    EXPECT_EQ(Form1->GetFrameNumber(), 1001);
    EXPECT_TRUE(Boxes().empty());
}

// On a share, a frame not yet known to be whole is waited for as a frame not
// there yet: no box, no repaint, the same frame next tick. So is an open held
// back by another client's lease the first time; the second time it is
// reported.
TEST_F(HostileFrames, OnAShareAFrameNotYetKnownWholeAndAFirstHoldBackAreWaitedForSilently)
{
    Testing::FakeFileCalls share;
    share.kind = FrameFiles::FileSystemKind::network;
    share.lease_answer = EAGAIN;
    WriteFrame(1, 128, 80, Filled(clWhite));
    const int repaints = Window().repaints();
    GuardedTicks(2);
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_EQ(Window().repaints(), repaints);
    share.advance(1s);
    GuardedTicks(1);
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_EQ(Shown(), clWhite);

    WriteFrame(2, 128, 80, Filled(clYellow));
    share.opens_held_back = -1;
    GuardedTicks(1);
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_TRUE(Boxes().empty());
    GuardedTicks(1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, OpenError(2));
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
}

// A wait is no failure: ticks that queued up while a frame was waited for
// collapse into the one read, as behind a frame shown.
TEST_F(HostileFrames, SixTicksQueuedBehindAWaitingReadRunItOnce)
{
    Testing::FakeFileCalls share;
    share.kind = FrameFiles::FileSystemKind::network;
    share.lease_answer = EAGAIN;
    WriteFrame(1, 128, 80, Filled(clWhite));
    for (int tick = 0; tick < 6; ++tick)
        service.fire_all();
    Pump();
    Pump();
    EXPECT_EQ(std::count(share.calls.begin(), share.calls.end(), "open"), 1);
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_TRUE(Boxes().empty());
}

namespace {

constexpr int kRenderedFrames = 4;

TColor RenderedColour(int number) { return RGB(std::uint8_t(40 * number), 200, std::uint8_t(255 - 40 * number)); }

constexpr int kCopiedFrames = 5;
constexpr auto kTickPeriod = 200ms;

// A renderer on another machine as the share shows it: each new frame written
// in two halves with a pause between them; or a finished effect copied there.
class LiveRenderer : public HostileFrames {
protected:
    // Frames 1 to kCopiedFrames copied into `copiedInto` keeping the
    // modification times they were given (`modified`, for touch -d; the copy's
    // change time is now), then played a tick each 200 ms: each is shown on
    // the tick after the one before. Prints the ticks and the time from the
    // button to the last, for `label`.
    void PlayCopied(const std::filesystem::path& copiedInto, const std::string& label,
                    const std::string& modified = "1 hour ago")
    {
        const auto staged = app.folder() / "staged";
        std::filesystem::create_directory(staged);
        for (int n = 1; n <= kCopiedFrames; ++n) {
            const auto picture = EncodeBmp24(128, 80, Filled(RenderedColour(n)));
            std::ofstream(staged / FramePath(n).filename(), std::ios::binary)
                .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
        }
        const std::string copy = "touch -m -d '" + modified + "' '" + staged.string() + "'/*.bmp && cp -p '" +
                                 staged.string() + "'/*.bmp '" + copiedInto.string() + "'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        Testing::HangWatchdog watchdog("playback of a copied sequence", 60s);
        Press();
        const auto pressed = std::chrono::steady_clock::now();
        int ticks = 0;
        while (Form1->GetFrameNumber() <= kCopiedFrames && ticks < 50) {
            std::this_thread::sleep_for(kTickPeriod);
            Tick();
            ++ticks;
            EXPECT_EQ(Form1->GetFrameNumber(), ticks + 1) << "tick " << ticks;
        }
        const auto took = std::chrono::steady_clock::now() - pressed;
        std::cout << label << ", frames 1 to " << kCopiedFrames << " of a copied sequence: " << ticks << " ticks, "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                  << " ms from the button to frame " << kCopiedFrames << "\n";
        EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Pixel(0, 0), RenderedColour(kCopiedFrames));
        EXPECT_TRUE(Boxes().empty());
    }

    // How the renderer writes each frame: growing from empty, or at its full
    // size first and then filled (as a Windows copy onto a share does); and
    // whether it touches frame 1 an hour ahead once written.
    enum class Filling { fromEmpty, atFullSize };
    enum class FirstFrame { asWritten, touchedAhead };

    // Plays while frames 1 to kRenderedFrames are rendered into `writtenInto`,
    // pausing `pause` in each: every frame shown is whole, none is skipped and
    // nothing is reported.
    void PlayWhileRendered(const std::filesystem::path& writtenInto, std::chrono::milliseconds pause = 400ms,
                           const std::string& label = "", Filling filling = Filling::fromEmpty,
                           FirstFrame first = FirstFrame::asWritten)
    {
        std::vector<std::vector<std::uint8_t>> pictures;
        std::vector<std::string> paths;
        for (int n = 1; n <= kRenderedFrames; ++n) {
            pictures.push_back(EncodeBmp24(128, 80, Filled(RenderedColour(n))));
            paths.push_back((writtenInto / FramePath(n).filename()).string());
        }
        Testing::OtherProcess renderer([&](Testing::OtherProcess::Child& child) {
            child.ready();
            for (int n = 0; n < kRenderedFrames; ++n) {
                const auto& picture = pictures[std::size_t(n)];
                const std::size_t half = picture.size() / 2;
                const int fd = ::open(paths[std::size_t(n)].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || (filling == Filling::atFullSize && ::ftruncate(fd, off_t(picture.size())) != 0))
                    return 1;
                if (::write(fd, picture.data(), half) != ssize_t(half))
                    return 1;
                ::usleep(useconds_t(std::chrono::microseconds(pause).count()));
                if (::write(fd, picture.data() + half, picture.size() - half) != ssize_t(picture.size() - half))
                    return 2;
                ::close(fd);
                if (n == 0 && first == FirstFrame::touchedAhead &&
                    std::system(("touch -m -d '1 hour' '" + paths[0] + "'").c_str()) != 0)
                    return 3;
            }
            return 0;
        });
        ASSERT_TRUE(renderer.wait_ready());
        const auto allowed = kRenderedFrames * (pause + 5s);
        Testing::HangWatchdog watchdog("playback beside a renderer", allowed + 30s);
        const auto giveUp = std::chrono::steady_clock::now() + allowed;
        int shown = Form1->GetFrameNumber(), torn = 0, skipped = 0;
        while (shown <= kRenderedFrames && std::chrono::steady_clock::now() < giveUp) {
            Tick();
            if (Form1->GetFrameNumber() != shown) {
                const TBitmap& frame = *Form1->Image1->Picture()->Bitmap();
                EXPECT_EQ(Form1->GetFrameNumber(), shown + 1);
                skipped += Form1->GetFrameNumber() - shown - 1;
                bool whole = true;
                for (auto [x, y] : { std::pair { 0, 0 }, { 127, 0 }, { 0, 79 }, { 127, 79 } }) {
                    EXPECT_EQ(frame.Pixel(x, y), RenderedColour(shown)) << "frame " << shown << " at " << x << "," << y;
                    whole = whole && frame.Pixel(x, y) == RenderedColour(shown);
                }
                torn += whole ? 0 : 1;
                shown = Form1->GetFrameNumber();
            }
            std::this_thread::sleep_for(20ms);
        }
        std::cout << label << "writer pausing " << pause.count() << " ms: " << torn << " torn of " << shown - 1 << " shown, "
                  << skipped << " skipped\n";
        EXPECT_EQ(shown, kRenderedFrames + 1);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(renderer.finish(), 0);
    }
};

}

TEST_F(LiveRenderer, OnAShareEveryFrameIsShownWholeAndInOrder)
{
    Testing::FakeFileCalls share;
    share.kind = FrameFiles::FileSystemKind::network;
    share.lease_answer = EAGAIN;
    share.system_clocks = true;
    PlayWhileRendered(EffectFolderPath());
}

// Both FUSE clients of the real shares below report the modification time as
// the change time; a kernel client (NFS, SMB) shows the server's own.
TEST_F(LiveRenderer, OnAShareShowingTheChangeTimeACopiedSequencePlaysAtTheFullRateFromFrame1)
{
    Testing::FakeFileCalls share;
    share.kind = FrameFiles::FileSystemKind::network;
    share.lease_answer = EAGAIN;
    share.system_clocks = true;
    PlayCopied(EffectFolderPath(), "faked network share");
}

// Modification times ahead of the server's clock, as a copy keeping times
// from a machine whose clock runs ahead leaves them: set after the last
// byte, so each frame is finished and plays at once.
TEST_F(LiveRenderer, OnAShareShowingTheChangeTimeASequenceModifiedAheadPlaysAtTheFullRateFromFrame1)
{
    Testing::FakeFileCalls share;
    share.kind = FrameFiles::FileSystemKind::network;
    share.lease_answer = EAGAIN;
    share.system_clocks = true;
    PlayCopied(EffectFolderPath(), "faked network share, modified an hour ahead", "1 hour");
}

// The frame folder is a FUSE mount of a folder the renderer writes into
// behind it, which no lease taken through the mount sees.
TEST_F(LiveRenderer, OnAFuseMountEveryFrameIsShownWholeAndInOrder)
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no /dev/fuse here";
    const auto behind = app.folder() / "behind";
    std::filesystem::create_directory(behind);
    const std::string mount = "bindfs '" + behind.string() + "' '" + EffectFolderPath().string() + "' 2>&1";
    if (std::system(mount.c_str()) != 0)
        GTEST_SKIP() << "bindfs could not mount " << behind << " (is the bindfs package installed?)";
    Core::ScopeGuard unmount([&] {
        const std::string folderPath = EffectFolderPath().string();
        if (std::system(("fusermount -u '" + folderPath + "' 2>/dev/null").c_str()) != 0)
            std::system(("umount -l '" + folderPath + "'").c_str());
    });
    struct statfs kind {};
    ASSERT_EQ(::statfs(EffectFolderPath().c_str(), &kind), 0);
    ASSERT_EQ(kind.f_type, 0x65735546) << "the frame folder is not a FUSE mount";
    PlayWhileRendered(behind);
}

namespace {

struct ShareKind {
    const char* name;
    std::unique_ptr<Testing::LinuxNetworkShare> (*make)(const std::filesystem::path& served,
                                                        const std::filesystem::path& readAt);
    // What the server is asked about a finished frame in one tick, at most.
    std::size_t requestsATick;
};

const ShareKind ShareKinds[] = {
    // The look-up, the open with the look sshfs adds to it, the read, the
    // fresh look after it, the close.
    { "sshfs",
        [](const auto& served, const auto& readAt) -> std::unique_ptr<Testing::LinuxNetworkShare> {
            return std::make_unique<Testing::LinuxSftpShare>(served, readAt);
        },
        6 },
    // smbnetfs looks a file up by its path with an open, a query and a close:
    // that for the existence test and for the fresh look after the read,
    // around the open, one read sized to the file and the close.
    { "samba_through_smbnetfs",
        [](const auto& served, const auto& readAt) -> std::unique_ptr<Testing::LinuxNetworkShare> {
            return std::make_unique<Testing::LinuxSambaShare>(served, readAt);
        },
        9 },
};

// The frame folder is a real network share, served from a folder on this
// machine: what is written into that folder is written on the server, unseen
// by any lease here, as another machine's writes to a share are.
class RealShare : public LiveRenderer {
protected:
    void Mount(const ShareKind& kind)
    {
        std::filesystem::create_directory(served);
        share = kind.make(served, EffectFolderPath());
        if (!share->unavailable().empty())
            GTEST_SKIP() << kind.name << ": " << share->unavailable();
        LiveRenderer::SetUp();
    }
    void TearDown() override { share.reset(); }

    std::filesystem::path Served(int number) const { return served / FramePath(number).filename(); }
    void Serve(int number, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(Served(number), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Frame `number` served, then touched to `modified` (for touch -d).
    void ServeTouched(int number, const std::vector<std::uint8_t>& bytes, const std::string& modified) const
    {
        Serve(number, bytes);
        ASSERT_EQ(std::system(("touch -m -d '" + modified + "' '" + Served(number).string() + "'").c_str()), 0);
    }
    // The frame shown, by its four corners: its colour where they agree, else black.
    TColor ShownWhole()
    {
        const TBitmap& frame = *Form1->Image1->Picture()->Bitmap();
        const TColor colour = frame.Pixel(0, 0);
        for (auto [x, y] : { std::pair { 127, 0 }, { 0, 79 }, { 127, 79 } })
            if (frame.Pixel(x, y) != colour)
                return clBlack;
        return colour;
    }

    // Ticks a tick period apart until frame `number` is the next, or long after it should be.
    void TickUntilFrame(int number)
    {
        Testing::HangWatchdog watchdog("a frame settling", 30s);
        for (int tick = 0; tick < 50 && Form1->GetFrameNumber() < number; ++tick) {
            std::this_thread::sleep_for(kTickPeriod);
            Tick();
        }
    }
    // Frame 1, shown, is rewritten in place at the same size on the server:
    // it waits the settling span as any frame just written, then shows the
    // new picture whole.
    void RewriteInPlace()
    {
        const auto yellow = EncodeBmp24(128, 80, Filled(clYellow));
        {
            std::fstream inPlace(Served(1), std::ios::binary | std::ios::in | std::ios::out);
            inPlace.write(reinterpret_cast<const char*>(yellow.data()), std::streamsize(yellow.size()));
        }
        ASSERT_EQ(std::filesystem::file_size(Served(1)), yellow.size());
        Press();
        GuardedTicks(1);
        EXPECT_EQ(Form1->GetFrameNumber(), 1) << "shown before it could have settled";
        TickUntilFrame(2);
        EXPECT_EQ(Form1->GetFrameNumber(), 2);
        EXPECT_EQ(ShownWhole(), clYellow);
        EXPECT_TRUE(Boxes().empty());
    }

    const std::filesystem::path served = app.folder() / "served";
    std::unique_ptr<Testing::LinuxNetworkShare> share;
};

class OnARealShare : public RealShare, public testing::WithParamInterface<ShareKind> {
protected:
    void SetUp() override { Mount(GetParam()); }
};

std::string ShareName(const testing::TestParamInfo<ShareKind>& info) { return info.param.name; }

}

// Copied onto the server keeping its times, as a finished effect is: each
// frame is shown on the tick after the one before, from frame 1.
TEST_P(OnARealShare, ACopiedSequencePlaysAtTheFullRateFromFrame1) { PlayCopied(served, GetParam().name); }

// Each request is a round trip a tick waits for on a far share: a finished
// frame costs no more of them than the client needs, by the server's own log.
TEST_P(OnARealShare, AFinishedFrameAsksTheServerOnlyWhatItsClientNeeds)
{
    const std::size_t before = share->frame_requests();
    PlayCopied(served, GetParam().name);
    const std::size_t requests = share->frame_requests() - before;
    std::cout << GetParam().name << ": " << requests << " requests about " << kCopiedFrames << " frames\n";
    EXPECT_LE(requests, GetParam().requestsATick * std::size_t(kCopiedFrames));
    EXPECT_GT(requests, 0u) << "the server's log names no frame";
}

struct Stall {
    const char* name;
    std::chrono::milliseconds pause;
};

const Stall Stalls[] = { { "pause_1500_ms", 1500ms }, { "pause_5000_ms", 5000ms } };

class StalledWriterOnARealShare : public RealShare,
                                  public testing::WithParamInterface<std::tuple<ShareKind, Stall>> {
protected:
    void SetUp() override { Mount(std::get<0>(GetParam())); }
};

// A writer pausing longer than the settling span in the middle of each frame.
TEST_P(StalledWriterOnARealShare, NeverShowsATornFrameNorSkipsOne)
{
    PlayWhileRendered(served, std::get<1>(GetParam()).pause, std::string(std::get<0>(GetParam()).name) + ", ");
}

INSTANTIATE_TEST_SUITE_P(EveryShareAndPause, StalledWriterOnARealShare,
    testing::Combine(testing::ValuesIn(ShareKinds), testing::ValuesIn(Stalls)), [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Frame 1 touched an hour ahead, then frames written at their full size
// first and filled after a pause: the touch tells nothing of the server's
// clock (these clients give the modification time as the change time), so
// every later frame still settles, and none is shown torn.
TEST_P(OnARealShare, AfterAFrameTouchedAheadFramesFilledAtTheirFullSizeAreNeverTorn)
{
    PlayWhileRendered(served, 400ms, std::string(GetParam().name) + ", filled at full size after a touched frame, ",
                      Filling::atFullSize, FirstFrame::touchedAhead);
}

// Cut short for good: waited for until it has held still for the stall span
// (the fake's clock stands for the wait), then shown as far as it goes.
TEST_P(OnARealShare, AFrameCutShortForGoodIsShownAfterTheStallSpan)
{
    Testing::FakeFileCalls clocks;
    const auto whole = EncodeBmp24(128, 80, Filled(clWhite));
    Serve(1, { whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2) });
    const int repaints = Window().repaints();
    for (auto wait : { 0s, 1s, 8s }) {
        clocks.advance(wait);
        GuardedTicks(1);
        EXPECT_EQ(Form1->GetFrameNumber(), 1) << "after " << wait.count() << " s more";
    }
    EXPECT_EQ(Window().repaints(), repaints);
    clocks.advance(1s);
    GuardedTicks(1);
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    // Bottom-up: the bottom half was written, the top is black.
    const TBitmap& shown = *Form1->Image1->Picture()->Bitmap();
    EXPECT_EQ(shown.Pixel(0, 79), clWhite);
    EXPECT_EQ(shown.Pixel(127, 0), clBlack);
    EXPECT_TRUE(Boxes().empty());
}

// A writer pausing before the frame holds what its headers need, for longer
// than the settling span: not yet begun (an empty file), or inside the colour
// table of an 8-bit frame. Waited for without a box (the fake's clock stands
// for the pause), then shown whole once written.
TEST_P(OnARealShare, AFramePausedBeforeItsPixelsIsWaitedForWithoutABoxThenShown)
{
    const std::vector<TColor> palette(256, clYellow);
    auto whole = Tools::BmpHeaders({ 128, 80, 8, 0, 256, 128 * 80 }, palette);
    whole.resize(whole.size() + 128 * 80, 0);
    for (std::size_t pausedAt : { std::size_t(0), std::size_t(Tools::kBmpHeadersSize + 512) }) {
        SCOPED_TRACE("paused after " + std::to_string(pausedAt) + " bytes");
        Testing::FakeFileCalls clocks;
        Press();
        Serve(1, { whole.begin(), whole.begin() + std::ptrdiff_t(pausedAt) });
        for (auto wait : { 0s, 1s, 8s }) {
            clocks.advance(wait);
            GuardedTicks(1);
            EXPECT_EQ(Form1->GetFrameNumber(), 1) << "after " << wait.count() << " s more";
        }
        Serve(1, whole);
        for (int tick = 0; tick < 3 && Form1->GetFrameNumber() == 1; ++tick) {
            GuardedTicks(1);
            clocks.advance(1s);
        }
        EXPECT_EQ(Form1->GetFrameNumber(), 2);
        EXPECT_EQ(ShownWhole(), clYellow);
        for (const auto& box : Boxes())
            ADD_FAILURE() << box.text;
    }
}

// Rewritten in place at the same size on the server: the frame waits the
// settling span as any frame just written, then shows the new picture whole.
TEST_P(OnARealShare, AFrameRewrittenAtTheSameSizeSettlesToTheNewPicture)
{
    ServeTouched(1, EncodeBmp24(128, 80, Filled(clWhite)), "1 hour ago");
    GuardedTicks(1);
    ASSERT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_EQ(ShownWhole(), clWhite);
    RewriteInPlace();
}

// Touched an hour ahead first (these clients give the modification time as
// the change time): that tells nothing of the server's clock, and the
// rewritten frame settles all the same.
TEST_P(OnARealShare, AFrameTouchedAheadThenRewrittenInPlaceSettlesToTheNewPicture)
{
    ServeTouched(1, EncodeBmp24(128, 80, Filled(clWhite)), "1 hour");
    TickUntilFrame(2);
    ASSERT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_EQ(ShownWhole(), clWhite);
    RewriteInPlace();
}

// Renamed into place on the server while the old frame is being read, as
// writers are told to: what was read is the old file, whole, so no box; the
// new frame settles and is shown (the fake's clock stands for the wait).
TEST_P(OnARealShare, ARenameOntoAFrameDuringItsReadGivesNoBox)
{
    Testing::FakeFileCalls clocks;
    ServeTouched(1, EncodeBmp24(128, 80, Filled(clWhite)), "1 hour ago");
    clocks.during_read = [&] {
        const auto staged = served / "001.tmp";
        const auto yellow = EncodeBmp24(128, 80, Filled(clYellow));
        std::ofstream(staged, std::ios::binary)
            .write(reinterpret_cast<const char*>(yellow.data()), std::streamsize(yellow.size()));
        std::filesystem::rename(staged, Served(1));
    };
    GuardedTicks(1);
    EXPECT_TRUE(Boxes().empty());
    for (int tick = 0; tick < 3 && Form1->GetFrameNumber() == 1; ++tick) {
        clocks.advance(1s);
        GuardedTicks(1);
    }
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_EQ(ShownWhole(), clYellow);
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryShare, OnARealShare, testing::ValuesIn(ShareKinds), ShareName);
