#ifndef ORVANE_TESTS_CAPTUREDERRORS_H
#define ORVANE_TESTS_CAPTUREDERRORS_H

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The error stream captured for as long as the object lives, so that a
// fixture can read the diagnostics of each step.
class CapturedErrors
{
public:
    CapturedErrors() { testing::internal::CaptureStderr(); }
    ~CapturedErrors() { testing::internal::GetCapturedStderr(); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    // What was written since the last call (or since the start).
    std::string log()
    {
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }
};

} // namespace testsupport

#endif
