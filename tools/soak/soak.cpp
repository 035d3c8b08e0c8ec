// Plays the program headless for a long run: the real timer service at a short
// period, the message loop, the main form's own tick handler, and a frame
// folder rewritten underneath it. Reports memory, queue length, handler calls
// and drift; fails when playback stalls, memory grows, the queue runs away or
// a tick is lost (with --strict: when the targets are missed).
//
//   soak [--ticks N] [--period MS] [--frames N] [--strict]

#include "app/EffectFiles.h"
#include "app/Unit1.h"
#include "platform/messaging/LinuxMessageQueue.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "tests/support/HeadlessProgram.h"
#include "timer/MMTimer.h"
#include "tools/soak/FrameRewriter.h"
#include "tools/soak/MemoryStatus.h"
#include "tools/soak/TickCounter.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct Options {
    std::size_t ticks = 100000;
    unsigned period = 1;
    int frames = 100;
    bool strict = false;
};

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--ticks") && more)
            options.ticks = std::strtoul(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--period") && more)
            options.period = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "--frames") && more)
            options.frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--strict"))
            options.strict = true;
        else {
            std::fprintf(stderr, "usage: soak [--ticks N] [--period MS] [--frames N] [--strict]\n");
            std::exit(2);
        }
    }
    if (options.ticks < 1000 || options.period == 0 || options.frames < 1 || options.frames > 999) {
        std::fprintf(stderr, "soak: at least 1000 ticks, a period of 1 ms or more, 1 to 999 frames\n");
        std::exit(2);
    }
    return options;
}

// What one run saw.
struct Figures {
    MemoryStatus start;
    MemoryStatus end;
    std::size_t fired = 0;
    std::size_t handled = 0;
    std::size_t shown = 0;
    std::size_t restarts = 0;
    std::size_t rewrites = 0;
    std::size_t maxQueue = 0;
    double driftUs = 0;
    double elapsedS = 0;
    bool tickLeftPending = false;
    std::size_t boxes = 0;
    std::set<std::string> boxTexts;
};

// Ends the process when the run is still going after `limit`, so that a hang
// in a handler fails the run instead of stalling it.
std::jthread Watchdog(std::chrono::seconds limit)
{
    return std::jthread([limit](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, stop, limit, [] { return false; });
        if (!stop.stop_requested()) {
            std::fprintf(stderr, "soak: still running after %lld s, giving up\n", (long long)limit.count());
            std::_Exit(3);
        }
    });
}

class Soak {
public:
    explicit Soak(const Options& options);
    ~Soak();
    Figures Run();

private:
    void PlayUntil(std::size_t ticks, bool* warmedUp, Figures& figures);

    Options m_options;
    TickCounter m_counter;
    // Ends before the timer service it plays on is taken away.
    std::unique_ptr<Testing::HeadlessProgram> m_program;
};

Soak::Soak(const Options& options)
    : m_options(options)
    , m_counter(Messaging::LinuxMessageQueue::ForCurrentThread(), options.ticks + options.ticks / 10 + 1000)
    , m_program(std::make_unique<Testing::HeadlessProgram>("soak"))
{
    MmSystem::SetTimerService(&m_counter);
}

Soak::~Soak()
{
    m_program.reset();
    MmSystem::SetTimerService(nullptr);
}

// Runs the loop until `ticks` have fired, pressing the button again whenever
// playback has passed the last frame, so it keeps loading frames throughout.
void Soak::PlayUntil(std::size_t ticks, bool* warmedUp, Figures& figures)
{
    const std::size_t warmUp = ticks / 20;
    while (m_counter.fired() < ticks) {
        Forms::Application->Backend().process_events(10ms);
        if (Form1->GetFrameNumber() > m_options.frames) {
            m_program->screen().windows().at(0)->press("Button1");
            ++figures.restarts;
        }
        if (warmedUp && !*warmedUp && m_counter.fired() >= warmUp) {
            figures.start = MemoryStatus::Now();
            *warmedUp = true;
        }
    }
}

Figures Soak::Run()
{
    Figures figures;
    FrameRewriter rewriter(m_program->folder() / EffectFolder, m_options.frames);
    Forms::Application->CreateForm(Form1);
    Form1->Show();
    auto handler = Form1->MMTimer1->OnTimer();
    Form1->MMTimer1->SetOnTimer([&](Forms::TObject* sender) {
        ++figures.handled;
        const int before = Form1->GetFrameNumber();
        handler(sender);
        figures.shown += Form1->GetFrameNumber() != before;
    });
    Form1->MMTimer1->SetInterval(m_options.period);
    rewriter.start();
    m_program->screen().windows().at(0)->press("Button1");

    bool warmedUp = false;
    PlayUntil(m_options.ticks, &warmedUp, figures);
    // The last ticks find every file whole, so an error left over from a
    // frame caught while being written is tried again and cleared.
    rewriter.stop();
    PlayUntil(m_options.ticks + 50, nullptr, figures);
    Form1->MMTimer1->SetEnabled(false);
    Forms::Application->ProcessMessages();

    figures.end = MemoryStatus::Now();
    figures.fired = m_counter.fired();
    figures.rewrites = rewriter.rewrites();
    figures.maxQueue = m_counter.max_queue();
    figures.driftUs = m_counter.drift_us(1000);
    figures.elapsedS = std::chrono::duration<double>(m_counter.elapsed()).count();
    figures.tickLeftPending = Timer::TickPending.load();
    figures.boxes = m_program->screen().error_boxes().size();
    for (const auto& box : m_program->screen().error_boxes())
        figures.boxTexts.insert(box.text);
    return figures;
}

void Report(const Options& options, const Figures& f)
{
    const double period = options.period;
    const auto deadlines = std::size_t(f.elapsedS * 1000 / period);
    std::printf("soak: %zu ticks at %u ms, %d frames rewritten underneath (%zu rewrites)\n", options.ticks,
                options.period, options.frames, f.rewrites);
    std::printf("memory at start:  VmRSS %zu kB, VmHWM %zu kB\n", f.start.rss_kb, f.start.hwm_kb);
    std::printf("memory at end:    VmRSS %zu kB, VmHWM %zu kB (RSS %+lld kB)\n", f.end.rss_kb, f.end.hwm_kb,
                (long long)f.end.rss_kb - (long long)f.start.rss_kb);
    std::printf("message queue:    at most %zu messages\n", f.maxQueue);
    std::printf("handler calls:    %zu of %zu ticks fired (%zu collapsed); %zu frames shown, %zu restarts\n",
                f.handled, f.fired, f.fired - std::min(f.fired, f.handled), f.shown, f.restarts);
    std::printf("timing:           %.3f s, %zu deadlines passed, %zu skipped; drift %.1f us\n", f.elapsedS,
                deadlines, deadlines - std::min(deadlines, f.fired), f.driftUs);
    std::printf("error boxes:      %zu", f.boxes);
    for (const auto& text : f.boxTexts)
        std::printf(" [%s]", text.c_str());
    std::printf("\n");
}

bool Check(bool ok, const char* what)
{
    std::printf("%s %s\n", ok ? "ok:    " : "FAILED:", what);
    return ok;
}

// Checks that hold on any machine, however loaded; --strict adds the targets.
bool Verdict(const Options& options, const Figures& f)
{
    // A frame the rewriter holds open is refused by name; it is never read half-written.
    const auto caughtBeingWritten = [](const std::string& text) {
        return text.starts_with("Cannot open file ") && text.ends_with(".bmp.");
    };
    bool ok = true;
    ok &= Check(f.end.rss_kb <= f.start.rss_kb + 16 * 1024, "resident memory grew by less than 16 MiB");
    ok &= Check(f.maxQueue <= 1000, "the message queue stayed bounded (1000)");
    ok &= Check(f.handled > 0 && f.handled <= f.fired, "the handler ran, never more often than ticks fired");
    ok &= Check(f.shown >= std::size_t(options.frames), "playback went through every frame");
    ok &= Check(!f.tickLeftPending, "no tick was left pending after the timer stopped");
    ok &= Check(std::all_of(f.boxTexts.begin(), f.boxTexts.end(), caughtBeingWritten),
                "the only errors were frames caught while being written");
    if (options.strict) {
        ok &= Check(f.end.rss_kb <= f.start.rss_kb + 1024, "target: memory flat (within 1 MiB)");
        ok &= Check(f.maxQueue <= 8, "target: the queue never above a handful (8)");
        ok &= Check(f.driftUs > -1000 && f.driftUs < 1000, "target: drift under 1 ms");
    }
    return ok;
}

}

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    auto watchdog = Watchdog(std::chrono::seconds(60 + options.ticks * options.period * 20 / 1000));
    Figures figures;
    {
        Soak soak(options);
        figures = soak.Run();
    }
    Report(options, figures);
    return Verdict(options, figures) ? 0 : 1;
}
