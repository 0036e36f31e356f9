#include "online/Online.h"

#include <iostream>

void Online::fermer()
{
    if (!m_active)
        return;
    std::cout << "Fermeture des sockets et threads." << std::endl;
    threadTourne = false;
    m_active = false;
    m_serveur = false;
}
