/*
 * Checks the list of buttons through which an object's fields are shown and edited. setButtons()
 * fills a caller-owned vector, checkClicks() takes an index into it and flips the matching flag,
 * and applyChangesVariable() writes a value through a button into the object. The tests compare
 * captions, positions and the object's own getters, so both sides must stay in step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Bouton.h"
#include "world/Objet.h"

namespace {

// Matches the whole label and returns the first hit, or null when there is none. The pointer goes
// into v, so it is valid only until the vector is changed.
const Bouton* trouver(const std::vector<Bouton>& v, const std::string& label)
{
    for (const Bouton& b : v)
        if (b.texte == label)
            return &b;
    return nullptr;
}

TEST(ObjetPanel, FreshPlainObjectShowsItsCommonFields)
{
    Objet o;
    std::vector<Bouton> v;
    v.emplace_back();
    o.setButtons(&v, true);
    // One title, ten fields and the OK button: the blank entry put in beforehand does not remain
    // as an extra one.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].texte, "objet");
    EXPECT_DOUBLE_EQ(v[0].m_x, -0.5);
    EXPECT_DOUBLE_EQ(v[0].m_y, 0.9);
    const struct
    {
        const char* label;
        const char* shown;
        double x, y;
        const char* needwhat;
    } expected[] = {
        {"id: ", "id: 0", 0.1, 0.8, ""},
        {"position: ", "position: 0, 0, 0", 0.1, 0.75, "vector"},
        {"taille: ", "taille: 0.5, 0.5, 0.5", 0.1, 0.7, "vector"},
        {"physique: ", "physique: 0", 0.1, 0.65, ""},
        {"poussable: ", "poussable: 0", 0.1, 0.6, ""},
        {"bloque: ", "bloque: 1", 0.1, 0.55, ""},
        {"texture: ", "texture: N/A", 0.1, 0.5, ""},
        {"rotation: ", "rotation: 0, 0, 0", 0.1, 0.45, "vector"},
        {"dessin: ", "dessin: 1", 0.1, 0.4, ""},
        {"strongest: ", "strongest: 0", 0.7, 0.8, ""},
    };
    for (const auto& e : expected) {
        const Bouton* b = trouver(v, e.label);
        ASSERT_NE(b, nullptr) << e.label;
        EXPECT_EQ(b->textefinal, e.shown);
        EXPECT_DOUBLE_EQ(b->m_x, e.x) << e.label;
        EXPECT_DOUBLE_EQ(b->m_y, e.y) << e.label;
        EXPECT_EQ(b->needwhat, e.needwhat) << e.label;
    }
    EXPECT_EQ(v.back().texte, "OK");
    EXPECT_DOUBLE_EQ(v.back().m_x, -0.5);
    // One step of 0.05 below "dessin: " at 0.4, the lowest field, and not below "strongest: ",
    // which sits in a second column at 0.8. The tolerance absorbs floating-point rounding.
    EXPECT_NEAR(v.back().m_y, 0.35, 1e-12);
}

TEST(ObjetPanel, OkGoesBelowButtonsAlreadyInTheList)
{
    Objet o;
    std::vector<Bouton> v(1);
    v[0].texte = "own: ";
    v[0].m_y = 0.1;
    o.setButtons(&v, false);
    EXPECT_EQ(v.front().texte, "own: ");
    EXPECT_EQ(v.back().texte, "OK");
    // The same step applies to a button the caller placed: 0.1 - 0.05 = 0.05.
    EXPECT_NEAR(v.back().m_y, 0.05, 1e-12);
}

TEST(ObjetPanel, ClicksToggleTheFlagsAndTheirCaption)
{
    Objet o;
    std::vector<Bouton> v;
    o.setButtons(&v, true);
    const struct
    {
        const char* label;
        std::function<bool(const Objet&)> flag;
    } cases[] = {
        {"bloque: ", [](const Objet& x) { return x.getBlock(); }},
        {"physique: ", [](const Objet& x) { return x.getPhysik(); }},
        {"poussable: ", [](const Objet& x) { return x.getMov(); }},
        {"dessin: ", [](const Objet& x) { return x.getDessin(); }},
        {"strongest: ", [](const Objet& x) { return x.getStrongest(); }},
    };
    for (const auto& c : cases) {
        // Finds the index by caption, since checkClicks() takes an index; reaching v.size() means
        // the button is missing.
        unsigned id = 0;
        while (id < v.size() && v[id].texte.find(c.label) == std::string::npos)
            ++id;
        ASSERT_LT(id, v.size());
        const bool avant = c.flag(o);
        o.checkClicks(&v, id);
        EXPECT_EQ(c.flag(o), !avant) << c.label;
        EXPECT_EQ(v[id].textefinal, std::string(c.label) + (avant ? "0" : "1"));
        // The second click restores the flag, so each case leaves the object as it found it. For
        // "bloque: ", which starts at 1, the caption goes to "bloque: 0" and back to "bloque: 1".
        o.checkClicks(&v, id);
        EXPECT_EQ(c.flag(o), avant) << c.label;
        EXPECT_EQ(v[id].textefinal, std::string(c.label) + (avant ? "1" : "0"));
    }
    // Buttons without a flag, and clicks past the list, change nothing.
    const std::string avant = o.ecrireObj();
    o.checkClicks(&v, 2);
    o.checkClicks(&v, 999);
    o.checkClicks(nullptr, 0);
    EXPECT_EQ(o.ecrireObj(), avant);
}

// The editor writes through the bound buttons straight into the object.
TEST(ObjetPanel, BoundButtonsEditTheObject)
{
    Objet o;
    std::vector<Bouton> v;
    o.setButtons(&v, true);
    // Taken by reference, so the buttons in v themselves are used. They write into o, which must
    // therefore outlive them; no further call on o is needed before its getters show the new
    // values.
    for (Bouton& b : v) {
        if (b.texte == "position: ")
            b.applyChangesVariable(Vector3D(1, 2, 3));
        if (b.texte == "rotation: ")
            b.applyChangesVariable(Vector3D(0, 0, 90));
    }
    EXPECT_EQ(o.getPos(), Vector3D(1, 2, 3));
    EXPECT_EQ(o.getRota(), Vector3D(0, 0, 90));
}

} // namespace
