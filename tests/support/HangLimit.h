#ifndef ORVANE_TESTS_HANGLIMIT_H
#define ORVANE_TESTS_HANGLIMIT_H

#include <chrono>
#include <thread>

namespace testsupport {

// How long a test waits for something that comes on any machine, however
// busy (a line, a program's run, a thread's work), before it calls the test
// hung. It only stops a hung test: it is not a verdict on speed.
inline constexpr std::chrono::minutes kHangLimit{3};

// Asks `fait` every few milliseconds until it says yes; false only when the
// hang limit passed first.
template <class Condition>
bool attendreQue(Condition fait)
{
    const auto limite = std::chrono::steady_clock::now() + kHangLimit;
    while (!fait()) {
        if (std::chrono::steady_clock::now() >= limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testsupport

#endif
