// Times programs from their start to the first paint of their window, and
// from a key press to the repaint that follows, on the X display of DISPLAY,
// and reads their peak resident memory after both, and again once a second
// key (a miss: 9 after 6, against examples/pikarin.dat) has had a second to
// play its sound.
//   paint_timer <runs> <program> <program> ...
// The programs run alternately, in the working folder, one at a time, their
// order reversed every other round; one round first warms the caches and is
// not counted. Paints are seen through the DAMAGE extension and keys sent
// through XTEST, so no other client stands between the program and the clock.
// Prints one line per counted run: program number, milliseconds to the first
// paint, milliseconds from key to repaint, peak resident memory in kB, and
// peak resident memory after the miss in kB.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PaintTimeout = std::chrono::seconds(20);
constexpr xcb_keysym_t KeySix = 0x36;
constexpr xcb_keysym_t KeyNine = 0x39;
constexpr auto SoundTime = std::chrono::seconds(1);

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) Fail("cannot open the display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) Fail("no DAMAGE extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        Reply<xcb_damage_query_version_reply_t>(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        sixKeycode_ = KeycodeOf(KeySix);
        nineKeycode_ = KeycodeOf(KeyNine);
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }

    // Watches every new top-level window for drawing until the first paint.
    std::optional<xcb_window_t> WaitFirstPaint(Clock::time_point deadline) {
        std::vector<xcb_damage_damage_t> damages;
        std::optional<xcb_window_t> painted;
        while (!painted) {
            Reply<xcb_generic_event_t> event = WaitEvent(deadline);
            if (!event) break;
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                const xcb_damage_damage_t damage = xcb_generate_id(connection_);
                xcb_damage_create(connection_, damage, created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection_);
                damages.push_back(damage);
            } else if (type == damageEvent_) {
                painted = reinterpret_cast<xcb_damage_notify_event_t*>(event.get())->drawable;
            }
        }
        for (xcb_damage_damage_t damage : damages) xcb_damage_destroy(connection_, damage);
        xcb_flush(connection_);
        return painted;
    }

    // Presses and releases the 6 key in window; returns the time to its next paint.
    std::optional<double> TimeKeyToRepaint(xcb_window_t window) {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        Settle(std::chrono::milliseconds(300));
        const xcb_damage_damage_t damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        Settle(std::chrono::milliseconds(50));
        // A non-empty damage reports once; clear what the settling left so the key's paint reports.
        xcb_damage_subtract(connection_, damage, XCB_NONE, XCB_NONE);
        const Clock::time_point start = Clock::now();
        PressKey(sixKeycode_);
        std::optional<double> elapsed;
        while (Reply<xcb_generic_event_t> event = WaitEvent(start + PaintTimeout)) {
            if ((event->response_type & 0x7f) == damageEvent_) {
                elapsed = Milliseconds(Clock::now() - start);
                break;
            }
        }
        xcb_damage_destroy(connection_, damage);
        xcb_flush(connection_);
        return elapsed;
    }

    // Types 9 into window, which still has the focus, and lets its sound play.
    void TypeMiss() {
        PressKey(nineKeycode_);
        Settle(SoundTime);
    }

    // Lets pending drawing finish and drops its events.
    void Settle(Clock::duration quiet) {
        xcb_flush(connection_);
        const Clock::time_point until = Clock::now() + quiet;
        while (WaitEvent(until)) {
        }
    }

    static double Milliseconds(Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "paint_timer: %s\n", what);
        std::exit(2);
    }

private:
    void PressKey(xcb_keycode_t keycode) {
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        xcb_flush(connection_);
    }

    Reply<xcb_generic_event_t> WaitEvent(Clock::time_point deadline) {
        for (;;) {
            if (Clock::now() >= deadline) return nullptr;
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
                return Reply<xcb_generic_event_t>(event);
            if (xcb_connection_has_error(connection_)) Fail("the display went away");
            usleep(200);
        }
    }

    xcb_keycode_t KeycodeOf(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count),
            nullptr));
        if (!mapping) Fail("no keyboard mapping");
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perKeycode = mapping->keysyms_per_keycode;
        for (int i = 0; i < count * perKeycode; ++i) {
            if (keysyms[i] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + i / perKeycode);
        }
        Fail("no key for 6");
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    uint8_t damageEvent_;
    xcb_keycode_t sixKeycode_;
    xcb_keycode_t nineKeycode_;
};

struct Timing {
    double firstPaint;
    double keyToRepaint;
    long peakKilobytes;
    long peakAfterMissKilobytes;
};

// VmHWM of a running process, in kB; -1 when it cannot be read.
long PeakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            long kilobytes = -1;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

Timing RunOnce(Display& display, const char* program) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) Display::Fail("cannot fork");
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::optional<xcb_window_t> window = display.WaitFirstPaint(start + PaintTimeout);
    Timing timing{-1, -1, -1, -1};
    if (window) {
        timing.firstPaint = Display::Milliseconds(Clock::now() - start);
        display.Settle(std::chrono::milliseconds(200));
        timing.keyToRepaint = display.TimeKeyToRepaint(*window).value_or(-1);
        timing.peakKilobytes = PeakResidentKilobytes(child);
        display.TypeMiss();
        timing.peakAfterMissKilobytes = PeakResidentKilobytes(child);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    display.Settle(std::chrono::milliseconds(100));
    if (!window) Display::Fail("a program never painted its window");
    return timing;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fputs("usage: paint_timer <runs> <program> <program> ...\n", stderr);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> programs(argv + 2, argv + argc);
    Display display;
    for (const std::string& program : programs) RunOnce(display, program.c_str());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t p = run % 2 ? programs.size() - 1 - i : i;
            const Timing t = RunOnce(display, programs[p].c_str());
            std::printf("%zu %.2f %.2f %ld %ld\n", p, t.firstPaint, t.keyToRepaint, t.peakKilobytes,
                        t.peakAfterMissKilobytes);
            std::fflush(stdout);
        }
    }
    return 0;
}
