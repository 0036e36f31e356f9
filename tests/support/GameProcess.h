#ifndef ORVANE_TESTS_SUPPORT_GAMEPROCESS_H
#define ORVANE_TESTS_SUPPORT_GAMEPROCESS_H

// The real game binary on an X server of the test program's own, for
// end-to-end tests: the first GameProcess of a program starts an Xvfb that
// ends with the program, so no other test program's window takes the
// focus, the pointer or the clicks of its games.
//
// Each GameProcess has its own working directory, made from the build's
// runtime directory: the folders are created, every *.txt file is copied
// (the game writes settings, maps, saves) and every other file is a link to
// the runtime directory's. A test changes text files freely before start();
// the shared runtime directory is never written.
//
// Input goes through xdotool as real X events (XTEST), which is what the
// game's keyboard state sees. The games of one test (the multiplayer tests
// run two or three) share its server: a lock on that display keeps one
// game's keys out of another's window. Input holds it, and so does a
// starting game until its new window has taken the keyboard focus (SDL
// takes it itself when no window manager runs). See keyDown() for held keys.
// The game window gets a backing store, so screenshots stay true while other
// windows cover it.
//
// The game's environment is the test program's with ALSOFT_DRIVERS=null
// (OpenAL's silent device); in a sanitized build the GL driver is preloaded
// as well, so that its memory is not reported as leaked once SDL has
// unloaded it at shut-down.
//
// The destructor always ends the game. When the test has failed it keeps the
// working directory (with a last screenshot, failure.png, when the window was
// still up) and prints its path and both output streams into the test log.
// A sanitizer report on the game's error stream fails the test too, and so
// does a line on either stream that is not UTF-8.

#include "support/Screenshot.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/HangLimit.h"

namespace orvane::test {

using Timeout = std::chrono::milliseconds;
// Only stops a hung game (a sanitized game on a busy machine is slow, not
// wrong); a passing test only waits as long as the game needs.
inline constexpr Timeout kDefaultTimeout{testsupport::kHangLimit};

enum class Stream { Out, Err };

struct WindowSize
{
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const WindowSize& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const WindowSize& s);
std::ostream& operator<<(std::ostream& os, Stream s);

class GameProcess
{
public:
    static constexpr const char* kCaption = "Orvane Keep";

    // Makes the working directory. Nothing runs until start().
    GameProcess();
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    static std::filesystem::path runtimeDir();
    static std::filesystem::path binary();

    // --- The working directory (meant for before start()) ---
    const std::filesystem::path& workDir() const { return m_workDir; }
    // Replaces "settings.txt" with this text.
    void setSettings(const std::string& text);
    // Deletes "settings.txt".
    void removeSettings();
    // Writes a file relative to the working directory, creating folders; a
    // link to the runtime directory in its place is replaced, never written through.
    void writeFile(const std::filesystem::path& relative, const std::string& text);
    void removeFile(const std::filesystem::path& relative);
    bool fileExists(const std::filesystem::path& relative) const;
    // Whole content; empty when the file can't be read.
    std::string readFile(const std::filesystem::path& relative) const;
    // An extra environment variable for the game (set before start()).
    void setEnv(const std::string& name, const std::string& value);
    // A variable of the test program's environment the game does not get.
    void unsetEnv(const std::string& name);

    // --- The process ---
    // Runs the game with these arguments. False, with the reason in the
    // test log, when it could not be started.
    bool start(const std::vector<std::string>& args = {});
    pid_t pid() const { return m_pid; }
    // True from start() until the game has ended.
    bool running();
    // The exit code once the game has ended, or -N for a death by signal N;
    // nothing when it still runs after the timeout. Both output streams are
    // complete once this has returned a value.
    std::optional<int> waitForExit(Timeout timeout = kDefaultTimeout);
    // SIGTERM (the game ends at once, the usual way out), SIGKILL once a grace
    // that only a hung game uses up has passed.
    void stop();

    // --- Output ---
    std::string output(Stream stream) const;
    std::vector<std::string> lines(Stream stream) const;
    // Number of lines of the stream that contain text.
    int countLines(Stream stream, const std::string& text) const;
    // True as soon as a line contains text (or matches pattern); false on
    // timeout or when the stream has ended without one.
    bool waitForLine(Stream stream, const std::string& text, Timeout timeout = kDefaultTimeout);
    bool waitForLine(Stream stream, const std::regex& pattern, Timeout timeout = kDefaultTimeout);

    // --- The window ---
    // The game's mapped window with the caption, found by the process id
    // (_NET_WM_PID); 0 when there is none within the timeout or the game ended.
    unsigned long windowId(Timeout timeout = kDefaultTimeout, const std::string& caption = kCaption);
    std::optional<WindowSize> windowSize(Timeout timeout = kDefaultTimeout);
    std::optional<std::string> windowName(Timeout timeout = kDefaultTimeout);
    // What a window manager's close button does: a WM_DELETE_WINDOW message.
    bool requestClose(Timeout timeout = kDefaultTimeout);

    // --- Input; each is false, with the reason in the test log, on failure ---
    // Each one first takes the display's input lock, raises the window and
    // gives it the keyboard focus.
    // A press and release; xdotool key names ("Escape", "Return", "a", "ctrl+s").
    bool key(const std::string& name);
    // A press held until keyUp(): the input lock stays with this game while
    // any key is held, so other tests wait. Don't hold keys in one game while
    // driving another one of the same test.
    bool keyDown(const std::string& name);
    bool keyUp(const std::string& name);
    // Types the text one character after the other.
    bool type(const std::string& text);
    // Presses and releases each key in turn in one xdotool run, delayMs
    // apart (5 ms: as a fast typist's keys arrive, the game often reading
    // several of them in one go; 0: as a program types). Closer than 2 ms,
    // X's client library takes a release and a press of one key for the
    // keyboard's auto-repeat, and SDL drops both.
    bool keys(const std::vector<std::string>& names, int delayMs = 5);
    // Presses and lets go of keys at set times, in one xdotool run: each
    // key (xdotool's name) goes down or up `ms` after the run's start.
    struct TimedKey
    {
        int ms = 0;
        bool down = false;
        std::string name;
    };
    bool keysAt(std::vector<TimedKey> keys);
    // A chat line typed as a person types it (keysAt): Return held 70 ms,
    // the first letter pressed 40 ms after it, before its release, the
    // letters 100 ms apart, each held 130 ms, past the next key's press (a
    // letter typed twice is let go between the presses), then the Return
    // that sends the line. The text holds lower-case letters, digits, blanks
    // and ",.!?" only.
    bool typeChatLineAsAPerson(const std::string& text);
    // Pointer to window coordinates.
    bool mouseMove(int x, int y);
    // Pointer to window coordinates, then a press and release of button
    // (1 left, 2 middle, 3 right, 4/5 wheel), repeat times 30 ms apart.
    bool click(int x, int y, int button = 1, int repeat = 1);
    // A press of button, where the pointer is, held until mouseUp(); it holds
    // the input lock like keyDown().
    bool mouseDown(int button = 1);
    bool mouseUp(int button = 1);

    // --- Pictures ---
    std::optional<Image> screenshot();
    // Takes screenshots until one satisfies check; the last one taken goes to
    // last. False when none did within the timeout.
    bool waitForScreen(const std::function<bool(const Image&)>& check, Timeout timeout = kDefaultTimeout,
                       Image* last = nullptr);
    // Saves a screenshot as name (".png" added when missing) in the working
    // directory; returns its path, empty when there was no picture.
    std::filesystem::path saveScreenshot(const std::string& name);

private:
    struct Pipe;
    struct X;
    class InputLock;

    void settleWindow();
    bool prepareInput();
    bool pointerOnOwnWindow();
    void releaseInputIfIdle();
    bool xdotool(const std::vector<std::string>& args);
    bool reap(bool block);
    bool waitForOutputEnd(Timeout timeout);
    bool waitForLineIf(Stream stream, const std::function<bool(const std::string&)>& match, Timeout timeout);
    void checkSanitizerReports();
    // Every line the game writes is UTF-8: a line that is not fails the test.
    void checkUtf8Lines();
    void reportFailure();

    std::filesystem::path m_workDir;
    std::vector<std::pair<std::string, std::string>> m_env;
    std::vector<std::string> m_unset;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::unique_ptr<Pipe> m_out;
    std::unique_ptr<Pipe> m_err;
    std::unique_ptr<X> m_x;
    std::unique_ptr<InputLock> m_input;
    std::thread m_settler;
    std::atomic<bool> m_settlerQuit{false};
    std::set<std::string> m_heldKeys;
};

} // namespace orvane::test

#endif
