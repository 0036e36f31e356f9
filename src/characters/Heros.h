#ifndef ORVANE_CHARACTERS_HEROS_H
#define ORVANE_CHARACTERS_HEROS_H

#include <string>

#include "characters/HeroControls.h"
#include "engine/GTemps.h"
#include "engine/Vector3D.h"
#include "world/Objet.h"

class CMesh;
class Fairy;
class Texture;
class TokenReader;
class World;

// Orvane, the player's character (type "heros"). Three forms: 0 human (the
// animated character), 1 ball ("rollo"), 2 armed ball ("rolloG"). The local
// hero has the object id 1 and is the only one linked to the progress record;
// a remote copy (another player in multiplayer) has another id and no record.
//
// The game moves the local hero twice per frame, so the hero's own speeds and
// steps use half the frame factor per call (ft) and its animation the whole.
//
// The hero owns its fairy and its shield and frees them with itself.
class Heros : public Objet, public HeroControls
{
public:
    // The range of key frames and the speed of one animation choice.
    struct Animation
    {
        int debut = 1;
        int fin = 49;
        double vitesse = 0.1;
        bool operator==(const Animation& o) const
        {
            return debut == o.debut && fin == o.fin && vitesse == o.vitesse;
        }
    };

    Heros();
    ~Heros() override;
    Heros(const Heros&) = delete;
    Heros& operator=(const Heros&) = delete;

    // ---- Object hooks ----
    // Draws the current form and runs the per-frame logic of the drawing.
    void display() override;
    // "terre" or "eau": gives the jumps back; fall damage and grip end on ground.
    void atterir(std::string ou) override;
    // Positive: damage behind the 1000 ms guard; zero or negative: healing.
    void perdreVie(int valeur) override;
    // Back to the start point, active.
    void respawn() override;
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    bool specificBool(int lequel, Objet* o = nullptr) override;
    int* specificIntP(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    // Half the frame factor for the hero's steps, the whole for its animation;
    // also runs the held attacks and the attack permits of the frame.
    void updateTime(double fonction_temps) override;
    // Knock-back behind the damage guard; no jump until the next landing.
    void ejecter(Vector3D from) override;
    // Switching off puts the hero back at its start, active.
    void activer(bool a) override;
    // The local hero takes a live pick-up of the kind type.
    void grabBonus(std::string type, Objet* o) override;
    // A ledge test confirms (or refuses) the grip.
    void setAggripe(bool a) override;

    // ---- Game loop and input ----
    void initialiserStats(World* w) override { world = w; }
    World* getWorld() const { return world; }
    void setJumps(unsigned n) override { m_nombre_sauts = n; }
    unsigned getJumps() const { return m_nombre_sauts; }
    unsigned getSautsFaits() const { return m_saut_faits; }
    // The developer's trace of the local hero, when ORVANE_TRACE_HERO is set.
    void tracer() override;
    void setDepart(Vector3D depart) override { m_depart = depart; }
    Vector3D getDepart() const { return m_depart; }
    void setVieMax(int v) override { viemax = v; }
    int getVieMax() const { return viemax; }
    double getVieExacte() const { return m_vie; }
    void jump() override;
    void clicGauche() override { m_clicGauche = m_clicGaucheCourt = true; }
    void clicGaucheUp() override { m_clicGauche = false; }
    void clicDroit() override;
    void clicDroitUp() override { m_clicDroit = false; }
    void switchSpell(int dir) override;
    void switchToSpell(int s) override;
    void setSelectedSpell(int s) override { selectedSpell = s; }
    int getSelectedSpell() const { return selectedSpell; }
    void iniFairy() override;
    int getIdOnline() const override { return idonline; }
    void setIdOnline(int id) override { idonline = id; }
    bool fairyNeedsNewObj() const override;
    Fairy* getFairy() const { return fairy; }
    Objet* getShield() const { return m_shield; }

    // ---- Combat ----
    void attack();
    void attack2();
    void boost();
    void moveRollo();
    void transformation(int forme);
    void loseAbilitys();
    bool tirAutorise();
    bool rocketAutorise();
    bool boomAutorise();
    int getEtat() const { return etat; }
    bool getAttack() const { return m_attack; }
    bool getAttack2() const { return m_attack2; }
    bool getBoosted() const { return boosted; }
    double getVitBoosted() const { return vitBoosted; }
    bool getShieldActivated() const { return shieldActivated; }
    bool getGauntlet() const { return gauntlet; }
    bool getImpagrip() const { return m_impagrip; }
    void clearImpagrip() override { m_impagrip = false; }
    const std::string& getTextureBot() const { return texture_bot; }
    bool getAfficher() const { return afficher; }

    // ---- Skins and remote copies ----
    void copyHero(Heros* h);
    void copyHero(HeroControls* local) override { copyHero(dynamic_cast<Heros*>(local)); }
    void skinOrvane();
    void skinQuarn();
    void skinYeth();
    void skinDrusk();
    void skinZorvik();
    // The skin of a player id (id modulo 5; a negative id the first skin).
    void skinPourJoueur(int id) override;
    const std::string& getSkin() const { return skin; }
    Texture* getTextureRollo() const { return texture_rollo; }
    Texture* getMeshTexture() const { return mesh_texture; }
    void rezOnline() override;

    // ---- Drawing helpers, also used by the tests ----
    // The animation of the human form for the current state and frame.
    Animation animation() const;
    // The hero is drawn red at this moment (a hit less than 1000 ms ago,
    // even 200 ms slice).
    bool rouge() const;
    // What the drawing runs after drawing (end of the punch, mana, fairy
    // movement, shield time), without drawing anything.
    void logiqueSansDessin() { logiqueApresDessin(false); }

    // 1 when killed online by a zombie's contact; read and reset by the game.
    int howdied = -1;
    int getHowDied() const override { return howdied; }
    void setHowDied(int h) override { howdied = h; }
    // Time since the life reached 0.
    GTemps deaddepuis;
    // Time since the last hit taken (damage guard and red blink).
    GTemps tempsVie;
    GTemps lastJump;
    GTemps lastattack;
    GTemps lastattack2;
    GTemps lastbruitpas;
    GTemps lasttransformation;
    GTemps lastboost;
    GTemps lastregenmana;
    GTemps aggripesince;
    GTemps shieldsince;

protected:
    // Plays a sound: flat for the local hero, at the hero for a remote copy.
    virtual void son(const std::string& chemin);

private:
    bool local() const { return m_id == 1; }
    void changerSkin(const std::string& mot, const char* perso, const char* rollo, const char* rolloG);
    void dessinerHumain();
    void evenementsHumain(const Animation& a);
    void lacherPrise();
    void logiqueApresDessin(bool dessiner);
    void ajouterDommage(Vector3D pos, Vector3D taille, int duree, int cause);
    void leverBouclier();
    void chargerRessourcesForme();
    // One line of the developer's trace, with the hero at p.
    void ecrireTrace(const Vector3D& p) const;

    bool m_impagrip = false;
    int idonline = -1;
    bool m_clicGauche = false;
    bool m_clicDroit = false;
    // A button pressed since the last frame step: it attacks in that step
    // even when it was let go again before (a short click).
    bool m_clicGaucheCourt = false;
    bool m_clicDroitCourt = false;
    bool afficher = true;
    World* world = nullptr;
    Vector3D m_depart;
    unsigned m_nombre_sauts = 0;
    unsigned m_saut_faits = 0;
    // The last landing was on the ground, not in water: in water the hero
    // stands on the bottom and jumps as on land; afloat he does not.
    bool m_surLeFond = false;
    int viemax = 4;
    bool m_attack = false;
    bool m_attack2 = false;
    double m_dureeCoup = 0;  // ms of play since the punch began (human form)
    std::string texture_bot;
    bool gauntlet = false;
    bool rocketsG = false;
    bool novaH = false;
    bool boostR = false;
    int etat = 0;
    Texture* texture_rollo = nullptr;
    bool boosted = false;
    double vitBoosted = 0;
    CMesh* rolloG = nullptr;
    bool envoiProjectil = false;
    bool needProjectil = false;
    std::string skin = "orvane";
    bool exploded = false;
    Fairy* fairy = nullptr;  // owned
    int selectedSpell = 0;
    bool shieldActivated = false;
    Objet* m_shield = nullptr;  // owned; a block made through the factory
    int startforme = 0;
    // What the trace last wrote, and the frames since.
    int m_traceFrames = 0;
    bool m_traceAttack = false;
    bool m_traceGrip = false;
    bool m_traceEau = false;
    Vector3D m_tracePos;
    bool m_traceZConnu = false;
    bool m_traceMonte = false;
};

#endif
