#include "platform/Browser.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

bool openUrl(const std::string& url)
{
    // Double fork: the browser launcher is adopted by init, so the game never
    // waits for it and leaves no zombie behind.
    const pid_t child = fork();
    if (child < 0) {
        std::perror("can't start the web browser");
        return false;
    }
    if (child == 0) {
        const pid_t launcher = fork();
        if (launcher != 0)
            _exit(launcher < 0 ? 1 : 0);
        const int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            close(devnull);
        }
        execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
        std::perror("can't start xdg-open");
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
