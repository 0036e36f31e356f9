#include "game/Dialogue.h"

void Dialogue::commencerDialogue(int id)
{
    m_etape = id;
    ++m_debuts;
}
