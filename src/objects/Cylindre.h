#ifndef ORVANE_OBJECTS_CYLINDRE_H
#define ORVANE_OBJECTS_CYLINDRE_H

#include "objects/Forme.h"

// A cylinder (type "cylindre"): upright with its two caps, or a log lying
// along x or y that rolls when pushed. With "bg:" n above 0 it is an open,
// unlit background tube of n sides and n stacks instead. "tx:" sets its x
// and y half-sizes.
class Cylindre : public Forme
{
public:
    // More sides than this are not drawn: a larger "bg:" is brought down to it.
    static constexpr int kMaxBg = 256;

    int getBg() const { return bg; }
    void setBg(int b);

protected:
    void dessinerForme(void* quadrique) override;
    bool lireCleForme(TokenReader& in, const std::string& key) override;
    void ecrireCleForme(std::ostream& l) const override;
    void apresLecture() override;
    void ajouterBoutons(std::vector<Bouton>* v) override;

private:
    int bg = 0;
    bool m_bgLu = false;
};

#endif
