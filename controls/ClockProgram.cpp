// quillmere-clock: shows the status bar's clock, one second after the other, from pictures the
// program drew ahead for the whole minute on the X server.
//
// Waking a process costs in proportion to the memory it holds on some machines, and the browser
// holds a lot of it. This process is small: it wakes every second, copies one band of a
// picture already on the X server to the clock's window, and wakes the program once a minute
// for the next minute's pictures.
//
// Lines on standard input:
//   window ID           draw on this window (0: none)
//   plan MINUTE PIXMAP WIDTH HEIGHT
//                       the pixmap holds MINUTE's seconds (from the epoch), HEIGHT rows each
//   reset               forget every plan
//   draw                draw now: the window was uncovered or its plan is new
// Lines on standard output:
//   need MINUTE         the program is asked for that minute's pictures
// The process ends when its standard input closes, so it never outlives the program.

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

struct Plan
{
    int64_t minute = -1;
    uint32_t pixmap = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

struct Clock
{
    xcb_connection_t *x = nullptr;
    uint32_t window = 0;
    uint32_t gc = 0;
    Plan plans[3];
    int64_t asked = -1;
    std::string input;
};

int64_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void ask(Clock &clock, int64_t minute)
{
    if (clock.asked == minute)
        return;
    clock.asked = minute;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "need %lld\n", (long long)minute);
    // A full pipe means the program is busy; it is asked again at the next second.
    if (write(STDOUT_FILENO, line, size_t(length)) != length)
        clock.asked = -1;
}

const Plan *planFor(const Clock &clock, int64_t minute)
{
    for (const Plan &plan : clock.plans) {
        if (plan.minute == minute && plan.pixmap)
            return &plan;
    }
    return nullptr;
}

void keep(Clock &clock, const Plan &plan)
{
    Plan *slot = &clock.plans[0];
    for (Plan &candidate : clock.plans) {
        if (candidate.minute == plan.minute) {
            slot = &candidate;
            break;
        }
        if (candidate.minute < slot->minute)
            slot = &candidate;
    }
    *slot = plan;
}

void show(Clock &clock, int64_t ms)
{
    if (!clock.window || !clock.gc)
        return;
    const int64_t minute = ms / 60000;
    const int second = int(ms / 1000 % 60);
    if (const Plan *plan = planFor(clock, minute)) {
        xcb_copy_area(clock.x, plan->pixmap, clock.window, clock.gc, 0,
                      int16_t(plan->height * second), 0, 0, plan->width, plan->height);
        xcb_flush(clock.x);
    } else {
        ask(clock, minute);
    }
    // The next minute's pictures are asked for ahead, so that they are there when it begins.
    if (second >= 50 && !planFor(clock, minute + 1))
        ask(clock, minute + 1);
}

void setWindow(Clock &clock, uint32_t window)
{
    if (clock.gc)
        xcb_free_gc(clock.x, clock.gc);
    clock.gc = 0;
    clock.window = window;
    if (window) {
        // No exposure events for copies from a pixmap that is partly gone: nothing reads them.
        const uint32_t noExposures[] = {0};
        clock.gc = xcb_generate_id(clock.x);
        xcb_create_gc(clock.x, clock.gc, window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    }
}

// Returns true when the line asks for a drawing now.
bool obey(Clock &clock, const std::string &line)
{
    unsigned long window = 0;
    long long minute = 0;
    unsigned long pixmap = 0;
    unsigned width = 0, height = 0;
    if (std::sscanf(line.c_str(), "window %lu", &window) == 1) {
        setWindow(clock, uint32_t(window));
        return true;
    }
    if (std::sscanf(line.c_str(), "plan %lld %lu %u %u", &minute, &pixmap, &width, &height) == 4) {
        if (width > 0 && height > 0 && width <= 0x7fff && height * 60 <= 0x7fff)
            keep(clock, Plan{minute, uint32_t(pixmap), uint16_t(width), uint16_t(height)});
        return false;
    }
    if (line == "reset") {
        for (Plan &plan : clock.plans)
            plan = Plan{};
        clock.asked = -1;
        return false;
    }
    return line == "draw";
}

// False once the program closed its end.
bool readInput(Clock &clock, bool &drawNow)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EINTR;
        clock.input.append(buffer, size_t(got));
        size_t end;
        while ((end = clock.input.find('\n')) != std::string::npos) {
            drawNow = obey(clock, clock.input.substr(0, end)) || drawNow;
            clock.input.erase(0, end + 1);
        }
        // No line of ours is this long: whatever sends it is not the program.
        if (clock.input.size() > 4096)
            return false;
    }
}

} // namespace

int main()
{
    // Whatever else the program left open (the engine's sockets and files among them) is not
    // this process's to keep alive.
    close_range(3, ~0U, 0);
    Clock clock;
    clock.x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(clock.x))
        return 1;
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    for (;;) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0},
                             {xcb_get_file_descriptor(clock.x), POLLIN, 0}};
        // Wakes just after each change of second on the wall clock; with no window, never.
        const int wait = clock.window ? int(1000 - nowMs() % 1000) + 1 : -1;
        const int ready = poll(watched, 2, wait);
        if (ready < 0 && errno != EINTR)
            return 1;
        bool drawNow = ready == 0;
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!readInput(clock, drawNow))
                return 0;
        }
        // Errors about windows or pictures already gone come here; nothing waits for them.
        if (watched[1].revents) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(clock.x))
                std::free(event);
        }
        if (xcb_connection_has_error(clock.x))
            return 1;
        if (drawNow)
            show(clock, nowMs());
    }
}
