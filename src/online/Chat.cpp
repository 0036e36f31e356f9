#include "online/Chat.h"

void Chat::closeChat() { m_boxOpened = false; }

void Chat::activate(int, int, const char*) { m_active = true; }

void Chat::openTextBox(int iduser, double)
{
    if (!m_up)
        return;
    m_curuser = iduser;
    m_up = false;
    m_boxOpened = true;
}
