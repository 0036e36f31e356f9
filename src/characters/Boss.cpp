/*
 * Holds what the bosses share: target choice, the start of the fight and the list of pattern
 * objects. The list goes through three forms: readObj gathers the ids as text in parametres,
 * iniParameters (code 5) turns the text into numbers in patterns, and pattern looks a number up
 * when it is needed. A change to the text therefore has no effect on patterns until code 5 is sent
 * again.
 */
#include "characters/Boss.h"

#include <iostream>
#include <sstream>

#include "engine/Bouton.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "world/Ids.h"

Boss::Boss()
{
    m_type = "monstre";
    name = "boss";
    lastattack.reset();
    deadsince.reset();
}

// ---- Message codes ------------------------------------------------------------------------

void Boss::specific(Objet* o, int lequel)
{
    // Holds for the set-up of code 5 as well: a boss without life gets no pattern list.
    if (m_vie <= 0)
        return;
    switch (lequel) {
    case 1:
        checkDetect(o);
        break;
    case 2:
        m_cible = nullptr;
        break;
    case 3:
        agir();
        break;
    case 5:
        iniParameters();
        iniAttacks();
        break;
    case 6:
        agressive = true;
        lastattack.reset();
        break;
    default:
        break;
    }
}

bool Boss::specificBool(int lequel, Objet* o)
{
    if (lequel == 2)
        return true;
    if (lequel == 3)
        return agressive;
    return Monster::specificBool(lequel, o);
}

// With two living heroes asked in turn, the target changes at each call, so the last one asked is
// kept.
void Boss::checkDetect(Objet* o)
{
    if (m_vie <= 0)
        return;
    if (o != nullptr && o != m_cible && o != this && o->getType() == "heros" && o->getVie() > 0) {
        m_cible = o;
        m_detecte = true;
    }
}

// ---- Pattern objects and attacks ---------------------------------------------------------------

void Boss::iniParameters()
{
    if (repertoire == nullptr)
        return;
    std::cerr << "initialising parameters boss" << std::endl;
    // Emptied first, so that a second set-up replaces the list instead of doubling it.
    patterns.clear();
    // The words left as empty entries, for one line once the list is read:
    // the first few of each kind are named, the rest counted.
    constexpr std::size_t kCites = 3;
    std::size_t refuses = 0, absents = 0;
    std::string citesRefuses, citesAbsents;
    unsigned i = 0;
    while (i < parametres.size()) {
        const std::string mot = nextMot(&i, parametres);
        if (mot.empty())
            continue;
        unsigned id = 0;
        std::istringstream s(mot);
        long long v = 0;
        char reste = 0;
        // The whole word must be a number that fits an unsigned: "12" passes, "12a" leaves an "a"
        // behind and fails, "-3" fails the sign test. "0" passes here but counts below as naming
        // no object.
        const bool lu = s >> v && !(s >> reste) && v >= 0 && v <= static_cast<long long>(~0u);
        if (lu)
            id = static_cast<unsigned>(v);
        // An id that names nothing now stays empty, even if an object made
        // later takes that number.
        const bool trouve = id != 0 && repertoire->getObj(id) != nullptr;
        // A bad word still takes a place, because attacks address entries by index: "5 x 9", with
        // objects 5 and 9 present, gives 5, 0, 9, and 9 stays at index 2.
        patterns.push_back(trouve ? id : 0);
        if (!lu) {
            if (refuses++ < kCites)
                citesRefuses += (citesRefuses.empty() ? "" : " ") + TokenReader::quote(mot);
        } else if (!trouve) {
            if (absents++ < kCites)
                citesAbsents += (citesAbsents.empty() ? "" : " ") + mot;
        }
    }
    std::cerr << patterns.size() << " patterns found" << std::endl;
    if (refuses + absents == 0)
        return;
    std::ostringstream l;
    l << name << ' ' << m_id << ": " << refuses + absents << " of its " << patterns.size()
      << " pattern ids left empty:";
    if (refuses > 0)
        l << ' ' << refuses << " not an id (" << citesRefuses << (refuses > kCites ? " ..." : "") << ")"
          << (absents > 0 ? "," : "");
    if (absents > 0)
        l << ' ' << absents << " naming no object (" << citesAbsents << (absents > kCites ? " ..." : "") << ")";
    std::cerr << l.str() << std::endl;
}

void Boss::iniAttacks() { attacks.clear(); }

Objet* Boss::pattern(std::size_t i) const
{
    if (i >= patterns.size() || patterns[i] == 0 || repertoire == nullptr)
        return nullptr;
    return repertoire->getObj(patterns[i]);
}

// ---- Record -------------------------------------------------------------------------------

void Boss::readObj(TokenReader& in)
{
    std::string token;
    while (in.next(token)) {
        if (token == "@")
            break;
        if (token == "params:") {
            // Every token up to the end of the record is an id.
            while (in.next(token) && token != "@")
                parametres += token + " ";
            break;
        }
        if (!ressembleACle(token))
            continue;  // a value of a key that is passed over
        // Cuts the mark at the end of the key. For a key passed over, only the key is consumed
        // here; its value is dropped by the ressembleACle test on the next turn.
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "name" || key == "item_need" || key == "sit")
            continue;
        if (!lireCleCommune(in, key))
            in.report("unknown key \"" + token + "\" for \"" + name + "\"; skipped");
    }
    alivesince.reset();
    m_type = "monstre";
}

std::string Boss::ecrireObj()
{
    m_type = name;
    std::ostringstream l;
    // The ids must come last, since the reader takes each token after "params:" up to "@" as an
    // id.
    l << NPC::ecrireObj() << " params: ";
    m_type = "monstre";
    // An id typed in the editor with an "@" in it would end the record early.
    unsigned i = 0;
    while (i < parametres.size()) {
        const std::string mot = nextMot(&i, parametres);
        if (!mot.empty() && mot.find('@') == std::string::npos)
            l << mot << ' ';
    }
    return l.str();
}

void Boss::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (v == nullptr)
        return;
    if (clear)
        v->clear();
    Bouton b;
    b.texte = "params: ";
    b.m_x = 0.1;
    b.m_y = 0.35;
    b.needwhat = "string";
    // The button keeps the address of parametres, so the boss must outlive the panel.
    b.str_change = &parametres;
    b.addAuTexte(parametres, true);
    v->push_back(b);
    // False, or the common panel would clear the button just added.
    Objet::setButtons(v, false);
}
