// The tests' capture of the error stream and of the standard output ends
// however its scope is left: a failed ASSERT returns from the function, and
// a capture left open would make the next one abort the whole program.
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// What a failed ASSERT does: return before the end of the capture.
void quitterAvantLaFin(bool quitter)
{
    testsupport::CapturedErrors erreurs;
    testsupport::CapturedOutput sortie;
    std::cerr << "lost\n";
    std::cout << "lost\n";
    if (quitter)
        return;
    erreurs.end();
    sortie.end();
}

// A capture opened after the one before: aborts the program if that one is still open.
void capturerDeNouveau()
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::cerr << "next\n";
    std::cout << "out\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "out\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "next\n");
}

TEST(CapturedErrors, AnEarlyReturnEndsTheCapture)
{
    quitterAvantLaFin(true);
    capturerDeNouveau();
    quitterAvantLaFin(false);
    capturerDeNouveau();
}

TEST(CapturedErrors, AnExceptionEndsTheCapture)
{
    try {
        testsupport::CapturedErrors erreurs;
        std::cerr << "lost\n";
        throw std::runtime_error("out of the scope");
    } catch (const std::runtime_error&) {
    }
    capturerDeNouveau();
}

TEST(CapturedErrors, LogReadsInStepsAndEndClosesOnce)
{
    testsupport::CapturedErrors erreurs;
    std::cerr << "one\n";
    EXPECT_EQ(erreurs.log(), "one\n");
    std::cerr << "two\n";
    EXPECT_EQ(erreurs.end(), "two\n");
    EXPECT_EQ(erreurs.end(), "");
    EXPECT_EQ(erreurs.log(), "");
    capturerDeNouveau();
}

} // namespace
