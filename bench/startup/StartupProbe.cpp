// Starts one program on the X server in DISPLAY and watches it from outside,
// the same way for whichever program it is, so two programs can be compared:
//
//   startup_probe [--idle SECONDS] [--timeout SECONDS] COMMAND [ARGS...]
//
// Painted: the first damage (the X DAMAGE extension) to a mapped top-level
// window of the program, that is the first time its pixels reach the screen.
// Every top-level window gets its damage object as it is created, long
// before it can be mapped and drawn, so no paint slips past.
// Idle: from the paint on, neither new damage nor a clock tick of CPU time
// (utime + stime in /proc) for the given span. Once idle, the private dirty
// memory is read from /proc/PID/smaps_rollup and the program is sent
// SIGTERM, which both ends a plain run and makes valgrind write its profile.
//
// Prints "key value" lines: mapped_ms, painted_ms, idle_ms (from exec),
// private_dirty_kb, rss_kb, and exit (the wait status's signal or code);
// and once idle, a line "shown WIDTHxHEIGHT TITLE" for each top-level window
// then mapped, which tells what the program came up showing (its main
// window, or only an error box).
// The private dirty memory is also given by where it lies (from
// /proc/PID/smaps): private_dirty_heap_kb (the C library's main heap),
// private_dirty_stack_kb (the main thread's stack), private_dirty_anon_kb
// (other anonymous memory: threads' stacks, large blocks, Qt's shared
// memory stand-ins), private_dirty_program_kb (the executable's own data,
// written by relocation) and private_dirty_libraries_kb (the shared
// libraries' relocated and written data).
// Exits non-zero when the window never painted or never idled in time.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// utime + stime of the process, in clock ticks; nothing once it is gone.
std::optional<long long> cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    // The command name may hold spaces and parentheses; fields resume after
    // the last ')'. utime and stime are fields 14 and 15, the 12th and 13th
    // after it.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) {
        fields >> skip;
    }
    long long utime = 0;
    long long stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}

long long smapsField(pid_t pid, const std::string& key) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string name;
    long long value = 0;
    std::string unit;
    while (rollup >> name) {
        if (name == key + ":") {
            rollup >> value;
            return value;
        }
        std::getline(rollup, unit);
    }
    return -1;
}

// Private dirty memory in kB by where it lies; see the file comment.
std::map<std::string, long long> privateDirtyByPlace(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    char exe[4096] = {};
    const ssize_t exeLength = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
    const std::string program = exeLength > 0 ? std::string(exe, std::size_t(exeLength)) : "";
    std::map<std::string, long long> byPlace{
        {"heap", 0}, {"stack", 0}, {"anon", 0}, {"program", 0}, {"libraries", 0}};
    std::ifstream smaps(proc + "/smaps");
    std::string line;
    std::string place;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Private_Dirty:") {
            long long kb = 0;
            fields >> kb;
            if (!place.empty()) {
                byPlace[place] += kb;
            }
        } else if (first.find('-') != std::string::npos && first.back() != ':') {
            // A mapping's header: range, permissions, offset, device, inode,
            // then the path (none for anonymous memory).
            std::string skip;
            std::string path;
            fields >> skip >> skip >> skip >> skip;
            std::getline(fields >> std::ws, path);
            if (path.empty()) {
                place = "anon";
            } else if (path == "[heap]") {
                place = "heap";
            } else if (path == "[stack]") {
                place = "stack";
            } else if (path.front() == '[') {
                place.clear(); // the kernel's own: vdso, vvar
            } else if (path == program) {
                place = "program";
            } else {
                place = "libraries";
            }
        }
    }
    return byPlace;
}

struct Window {
    int width = 0;
    int height = 0;
    bool overrideRedirect = false;
    bool mapped = false;
    xcb_damage_damage_t damage = 0;
};

struct Options {
    double idleSeconds = 3.0;
    double timeoutSeconds = 120.0;
    char** command = nullptr;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    int at = 1;
    for (; at + 1 < argc && argv[at][0] == '-'; at += 2) {
        const std::string flag = argv[at];
        if (flag == "--idle") {
            options.idleSeconds = std::atof(argv[at + 1]);
        } else if (flag == "--timeout") {
            options.timeoutSeconds = std::atof(argv[at + 1]);
        } else {
            return std::nullopt;
        }
    }
    if (at >= argc) {
        return std::nullopt;
    }
    options.command = argv + at;
    return options;
}

class Probe {
public:
    Probe(xcb_connection_t* connection, xcb_window_t root, std::uint8_t damageEvent)
        : connection_(connection), root_(root), damageEvent_(damageEvent) {}

    // Runs the command to its idle point and reports; returns the exit code.
    int run(const Options& options) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // The selection must be in force before the program can create a
        // window, or its creation would go unseen.
        sync();
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            execvp(options.command[0], options.command);
            std::perror(options.command[0]);
            _exit(127);
        }
        if (pid_ < 0) {
            std::perror("fork");
            return 1;
        }
        const bool idle = watch(options);
        if (idle) {
            reportShownWindows();
            std::printf("private_dirty_kb %lld\n", smapsField(pid_, "Private_Dirty"));
            for (const auto& [place, kb] : privateDirtyByPlace(pid_)) {
                std::printf("private_dirty_%s_kb %lld\n", place.c_str(), kb);
            }
            std::printf("rss_kb %lld\n", smapsField(pid_, "Rss"));
        }
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        std::printf("exit %s %d\n", WIFSIGNALED(status) ? "signal" : "code",
                    WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        return idle ? 0 : 2;
    }

private:
    // A round trip: every request sent before it has been carried out.
    void sync() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    bool watch(const Options& options) {
        const int fd = xcb_get_file_descriptor(connection_);
        std::optional<long long> ticks = cpuTicks(pid_);
        auto lastActivity = Clock::now();
        bool painted = false;
        while (millisSince(start_) < options.timeoutSeconds * 1000.0) {
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if (handle(event)) {
                    lastActivity = Clock::now();
                    if (!painted) {
                        painted = true;
                        std::printf("painted_ms %.1f\n", millisSince(start_));
                        std::fflush(stdout);
                    }
                }
                free(event);
            }
            if (xcb_connection_has_error(connection_)) {
                std::fprintf(stderr, "lost the X server\n");
                return false;
            }
            const std::optional<long long> now = cpuTicks(pid_);
            if (!now) {
                std::fprintf(stderr, "the program ended before it idled\n");
                return false;
            }
            if (now != ticks) {
                ticks = now;
                lastActivity = Clock::now();
            }
            if (painted && millisSince(lastActivity) >= options.idleSeconds * 1000.0) {
                std::printf("idle_ms %.1f\n", millisSince(start_));
                return true;
            }
        }
        std::fprintf(stderr, painted ? "never idle\n" : "never painted\n");
        return false;
    }

    void reportShownWindows() {
        for (const auto& [id, window] : windows_) {
            if (window.mapped && !window.overrideRedirect) {
                std::printf("shown %dx%d %s\n", window.width, window.height, title(id).c_str());
            }
        }
    }

    // The window's title as the toolkit set it (_NET_WM_NAME, in UTF-8), or
    // its plain WM_NAME.
    std::string title(xcb_window_t window) {
        const std::string name = textProperty(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        return name.empty() ? textProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : name;
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }

    std::string textProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024),
            nullptr);
        std::string text;
        if (reply != nullptr) {
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            free(reply);
        }
        return text;
    }

    // True when the event is a paint of a mapped top-level window.
    bool handle(xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->parent != root_) {
                return false;
            }
            Window& window = windows_[created->window];
            window.width = created->width;
            window.height = created->height;
            window.overrideRedirect = created->override_redirect != 0;
            window.damage = xcb_generate_id(connection_);
            xcb_damage_create(connection_, window.damage, created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(connection_);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (auto at = windows_.find(configured->window); at != windows_.end()) {
                at->second.width = configured->width;
                at->second.height = configured->height;
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (auto at = windows_.find(mapped->window); at != windows_.end()) {
                at->second.mapped = true;
                if (!reportedMap_ && !at->second.overrideRedirect) {
                    reportedMap_ = true;
                    std::printf("mapped_ms %.1f\n", millisSince(start_));
                    std::printf("window %dx%d\n", at->second.width, at->second.height);
                    std::fflush(stdout);
                }
            }
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto* unmapped = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
            if (auto at = windows_.find(unmapped->window); at != windows_.end()) {
                at->second.mapped = false;
            }
        } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY) {
            const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            // Re-arm, so the next drawing reports again.
            xcb_damage_subtract(connection_, damaged->damage, XCB_NONE, XCB_NONE);
            xcb_flush(connection_);
            const auto at = windows_.find(damaged->drawable);
            return at != windows_.end() && at->second.mapped && !at->second.overrideRedirect;
        }
        return false;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t damageEvent_;
    Clock::time_point start_;
    pid_t pid_ = -1;
    std::map<xcb_window_t, Window> windows_;
    bool reportedMap_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--idle SECONDS] [--timeout SECONDS] COMMAND [ARGS...]\n",
                     argv[0]);
        return 64;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(
        connection,
        xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    Probe probe(connection, screens.data->root, damage->first_event);
    const int status = probe.run(*options);
    xcb_disconnect(connection);
    return status;
}
