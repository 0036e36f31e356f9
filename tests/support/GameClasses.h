#ifndef ORVANE_TESTS_GAMECLASSES_H
#define ORVANE_TESTS_GAMECLASSES_H

#include "characters/CharacterTypes.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "world/FTypes.h"

#include <string>

namespace testsupport {

// The game's own classes in the object factory while the guard lives, given
// as the game gives them at start-up. The factory is one table for the whole
// test program: at the end every type name goes back to a plain Objet, the
// state each test starts from, whatever was given during the test.
class ClassesDuJeu
{
public:
    enum Familles { Objets = 1, Personnages = 2, Mecanismes = 4 };

    explicit ClassesDuJeu(int familles = Objets | Personnages | Mecanismes)
    {
        if (familles & Objets)
            registerObjectTypes();
        if (familles & Personnages)
            registerCharacterTypes();
        if (familles & Mecanismes)
            registerMechanismTypes();
    }
    ~ClassesDuJeu()
    {
        for (const std::string& n : fTypeNames())
            registerFType(n, nullptr);
    }
    ClassesDuJeu(const ClassesDuJeu&) = delete;
    ClassesDuJeu& operator=(const ClassesDuJeu&) = delete;
};

} // namespace testsupport

#endif
