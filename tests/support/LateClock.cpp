// Every test of a program that links this file starts with the stopwatches'
// real clock reading as it would in a game that has run for a day.
//
// SDL's tick counts from the program's first use of it, so a test that
// builds a timed object before it puts its fake clock in place passes while
// the program is young and fails once it has run longer than the fake time
// the test starts at. With the clock a day ahead from the start such a test
// fails at once, whatever ran before it and however busy the machine is.
// A test's own fake clock replaces this one as usual; putting the real clock
// back (GTemps::setClock(nullptr)) lasts until the next test starts.
#include "engine/GTemps.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr unsigned kUnJour = 24u * 3600u * 1000u;

const std::chrono::steady_clock::time_point g_debut = std::chrono::steady_clock::now();

unsigned horlogeTardive()
{
    const auto ecoule = std::chrono::steady_clock::now() - g_debut;
    return kUnJour + static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(ecoule).count());
}

class HorlogeTardive : public ::testing::EmptyTestEventListener
{
    void OnTestProgramStart(const ::testing::UnitTest&) override { GTemps::setClock(&horlogeTardive); }
    void OnTestSuiteStart(const ::testing::TestSuite&) override { GTemps::setClock(&horlogeTardive); }
    void OnTestStart(const ::testing::TestInfo&) override { GTemps::setClock(&horlogeTardive); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { GTemps::setClock(nullptr); }
};

[[maybe_unused]] const bool g_enPlace = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HorlogeTardive);
    return true;
}();

} // namespace
