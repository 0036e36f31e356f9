// The dialogue script reader and player on arbitrary bytes: the bytes are the
// map's script file; every step is read, then the player starts steps, types,
// chains and fades on a fake clock. Nothing may crash, hang or read outside
// the steps.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/GTemps.h"
#include "engine/TokenReader.h"
#include "game/Dialogue.h"

namespace {

unsigned g_now = 0;
unsigned horloge() { return g_now; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzzsupport::ScratchFolder dossier("orvane-dialogue-fuzz", {"data/dialogs"});
    fuzzsupport::QuietErrors quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    TokenReader in(text, "fuzz_dialog.txt");
    const std::vector<instruction> pas = Dialogue::lireScript(in);
    if (pas.size() > Dialogue::kMaxSteps)
        std::abort();
    // A map change's fade divides by its speed.
    for (const instruction& s : pas)
        if (s.tpspeed < 1)
            std::abort();

    fuzzsupport::ecrireFichier("data/dialogs/fuzz_dialog.txt", data, size);
    GTemps::setClock(&horloge);
    g_now = 100000;
    {
        Dialogue d;
        d.initialiser(640, 480, "");
        d.setMap("data/maps/fuzz");
        const int n = static_cast<int>(pas.size());
        for (int id : {0, n - 1, n / 2, n, -1, 6}) {
            g_now += 400;
            d.commencerDialogue(id);
            for (int f = 0; f < 40; ++f) {
                g_now += 15;
                d.updateTime(1);
                d.dessiner();
                const int c = d.getCurInstr();
                if (c < -1 || c >= static_cast<int>(d.getInstructions().size()))
                    std::abort();
                d.getInfo()->clear();
            }
        }
    }
    GTemps::setClock(nullptr);
    return 0;
}
