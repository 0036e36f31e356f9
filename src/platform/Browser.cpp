#include "platform/Browser.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Closes every descriptor above the standard streams but `garder`, in a
// child after its fork: the game's socket, files and X connection must not
// live on in the watcher, the desktop's opener or the browser it starts (a
// browser holding the game's UDP port would keep the next game from hosting
// on it). Only system calls here, as a forked child of a threaded process may
// make.
void fermerDescripteursHerites(int garder)
{
    auto fermerDe = [](unsigned premier, unsigned dernier) {
        if (premier > dernier)
            return;
#ifdef SYS_close_range
        if (syscall(SYS_close_range, premier, dernier, 0u) == 0)
            return;
#endif
        // A kernel without close_range: every number up to the limit, bounded
        // so that a huge limit costs no long loop.
        rlimit limite{};
        unsigned haut = 4096;
        if (getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY)
            haut = static_cast<unsigned>(limite.rlim_cur < 65536 ? limite.rlim_cur : 65536);
        for (unsigned fd = premier; fd <= dernier && fd < haut; ++fd)
            close(static_cast<int>(fd));
    };
    const unsigned premier = STDERR_FILENO + 1;
    if (garder < static_cast<int>(premier)) {
        fermerDe(premier, ~0u);
        return;
    }
    fermerDe(premier, static_cast<unsigned>(garder) - 1);
    fermerDe(static_cast<unsigned>(garder) + 1, ~0u);
}

} // namespace

OuvertureUrl::OuvertureUrl(const std::string& url)
{
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) {
        m_etat = Etat::Echec;
        return;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(tube[0]);
        close(tube[1]);
        m_etat = Etat::Echec;
        return;
    }
    if (child == 0) {
        // The watcher: a grandchild, adopted by init once its parent is gone.
        const pid_t veilleur = fork();
        if (veilleur != 0)
            _exit(veilleur < 0 ? 1 : 0);
        close(tube[0]);
        fermerDescripteursHerites(tube[1]);
        signal(SIGPIPE, SIG_IGN);  // the game may have stopped listening
        const pid_t ouvreur = fork();
        if (ouvreur == 0) {
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDERR_FILENO);
                if (devnull > STDERR_FILENO)
                    close(devnull);
            }
            fermerDescripteursHerites(-1);
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        bool ouverte = false;
        if (ouvreur > 0) {
            while (waitpid(ouvreur, &status, 0) < 0 && errno == EINTR) {
            }
            ouverte = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        const char octet = ouverte ? 'o' : 'e';
        ssize_t ecrit = write(tube[1], &octet, 1);
        (void)ecrit;
        _exit(0);
    }
    close(tube[1]);
    m_lecture = tube[0];
    fcntl(m_lecture, F_SETFL, fcntl(m_lecture, F_GETFL) | O_NONBLOCK);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(m_lecture);
        m_lecture = -1;
        m_etat = Etat::Echec;
    }
}

OuvertureUrl::~OuvertureUrl()
{
    if (m_lecture >= 0)
        close(m_lecture);
}

OuvertureUrl::Etat OuvertureUrl::etat()
{
    if (m_etat != Etat::EnCours || m_lecture < 0)
        return m_etat;
    char octet = 0;
    const ssize_t lu = read(m_lecture, &octet, 1);
    if (lu < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return m_etat;
    // A byte tells the outcome; the end of the pipe without one, a watcher
    // that died before it could tell.
    m_etat = lu == 1 && octet == 'o' ? Etat::Ouverte : Etat::Echec;
    close(m_lecture);
    m_lecture = -1;
    return m_etat;
}

bool openUrl(const std::string& url)
{
    // The same opening, not followed: the opener's outcome is left to it.
    OuvertureUrl ouverture(url);
    return ouverture.etat() != OuvertureUrl::Etat::Echec;
}
