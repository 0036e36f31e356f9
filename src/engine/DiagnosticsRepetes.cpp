/*
 * Writes each diagnostic once per key and counts the rest until the next summing-up.
 */
#include "engine/DiagnosticsRepetes.h"

#include <iostream>

bool DiagnosticsRepetes::signaler(const std::string& cle, const std::string& ligne)
{
    // Once kMaxCles keys are held, a new key is counted but not stored, so the set stops growing.
    if (m_vues.count(cle) != 0 || m_vues.size() >= kMaxCles) {
        ++m_repetitions;
        return false;
    }
    m_vues.insert(cle);
    std::cerr << ligne << std::endl;
    return true;
}

void DiagnosticsRepetes::resumer()
{
    if (m_repetitions > 0)
        std::cerr << (m_sujet.empty() ? std::string("diagnostics") : m_sujet) << ": the lines above came "
                  << m_repetitions << " more time" << (m_repetitions == 1 ? "" : "s") << " and were not repeated"
                  << std::endl;
    m_vues.clear();
    m_repetitions = 0;
}
