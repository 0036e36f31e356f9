#ifndef ORVANE_TESTS_CAPTUREDERRORS_H
#define ORVANE_TESTS_CAPTUREDERRORS_H

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace testsupport {

// The error stream (or the standard output) captured from the object's
// construction to end() or to the object's end, whichever comes first.
//
// GoogleTest allows one capture at a time, and a capture left open aborts the
// next one: a failed ASSERT (or an exception) between a bare CaptureStderr()
// and its GetCapturedStderr() would take the rest of the program with it.
// This object ends its capture however the scope is left, and when the test
// has failed by then it passes what it caught on to the real stream, where
// the failure's own diagnostics can be read.
template <bool kStdout>
class CapturedStream
{
public:
    CapturedStream() { commencer(); }
    ~CapturedStream()
    {
        if (!m_ouvert)
            return;
        const std::string reste = lire();
        if (::testing::Test::HasFailure() && !reste.empty())
            (kStdout ? std::cout : std::cerr) << reste << std::flush;
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    // What was written since the last call (or since the start); the capture goes on.
    std::string log()
    {
        if (!m_ouvert)
            return {};
        std::string text = lire();
        commencer();
        return text;
    }
    // Ends the capture: what was written since the last log() (or since the
    // start). Later calls answer nothing.
    std::string end()
    {
        if (!m_ouvert)
            return {};
        return lire();
    }

private:
    void commencer()
    {
        if (kStdout)
            ::testing::internal::CaptureStdout();
        else
            ::testing::internal::CaptureStderr();
        m_ouvert = true;
    }
    std::string lire()
    {
        m_ouvert = false;
        return kStdout ? ::testing::internal::GetCapturedStdout() : ::testing::internal::GetCapturedStderr();
    }

    bool m_ouvert = false;
};

using CapturedErrors = CapturedStream<false>;
using CapturedOutput = CapturedStream<true>;

} // namespace testsupport

#endif
