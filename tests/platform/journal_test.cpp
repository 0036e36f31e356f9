#include "platform/Journal.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines written at once by several threads, some whole and some piece by
// piece, come out whole: no line holds pieces of another.
TEST(Journal, LinesOfSeveralThreadsNeverTear)
{
    testsupport::CapturedErrors capture;
    std::vector<std::thread> fils;
    for (int f = 0; f < 4; ++f)
        fils.emplace_back([f] {
            for (int i = 0; i < 300; ++i) {
                if (i % 2 == 0)
                    journal::ligne("thread " + std::to_string(f) + " line " + std::to_string(i) + " ends here");
                else
                    journal::Ligne() << "thread " << f << " line " << i << " ends" << " here";
            }
        });
    // The main thread writes through the error stream, piece by piece.
    std::streambuf* avant = std::cerr.rdbuf();
    journal::lignesEntieres();
    for (int i = 0; i < 300; ++i)
        std::cerr << "main " << "line " << i << " ends" << " here" << std::endl;
    std::cerr.rdbuf(avant);
    for (std::thread& t : fils)
        t.join();
    const std::string sortie = capture.end();
    std::istringstream in(sortie);
    std::string l;
    std::set<std::string> vues;
    int n = 0;
    while (std::getline(in, l)) {
        ++n;
        vues.insert(l);
    }
    EXPECT_EQ(n, 1500);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(vues.count("main line " + std::to_string(i) + " ends here"), 1u);
    for (int f = 0; f < 4; ++f)
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(vues.count("thread " + std::to_string(f) + " line " + std::to_string(i) + " ends here"), 1u);
}

// A line that repeats is written once per period, with how many were held back.
TEST(Journal, RepeatsAreCountedOncePerPeriod)
{
    journal::Repetition r(1000);
    const struct
    {
        unsigned t;
        bool ecrit;
        const char* suffixe;
    } cas[] = {
        {0, true, ""},      {10, false, ""}, {500, false, ""}, {999, false, ""},
        {1000, true, " (3 more like it)"}, {1500, false, ""}, {5000, true, " (1 more like it)"}, {7000, true, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(r.ecrire(c.t), c.ecrit);
        if (c.ecrit) {
            EXPECT_EQ(r.suffixe(), c.suffixe);
        }
    }
}

}  // namespace
