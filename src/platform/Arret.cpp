#include "platform/Arret.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace {

// Written by the handler, read by the main thread's loops.
volatile std::sig_atomic_t g_demande = 0;

extern "C" void surSigterm(int)
{
    g_demande = 1;
}

}  // namespace

namespace arret {

bool installer()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &surSigterm;
    sigemptyset(&action.sa_mask);
    // A system call the signal breaks into goes on: the loops look at the flag.
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &action, nullptr) != 0) {
        std::cerr << "can't handle SIGTERM: " << std::strerror(errno) << std::endl;
        return false;
    }
    return true;
}

bool demande() { return g_demande != 0; }

void demander() { g_demande = 1; }

void oublier() { g_demande = 0; }

}  // namespace arret
