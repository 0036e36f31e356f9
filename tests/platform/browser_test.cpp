#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Browser.h"

// xdg-open hands the address to $BROWSER; a small script records its arguments.
TEST(Browser, AddressIsPassedAsOneArgumentWithoutAShell)
{
    char dir[] = "/tmp/orvane-browser-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/record";
    const std::string out = std::string(dir) + "/args";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << out << ".tmp\nmv " << out
          << ".tmp " << out << "\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    setenv("BROWSER", script.c_str(), 1);
    const std::string url = "http://example.invalid/score.php?a=1&b=$(touch /tmp/pwned);c=`x` d";
    EXPECT_TRUE(openUrl(url));
    std::string recorded;
    // xdg-open is a shell script: on a loaded machine it can take seconds to start.
    for (int i = 0; i < 600 && recorded.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        recorded = ss.str();
    }
    unsetenv("BROWSER");
    EXPECT_EQ(recorded, "[" + url + "]\n");
    std::system((std::string("rm -rf ") + dir).c_str());
}
