#include "online/Chat.h"

void Chat::closeChat() { m_boxOpened = false; }
