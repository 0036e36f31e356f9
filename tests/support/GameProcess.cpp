#include "support/GameProcess.h"
#include "support/SanitizerPreload.h"
#include "support/Utf8.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace orvane::test {

namespace {

// How often the polling loops look again.
constexpr auto kPollInterval = 10ms;
// From SIGTERM to SIGKILL (see stopGrace()): only a game that hangs waits
// that long. A sanitized game on a busy machine may take seconds to write
// its leak report at the end; killed, it would not tell it.
constexpr auto kStopGrace = 30s;
// From the game's end to the end of its output: the readers still drain the
// pipes, late on a busy machine.
constexpr std::chrono::seconds kOutputDrain = testsupport::kHangLimit;
// xdotool is a program of the system, slow to start on a busy machine; the
// input lock waits for games starting beside this one. Both limits only
// stop a hung test.
constexpr auto kXdotoolTimeout = testsupport::kHangLimit;
constexpr auto kInputLockTimeout = testsupport::kHangLimit;
// How long after its window shows a game may still take the keyboard focus.
constexpr auto kFocusSettle = 500ms;

std::string lowercase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::vector<std::string> splitLines(const std::string& text, bool withTail)
{
    std::vector<std::string> result;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            break;
        result.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    if (withTail && begin < text.size())
        result.push_back(text.substr(begin));
    return result;
}

// Copies the runtime directory's folders and text files, links the rest.
void populate(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return;
    const fs::path source = fs::canonical(from);
    for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::follow_directory_symlink);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path target = to / fs::relative(it->path(), source);
        if (it->is_directory()) {
            fs::create_directories(target);
        } else if (lowercase(it->path().extension().string()) == ".txt") {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
        } else {
            fs::create_symlink(it->path(), target);
        }
    }
}

fs::path makeTempDir()
{
    fs::path base = fs::temp_directory_path();
    std::string pattern = (base / "orvane-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("can't make a temporary directory in " + base.string() + ": " +
                                 std::strerror(errno));
    return pattern;
}

// Lines of a sanitizer's report; any of them on the game's error stream fails the test.
// ThreadSanitizer writes nothing at all while it has nothing to report
// (suppressions are not listed): any line naming it counts, its closing
// "reported N warnings", a library unloaded under a suppression, a fatal
// error of its own.
bool isSanitizerReport(const std::string& line)
{
    return line.find("ERROR: AddressSanitizer") != std::string::npos ||
           line.find("ERROR: LeakSanitizer") != std::string::npos ||
           line.find("ThreadSanitizer") != std::string::npos ||
           line.find("runtime error:") != std::string::npos;
}

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_E2E_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_E2E_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ORVANE_E2E_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_E2E_TSAN 1
#endif
#endif

// A game under ThreadSanitizer runs several times slower, its shut-down too;
// killed, it would not tell how it ended.
std::chrono::seconds stopGrace()
{
#ifdef ORVANE_E2E_TSAN
    return kStopGrace * 4;
#else
    return kStopGrace;
#endif
}

} // namespace

std::ostream& operator<<(std::ostream& os, const WindowSize& s)
{
    return os << s.width << "x" << s.height;
}

std::ostream& operator<<(std::ostream& os, Stream s)
{
    return os << (s == Stream::Out ? "stdout" : "stderr");
}

// One output stream of the game, read by its own thread.
struct GameProcess::Pipe
{
    int fd = -1;
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::string text;
    bool ended = false;
    std::atomic<bool> quit{false};

    explicit Pipe(int readEnd)
        : fd(readEnd)
    {
        reader = std::thread([this] { run(); });
    }

    ~Pipe() { finish(); }

    // Stops reading; what was read stays.
    void finish()
    {
        quit = true;
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    void run()
    {
        char buffer[4096];
        while (!quit) {
            pollfd p{fd, POLLIN, 0};
            const int ready = poll(&p, 1, 50);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                continue;
            const ssize_t n = ready > 0 ? read(fd, buffer, sizeof buffer) : -1;
            if (n < 0 && errno == EINTR)
                continue;
            std::lock_guard<std::mutex> lock(mutex);
            if (n <= 0) {
                ended = true;
                changed.notify_all();
                return;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            changed.notify_all();
        }
    }

    std::string snapshot() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }

    bool hasEnded() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ended;
    }
};

// The connection to the X server and the game's window on it.
struct GameProcess::X
{
    Display* display = nullptr;
    Window window = 0;
    Atom netWmPid = None;
    Atom netWmName = None;
    Atom utf8 = None;
    Atom wmProtocols = None;
    Atom wmDeleteWindow = None;

    X()
    {
        display = openXDisplay();
        if (!display)
            return;
        netWmPid = XInternAtom(display, "_NET_WM_PID", False);
        netWmName = XInternAtom(display, "_NET_WM_NAME", False);
        utf8 = XInternAtom(display, "UTF8_STRING", False);
        wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
        wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    }

    ~X()
    {
        if (display)
            XCloseDisplay(display);
    }

    std::optional<unsigned long> pidOf(Window w) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> result;
        if (XGetWindowProperty(display, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            type == XA_CARDINAL && format == 32 && count == 1 && data)
            result = *reinterpret_cast<unsigned long*>(data);
        if (data)
            XFree(data);
        return result;
    }

    std::optional<std::string> nameOf(Window w) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::optional<std::string> result;
        if (XGetWindowProperty(display, w, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                               &data) == Success &&
            type == utf8 && format == 8 && data)
            result = std::string(reinterpret_cast<char*>(data), count);
        if (data)
            XFree(data);
        if (result)
            return result;
        char* name = nullptr;
        if (XFetchName(display, w, &name) && name) {
            result = std::string(name);
            XFree(name);
        }
        return result;
    }

    bool viewable(Window w) const
    {
        XWindowAttributes attrs;
        const unsigned long errors = xErrorCount();
        return XGetWindowAttributes(display, w, &attrs) && xErrorCount() == errors && attrs.map_state == IsViewable;
    }

    // An empty caption matches any.
    bool matches(Window w, pid_t pid, const std::string& caption) const
    {
        const unsigned long errors = xErrorCount();
        const auto p = pidOf(w);
        if (!p || *p != static_cast<unsigned long>(pid) || xErrorCount() != errors)
            return false;
        if (!caption.empty()) {
            const auto name = nameOf(w);
            if (!name || *name != caption)
                return false;
        }
        return viewable(w);
    }

    // Depth first through the whole tree: top-level windows are the root's
    // children without a window manager, its frames' children with one.
    Window find(Window parent, pid_t pid, const std::string& caption) const
    {
        Window root = 0;
        Window parentOut = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        const unsigned long errors = xErrorCount();
        const Status ok = XQueryTree(display, parent, &root, &parentOut, &children, &count);
        std::vector<Window> list;
        if (ok && children)
            list.assign(children, children + count);
        if (children)
            XFree(children);
        if (!ok || xErrorCount() != errors)
            return 0;
        // Topmost first.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (matches(*it, pid, caption))
                return *it;
            if (Window w = find(*it, pid, caption))
                return w;
        }
        return 0;
    }
};

// The display-wide input lock. Input needs the keyboard focus and the
// pointer to itself, and a game opening its window takes the focus on its
// own (SDL does without a window manager). So input holds the lock
// exclusively, and a game from its start until its window has taken the
// focus holds it shared: starts go on side by side, input waits for them and
// they wait for input. A second lock, the turnstile, keeps a stream of starts
// from starving a test waiting to type. File locks, so they hold across test
// programs and go with a program that dies.
class GameProcess::InputLock
{
public:
    enum class Mode { Shared, Exclusive };

    static std::unique_ptr<InputLock> acquire(Mode mode, Timeout timeout)
    {
        const auto deadline = Clock::now() + timeout;
        const int turnstile = openLock("turnstile");
        if (turnstile < 0)
            return nullptr;
        const int main = openLock("lock");
        if (main < 0) {
            close(turnstile);
            return nullptr;
        }
        const bool ok = take(turnstile, LOCK_EX, deadline) &&
                        take(main, mode == Mode::Exclusive ? LOCK_EX : LOCK_SH, deadline);
        close(turnstile); // lets the turnstile go
        if (!ok) {
            std::cerr << "the display's input lock stayed taken for "
                      << std::chrono::duration_cast<std::chrono::seconds>(timeout).count() << " s" << std::endl;
            close(main);
            return nullptr;
        }
        return std::unique_ptr<InputLock>(new InputLock(main));
    }

    ~InputLock() { close(m_fd); }

    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;

private:
    explicit InputLock(int fd)
        : m_fd(fd)
    {
    }

    static int openLock(const std::string& what)
    {
        std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        for (char& c : display)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        const fs::path path = fs::temp_directory_path() / ("orvane-e2e-input" + display + "." + what);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            std::cerr << "can't open the input lock " << path << ": " << std::strerror(errno) << std::endl;
            return -1;
        }
        // Others running the tests on this display must be able to take it too.
        fchmod(fd, 0666);
        return fd;
    }

    static bool take(int fd, int operation, Clock::time_point deadline)
    {
        while (flock(fd, operation | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    int m_fd;
};

// Each test program runs its games on an X server of its own, started with
// the first game and ended with the program. On a server shared with other
// test programs, a program holding the pointer (a GL test playing a level
// grabs it, as the game does) takes the clicks and the mouse motion meant
// for another's game, and a window opening elsewhere takes the keyboard
// focus: on a busy machine that lost clicks and turned heroes. Games of one
// program (the multiplayer tests) share its server and its input lock.
class PrivateDisplay
{
public:
    static void use()
    {
        static PrivateDisplay server;
        if (!server.m_name.empty())
            setenv("DISPLAY", server.m_name.c_str(), 1);
    }

    ~PrivateDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

private:
    PrivateDisplay()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            std::cerr << "can't start Xvfb: pipe: " << std::strerror(errno) << std::endl;
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The server goes with the test program, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int fd = dup(fds[1]);  // without close-on-exec: the server writes its number there
            const int quiet = open("/dev/null", O_RDWR);
            if (quiet >= 0) {
                dup2(quiet, STDIN_FILENO);
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            const std::string fdText = std::to_string(fd);
            execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            std::cerr << "can't start Xvfb: fork: " << std::strerror(errno) << std::endl;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        const auto deadline = Clock::now() + 60s;
        while (Clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            std::cerr << "Xvfb did not start: the games use DISPLAY as it is" << std::endl;
            return;
        }
        m_name = ":" + number;
    }

    pid_t m_pid = -1;
    std::string m_name;
};

GameProcess::GameProcess()
    : m_workDir(makeTempDir())
{
    PrivateDisplay::use();
    try {
        populate(runtimeDir(), m_workDir);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "can't fill " << m_workDir << " from " << runtimeDir() << ": " << e.what();
    }
}

GameProcess::~GameProcess()
{
    bool failed = ::testing::Test::HasFailure();
    // What the game showed when the test failed.
    if (failed && running() && windowId(500ms))
        saveScreenshot("failure.png");
    // A key or button a failed test left held would stay down on the X
    // server that other tests share.
    for (const std::string& held : m_heldKeys) {
        if (held.rfind("button ", 0) == 0)
            xdotool({"mouseup", held.substr(7)});
        else
            xdotool({"keyup", held});
    }
    m_heldKeys.clear();
    m_input.reset();
    m_settlerQuit = true;
    if (m_settler.joinable())
        m_settler.join();
    stop();
    for (Pipe* p : {m_out.get(), m_err.get()})
        if (p)
            p->finish();
    m_x.reset();

    checkSanitizerReports();
    checkUtf8Lines();
    failed = failed || ::testing::Test::HasFailure();
    if (failed) {
        reportFailure();
    } else {
        std::error_code ec;
        fs::remove_all(m_workDir, ec);
    }
}

fs::path GameProcess::runtimeDir()
{
    return ORVANE_RUNTIME_DIR;
}

fs::path GameProcess::binary()
{
    return ORVANE_BINARY;
}

void GameProcess::setSettings(const std::string& text)
{
    writeFile("settings.txt", text);
}

void GameProcess::removeSettings()
{
    removeFile("settings.txt");
}

void GameProcess::writeFile(const fs::path& relative, const std::string& text)
{
    const fs::path path = m_workDir / relative;
    fs::create_directories(path.parent_path());
    // A link would send the writing into the shared runtime directory.
    std::error_code ec;
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        ADD_FAILURE() << "can't write " << path;
}

void GameProcess::removeFile(const fs::path& relative)
{
    std::error_code ec;
    fs::remove(m_workDir / relative, ec);
    if (ec)
        ADD_FAILURE() << "can't remove " << (m_workDir / relative) << ": " << ec.message();
}

bool GameProcess::fileExists(const fs::path& relative) const
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(m_workDir / relative, ec));
}

std::string GameProcess::readFile(const fs::path& relative) const
{
    std::ifstream in(m_workDir / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void GameProcess::setEnv(const std::string& name, const std::string& value)
{
    m_env.emplace_back(name, value);
}

void GameProcess::unsetEnv(const std::string& name)
{
    m_unset.push_back(name);
}

bool GameProcess::start(const std::vector<std::string>& args)
{
    if (m_pid > 0) {
        ADD_FAILURE() << "the game was started already";
        return false;
    }

    // Everything the child needs is made before fork(): between fork() and
    // exec() only async-signal-safe calls are allowed.
    const std::string path = binary().string();
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Sound on OpenAL's null device; what the test set comes last and wins.
    std::vector<std::pair<std::string, std::string>> overrides{{"ALSOFT_DRIVERS", "null"}};
    if (const auto preload = sanitizerPreload())
        overrides.emplace_back("LD_PRELOAD", *preload);
    overrides.erase(std::remove_if(overrides.begin(), overrides.end(),
                                   [this](const auto& o) {
                                       return std::any_of(m_env.begin(), m_env.end(),
                                                          [&o](const auto& e) { return e.first == o.first; });
                                   }),
                    overrides.end());
    overrides.insert(overrides.end(), m_env.begin(), m_env.end());
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                          [&name](const auto& o) { return o.first == name; }) ||
                              std::find(m_unset.begin(), m_unset.end(), name) != m_unset.end();
        if (!replaced)
            envStrings.push_back(entry);
    }
    for (const auto& [name, value] : overrides)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Held until the game's window has taken the focus (settleWindow()).
    auto startLock = InputLock::acquire(InputLock::Mode::Shared, kInputLockTimeout);
    if (!startLock) {
        ADD_FAILURE() << "can't start the game: no turn at the display's input lock";
        return false;
    }

    const std::string dir = m_workDir.string();
    int out[2];
    int err[2];
    int execStatus[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(execStatus, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return false;
    }
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // The game goes when the test program goes, even killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        if (devNull >= 0)
            dup2(devNull, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        int error = 0;
        if (chdir(dir.c_str()) != 0) {
            error = errno;
        } else {
            execve(argv[0], argv.data(), envp.data());
            error = errno;
        }
        // Tells start() why; the pipe closed by exec() means success.
        ssize_t ignored = write(execStatus[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }

    close(out[1]);
    close(err[1]);
    close(execStatus[1]);
    if (devNull >= 0)
        close(devNull);
    m_pid = pid;
    m_out = std::make_unique<Pipe>(out[0]);
    m_err = std::make_unique<Pipe>(err[0]);

    int error = 0;
    ssize_t n;
    do {
        n = read(execStatus[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    close(execStatus[0]);
    if (n == static_cast<ssize_t>(sizeof error)) {
        ADD_FAILURE() << "can't run " << path << " in " << dir << ": " << std::strerror(error);
        reap(true);
        return false;
    }
    m_settler = std::thread([this, lock = std::move(startLock)]() mutable {
        settleWindow();
        lock.reset();
    });
    return true;
}

// On its own thread from start(): returns once the game's first window has
// taken the keyboard focus, or the game has ended, or it is taking too long.
void GameProcess::settleWindow()
{
    X x;
    if (!x.display)
        return;
    const auto deadline = Clock::now() + kDefaultTimeout;
    Window window = 0;
    Clock::time_point shown;
    while (!m_settlerQuit && !m_err->hasEnded() && Clock::now() < deadline) {
        if (!window) {
            window = x.find(DefaultRootWindow(x.display), m_pid, "");
            shown = Clock::now();
        }
        if (window) {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(x.display, &focus, &revert);
            // Another game starting at the same time may have taken it from
            // this one already; SDL asks for it right after the window shows.
            if (focus == window || Clock::now() - shown > kFocusSettle)
                return;
        }
        std::this_thread::sleep_for(5ms);
    }
}

bool GameProcess::reap(bool block)
{
    if (m_pid <= 0 || m_status)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    if (r < 0) {
        m_status = -1000;
        return true;
    }
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
}

bool GameProcess::running()
{
    return m_pid > 0 && !reap(false);
}

bool GameProcess::waitForOutputEnd(Timeout timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (Pipe* p : {m_out.get(), m_err.get()}) {
        if (!p)
            continue;
        std::unique_lock<std::mutex> lock(p->mutex);
        if (!p->changed.wait_until(lock, deadline, [p] { return p->ended; }))
            return false;
    }
    return true;
}

std::optional<int> GameProcess::waitForExit(Timeout timeout)
{
    if (m_pid <= 0)
        return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    while (!reap(false)) {
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
    // The pipes close with the process; what it wrote last is still on its way.
    if (!waitForOutputEnd(kOutputDrain))
        std::cerr << "the game's output did not end within " << kOutputDrain.count() << " s of its exit" << std::endl;
    return m_status;
}

void GameProcess::stop()
{
    if (!running())
        return;
    kill(m_pid, SIGTERM);
    if (waitForExit(stopGrace()))
        return;
    std::cerr << "the game (pid " << m_pid << ") ignored SIGTERM for " << stopGrace().count() << " s; killing it"
              << std::endl;
    kill(m_pid, SIGKILL);
    reap(true);
    waitForOutputEnd(kOutputDrain);
}

std::string GameProcess::output(Stream stream) const
{
    const Pipe* p = stream == Stream::Out ? m_out.get() : m_err.get();
    return p ? p->snapshot() : std::string();
}

std::vector<std::string> GameProcess::lines(Stream stream) const
{
    const Pipe* p = stream == Stream::Out ? m_out.get() : m_err.get();
    return p ? splitLines(p->snapshot(), true) : std::vector<std::string>();
}

int GameProcess::countLines(Stream stream, const std::string& text) const
{
    const auto all = lines(stream);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&text](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

bool GameProcess::waitForLineIf(Stream stream, const std::function<bool(const std::string&)>& match, Timeout timeout)
{
    Pipe* p = stream == Stream::Out ? m_out.get() : m_err.get();
    if (!p)
        return false;
    const auto deadline = Clock::now() + timeout;
    std::unique_lock<std::mutex> lock(p->mutex);
    std::size_t checked = 0; // bytes of whole lines looked at already
    for (;;) {
        std::size_t end;
        while ((end = p->text.find('\n', checked)) != std::string::npos) {
            if (match(p->text.substr(checked, end - checked)))
                return true;
            checked = end + 1;
        }
        if (p->ended)
            return checked < p->text.size() && match(p->text.substr(checked));
        if (Clock::now() >= deadline)
            return false;
        p->changed.wait_until(lock, deadline);
    }
}

bool GameProcess::waitForLine(Stream stream, const std::string& text, Timeout timeout)
{
    return waitForLineIf(
        stream, [&text](const std::string& line) { return line.find(text) != std::string::npos; }, timeout);
}

bool GameProcess::waitForLine(Stream stream, const std::regex& pattern, Timeout timeout)
{
    return waitForLineIf(
        stream, [&pattern](const std::string& line) { return std::regex_search(line, pattern); }, timeout);
}

unsigned long GameProcess::windowId(Timeout timeout, const std::string& caption)
{
    if (m_pid <= 0)
        return 0;
    if (!m_x || !m_x->display)
        m_x = std::make_unique<X>();
    if (!m_x->display) {
        std::cerr << "can't open the X display \"" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")
                  << "\"" << std::endl;
        return 0;
    }
    // The game may have made a new window since (a new video mode).
    if (m_x->window && m_x->matches(m_x->window, m_pid, caption))
        return m_x->window;
    m_x->window = 0;

    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const Window w = m_x->find(DefaultRootWindow(m_x->display), m_pid, caption);
        if (w) {
            // With a backing store the window keeps its pixels when other
            // windows (other tests' games) cover it, so screenshots stay true.
            XSetWindowAttributes attrs;
            attrs.backing_store = Always;
            XChangeWindowAttributes(m_x->display, w, CWBackingStore, &attrs);
            XSync(m_x->display, False);
            m_x->window = w;
            return w;
        }
        if (!running() || Clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::optional<WindowSize> GameProcess::windowSize(Timeout timeout)
{
    const Window w = windowId(timeout);
    if (!w)
        return std::nullopt;
    XWindowAttributes attrs;
    const unsigned long errors = xErrorCount();
    if (!XGetWindowAttributes(m_x->display, w, &attrs) || xErrorCount() != errors)
        return std::nullopt;
    return WindowSize{attrs.width, attrs.height};
}

std::optional<std::string> GameProcess::windowName(Timeout timeout)
{
    // Found by its caption already, but read again: it is the test's subject.
    const Window w = windowId(timeout);
    if (!w)
        return std::nullopt;
    return m_x->nameOf(w);
}

bool GameProcess::requestClose(Timeout timeout)
{
    const Window w = windowId(timeout);
    if (!w) {
        std::cerr << "requestClose: the game has no window" << std::endl;
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = m_x->wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_x->wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    const unsigned long errors = xErrorCount();
    const Status sent = XSendEvent(m_x->display, w, False, NoEventMask, &event);
    XSync(m_x->display, False);
    return sent != 0 && xErrorCount() == errors;
}

bool GameProcess::prepareInput()
{
    const Window w = windowId();
    if (!w) {
        std::cerr << "input: the game has no window" << std::endl;
        return false;
    }
    if (!m_input) {
        m_input = InputLock::acquire(InputLock::Mode::Exclusive, kInputLockTimeout);
        if (!m_input)
            return false;
    }
    // Another test may have had the focus in the meantime; without a window
    // manager nobody else moves it.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_x->display, &focus, &revert);
    const unsigned long errors = xErrorCount();
    XRaiseWindow(m_x->display, w);
    if (focus != w)
        XSetInputFocus(m_x->display, w, RevertToPointerRoot, CurrentTime);
    XSync(m_x->display, False);
    if (xErrorCount() != errors) {
        std::cerr << "input: can't raise and focus window " << w << std::endl;
        return false;
    }
    return true;
}

void GameProcess::releaseInputIfIdle()
{
    if (m_heldKeys.empty())
        m_input.reset();
}

bool GameProcess::xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> strings{"xdotool"};
    strings.insert(strings.end(), args.begin(), args.end());
    // xdotool may exit while the server still holds its requests; another
    // test could then take the input lock and move the shared pointer before
    // they are acted on. A closing query waits for the answer, so everything
    // before it has been carried out. ("type" takes the rest of its line as
    // text.)
    if (args.empty() || args.front() != "type")
        strings.push_back("getmouselocation");
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        std::cerr << "fork: " << std::strerror(errno) << std::endl;
        return false;
    }
    if (pid == 0) {
        const int nul = open("/dev/null", O_WRONLY);
        if (nul >= 0)
            dup2(nul, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = Clock::now() + kXdotoolTimeout;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (r < 0 && errno != EINTR) {
            std::cerr << "waitpid(xdotool): " << std::strerror(errno) << std::endl;
            return false;
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            std::cerr << "xdotool did not finish in time:";
            for (const std::string& a : args)
                std::cerr << ' ' << a;
            std::cerr << std::endl;
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "xdotool failed (" << (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status))
                  << "):";
        for (const std::string& a : args)
            std::cerr << ' ' << a;
        std::cerr << std::endl;
        return false;
    }
    return true;
}

bool GameProcess::key(const std::string& name)
{
    const bool ok = prepareInput() && xdotool({"key", name});
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::keyDown(const std::string& name)
{
    const bool ok = prepareInput() && xdotool({"keydown", name});
    if (ok)
        m_heldKeys.insert(name);
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::keyUp(const std::string& name)
{
    const bool ok = prepareInput() && xdotool({"keyup", name});
    m_heldKeys.erase(name);
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::type(const std::string& text)
{
    const bool ok = prepareInput() && xdotool({"type", "--delay", "12", "--", text});
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::keys(const std::vector<std::string>& names, int delayMs)
{
    std::vector<std::string> args{"key", "--delay", std::to_string(delayMs)};
    args.insert(args.end(), names.begin(), names.end());
    const bool ok = prepareInput() && xdotool(args);
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::keysAt(std::vector<TimedKey> keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) { return a.ms < b.ms; });
    std::vector<std::string> args;
    int ms = 0;
    for (const TimedKey& k : keys) {
        if (k.ms > ms) {
            char attente[32];
            std::snprintf(attente, sizeof attente, "%.3f", (k.ms - ms) / 1000.0);
            args.insert(args.end(), {"sleep", attente});
            ms = k.ms;
        }
        args.insert(args.end(), {k.down ? "keydown" : "keyup", "--delay", "0", k.name});
    }
    const bool ok = prepareInput() && xdotool(args);
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::typeChatLineAsAPerson(const std::string& text)
{
    std::vector<std::string> noms;
    for (char c : text) {
        static const std::pair<char, const char*> ponctuation[] = {
            {' ', "space"}, {',', "comma"}, {'.', "period"}, {'!', "exclam"}, {'?', "question"}};
        std::string nom;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            nom = std::string(1, c);
        for (const auto& [p, n] : ponctuation)
            if (c == p)
                nom = n;
        if (nom.empty()) {
            std::cerr << "typeChatLineAsAPerson: no key for '" << c << "'" << std::endl;
            return false;
        }
        noms.push_back(nom);
    }
    constexpr int kReturnHeld = 70, kFirstLetter = 40, kBetween = 100, kLetterHeld = 130;
    std::vector<TimedKey> keys{{0, true, "Return"}, {kReturnHeld, false, "Return"}};
    int ms = kFirstLetter;
    for (std::size_t i = 0; i < noms.size(); ++i) {
        const bool deuxFois = i + 1 < noms.size() && noms[i + 1] == noms[i];
        keys.push_back({ms, true, noms[i]});
        keys.push_back({ms + (deuxFois ? kBetween - 30 : kLetterHeld), false, noms[i]});
        ms += kBetween;
    }
    ms = std::max(ms, kReturnHeld + 30);
    keys.push_back({ms, true, "Return"});
    keys.push_back({ms + kReturnHeld, false, "Return"});
    return keysAt(keys);
}

bool GameProcess::mouseMove(int x, int y)
{
    const bool ok = prepareInput() && xdotool({"mousemove", "--window", std::to_string(m_x->window),
                                               std::to_string(x), std::to_string(y)});
    releaseInputIfIdle();
    return ok;
}

// The top-level window under the pointer is this game's. Without a window
// manager a window mapped since the last raise (another test's game starting)
// lies on top and would take the click.
bool GameProcess::pointerOnOwnWindow()
{
    Display* d = m_x->display;
    Window racine = 0, sous = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned masque = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &racine, &sous, &rx, &ry, &wx, &wy, &masque))
        return false;
    Window w = m_x->window;
    for (;;) {
        Window r = 0, parent = 0;
        Window* enfants = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &r, &parent, &enfants, &n))
            return false;
        if (enfants != nullptr)
            XFree(enfants);
        if (parent == r || parent == 0)
            break;
        w = parent;
    }
    return sous == w;
}

bool GameProcess::click(int x, int y, int button, int repeat)
{
    bool ok = prepareInput();
    for (int essai = 0; ok && essai < 5; ++essai) {
        ok = xdotool({"mousemove", "--window", std::to_string(m_x->window), std::to_string(x), std::to_string(y)});
        if (!ok || pointerOnOwnWindow())
            break;
        ok = prepareInput();  // raises the window again
    }
    ok = ok && (repeat <= 1 ? xdotool({"click", std::to_string(button)})
                            : xdotool({"click", "--repeat", std::to_string(repeat), "--delay", "30",
                                       std::to_string(button)}));
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::mouseDown(int button)
{
    const bool ok = prepareInput() && xdotool({"mousedown", std::to_string(button)});
    if (ok)
        m_heldKeys.insert("button " + std::to_string(button));
    releaseInputIfIdle();
    return ok;
}

bool GameProcess::mouseUp(int button)
{
    const bool ok = prepareInput() && xdotool({"mouseup", std::to_string(button)});
    m_heldKeys.erase("button " + std::to_string(button));
    releaseInputIfIdle();
    return ok;
}

std::optional<Image> GameProcess::screenshot()
{
    const Window w = windowId();
    if (!w)
        return std::nullopt;
    return captureWindow(w);
}

bool GameProcess::waitForScreen(const std::function<bool(const Image&)>& check, Timeout timeout, Image* last)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (auto image = screenshot()) {
            const bool ok = check(*image);
            if (last)
                *last = std::move(*image);
            if (ok)
                return true;
        }
        if (!running() || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

fs::path GameProcess::saveScreenshot(const std::string& name)
{
    const auto image = screenshot();
    if (!image)
        return {};
    fs::path path = m_workDir / name;
    if (path.extension() != ".png")
        path += ".png";
    std::string error;
    if (!image->savePng(path.string(), &error)) {
        std::cerr << "can't save a screenshot: " << error << std::endl;
        return {};
    }
    return path;
}

void GameProcess::checkSanitizerReports()
{
    for (const std::string& line : lines(Stream::Err)) {
        if (isSanitizerReport(line)) {
            ADD_FAILURE() << "the game's error stream has a sanitizer report: " << line;
            return;
        }
    }
#ifdef ORVANE_E2E_TSAN
    // ThreadSanitizer ends a process that had a report with its own error
    // code, also when the report's lines were lost or not recognised; a game
    // that quit cleanly exits with 0. (With the driver kept loaded nothing
    // else gives a ThreadSanitizer game another code.)
    if (m_status && *m_status != 0)
        ADD_FAILURE() << "the game ended with " << *m_status << " under ThreadSanitizer";
#endif
}

void GameProcess::checkUtf8Lines()
{
    for (Stream s : {Stream::Out, Stream::Err}) {
        for (const std::string& line : lines(s)) {
            if (!testsupport::utf8Valide(line)) {
                ADD_FAILURE() << "the game's " << s << " has a line that is not UTF-8: "
                              << testsupport::octetsLisibles(line);
                break;
            }
        }
    }
}

void GameProcess::reportFailure()
{
    std::cerr << "---- orvane (pid " << m_pid << ")";
    if (m_status)
        std::cerr << ", ended with " << *m_status;
    std::cerr << "; working directory kept: " << m_workDir.string() << '\n';
    if (fileExists("failure.png"))
        std::cerr << "---- last screenshot: " << (m_workDir / "failure.png").string() << '\n';
    for (Stream s : {Stream::Out, Stream::Err}) {
        std::cerr << "---- orvane " << s << " ----\n" << output(s);
        const std::string text = output(s);
        if (!text.empty() && text.back() != '\n')
            std::cerr << '\n';
    }
    std::cerr << "---- end of orvane output ----" << std::endl;
}

} // namespace orvane::test
