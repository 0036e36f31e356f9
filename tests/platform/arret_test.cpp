#include "platform/Arret.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// SIGTERM reaches the flag through the handler and does not end the process:
// the screens read the flag and end the program themselves.
TEST(Arret, SigtermSetsTheFlagTheLoopsReadAndEndsNothingItself)
{
    struct sigaction avant;
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &avant), 0);
    arret::oublier();
    ASSERT_TRUE(arret::installer());
    EXPECT_FALSE(arret::demande());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(arret::demande());
    // Asked once, it stays asked: every loop on the way out sees it.
    EXPECT_TRUE(arret::demande());
    arret::oublier();
    EXPECT_FALSE(arret::demande());
    sigaction(SIGTERM, &avant, nullptr);
}

}  // namespace
