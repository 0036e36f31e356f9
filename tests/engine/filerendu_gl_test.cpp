// The drawing's wait for the renderer, against a stand-in renderer whose
// fences answer as each case says: SIGTERM ends a frame that waits within a
// second (the poll under way is the last, and none is longer than a second),
// a renderer that never answers is waited for a bounded while, and one that
// answers ends the wait at once.
#include "engine/FileRendu.h"
#include "platform/Arret.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <string>

namespace filerendu_gl_test {

// What the stand-in renderer does and what it was asked.
struct Renderer
{
    // The poll (counted from 1) from which the fence answers; 0: never.
    unsigned repondA = 0;
    // The poll during which SIGTERM comes; 0: it does not.
    unsigned sigtermA = 0;

    unsigned polls = 0;
    unsigned pollsApresSigterm = 0;
    std::uint64_t plusLongPoll = 0;
    std::uint64_t total = 0;  // the time the polls asked for, in ns
    int posees = 0;
    int effacees = 0;
};
Renderer g_renderer;

// Past this the code under test is looping for ever: the fence answers so
// that the test ends and fails on the counts instead of hanging.
constexpr unsigned kPollsSansFin = 1000000;

GLsync poser(GLenum, GLbitfield)
{
    ++g_renderer.posees;
    return reinterpret_cast<GLsync>(static_cast<std::uintptr_t>(g_renderer.posees));
}

GLenum attendre(GLsync, GLbitfield, GLuint64 timeout)
{
    Renderer& r = g_renderer;
    if (arret::demande())
        ++r.pollsApresSigterm;
    ++r.polls;
    r.plusLongPoll = std::max<std::uint64_t>(r.plusLongPoll, timeout);
    r.total += timeout;
    if (r.polls == r.sigtermA)
        std::raise(SIGTERM);
    if ((r.repondA != 0 && r.polls >= r.repondA) || r.polls >= kPollsSansFin)
        return GL_CONDITION_SATISFIED;
    return GL_TIMEOUT_EXPIRED;
}

void effacer(GLsync) { ++g_renderer.effacees; }

const filerendu::AppelsBarrieres kAppels{&poser, &attendre, &effacer};

class AttenteDuRendu : public ::testing::Test
{
protected:
    AttenteDuRendu()
    {
        gltest::display();
        sigaction(SIGTERM, nullptr, &m_avant);
        arret::installer();
        arret::oublier();
        g_renderer = Renderer{};
        filerendu::effacer();
        filerendu::remplacerBarrieres(&kAppels);
    }
    ~AttenteDuRendu() override
    {
        filerendu::remplacerBarrieres(nullptr);
        filerendu::effacer();
        arret::oublier();
        sigaction(SIGTERM, &m_avant, nullptr);
    }

    // A crowded frame: four full budgets sent one after the other. The
    // second one's start marks the first's end, the third's waits for the
    // first, the fourth's for the second.
    static void frameChargee()
    {
        for (int i = 0; i < 4; ++i)
            filerendu::envoi(filerendu::kTriangles);
    }

    struct sigaction m_avant;
};

TEST_F(AttenteDuRendu, SigtermEndsAFrameWaitingOnARendererThatNeverAnswersWithinASecond)
{
    g_renderer.sigtermA = 3;
    frameChargee();
    // The frame came back: the poll during which SIGTERM came was the last
    // one, and no poll lasts more than a second.
    EXPECT_TRUE(arret::demande());
    EXPECT_EQ(g_renderer.polls, 3u);
    EXPECT_EQ(g_renderer.pollsApresSigterm, 0u);
    EXPECT_GT(g_renderer.plusLongPoll, 0u);
    EXPECT_LE(g_renderer.plusLongPoll, 1000000000ull);
    // The budget after SIGTERM waits for nothing and marks nothing.
    EXPECT_EQ(g_renderer.posees, 1);
    EXPECT_EQ(g_renderer.effacees, 1);
    EXPECT_EQ(filerendu::abandons(), 0u);
}

TEST_F(AttenteDuRendu, ARendererThatNeverAnswersIsWaitedForABoundedWhile)
{
    testsupport::CapturedErrors errors;
    frameChargee();
    // Two waits (for the first and the second budget), each given up.
    EXPECT_FALSE(arret::demande());
    EXPECT_EQ(filerendu::abandons(), 2u);
    EXPECT_EQ(g_renderer.posees, 3);
    EXPECT_EQ(g_renderer.effacees, 2);
    // Each waited some seconds, not for ever.
    EXPECT_GE(g_renderer.total, 2 * 1000000000ull);
    EXPECT_LE(g_renderer.total, 2 * 30 * 1000000000ull);
    EXPECT_LE(g_renderer.plusLongPoll, 1000000000ull);
    // Said once.
    const std::string dit = errors.end();
    const std::string ligne = "renderer: nothing drawn for ";
    int fois = 0;
    for (std::size_t at = dit.find(ligne); at != std::string::npos; at = dit.find(ligne, at + 1))
        ++fois;
    EXPECT_EQ(fois, 1) << dit;
}

TEST_F(AttenteDuRendu, ARendererThatAnswersEndsTheWaitAtOnce)
{
    g_renderer.repondA = 2;
    frameChargee();
    // The first wait ends with the answer at its second poll; the second
    // wait's first poll answers too.
    EXPECT_EQ(g_renderer.polls, 3u);
    EXPECT_EQ(filerendu::abandons(), 0u);
    EXPECT_EQ(filerendu::attentes(), 3u);
    EXPECT_EQ(g_renderer.posees, 3);
    EXPECT_EQ(g_renderer.effacees, 2);
}

} // namespace filerendu_gl_test
