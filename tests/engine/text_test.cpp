/*
 * Checks the parts of texts and buttons that need no window: splitting into lines, centring, hit
 * boxes and writing values back. A text goes through two stages, Texte cutting it at "#" and the
 * printer then dropping the last character it is given, so many expected strings depend on the
 * blank that setTexte() appends. Buttons are set up by ini() without a font, which is enough for
 * their text and geometry, and click() is tried only after it.
 */
#include "engine/Bouton.h"
#include "engine/FreeType.h"
#include "engine/Texte.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// What the screen really shows: Texte's "#" lines, each through the printer.
Lines shown(const std::string& s)
{
    // "Resume" is stored as "Resume " and the printer drops that blank, so the word comes out
    // whole.
    Texte t;
    t.setTexte(s);
    Lines out;
    for (const std::string& line : Texte::lignes(t.getTexte()))
        for (const std::string& printed : freetype::printLines(line))
            out.push_back(printed);
    return out;
}

TEST(Texte, LinesShownWhole)
{
    struct Case
    {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"Resume", {"Resume"}},
        {"first line # second line", {"first line", "second line"}},
        {"ends with#", {"ends wit"}},  // the appended blank is the skipped one; nothing after "#"
        {"a # b # c", {"a", "b", "c"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.text), c.lines) << c.text;
}

// The character after "#" is skipped too: "ab#cd " splits into "ab" and "d ", and the printer then
// drops the "b" and the blank.
TEST(Texte, LineBeforeHashLosesItsLastCharacter)
{
    // Without the blank before "#", the line before it loses a letter.
    EXPECT_EQ(shown("ab#cd"), (Lines{"a", "d"}));
}

TEST(Texte, SizeAlphaAndCentring)
{
    Texte t;
    t.setTexte("Resume");
    EXPECT_EQ(t.getSize(), 6);
    t.setAlpha(127.9f);
    EXPECT_EQ(t.getAlpha(), 127);

    // A negative x asks for centring around its absolute value. The shift is 13 / 1920 per
    // character, counting the appended blank: 10 characters give 0.5 - 0.0677 = 0.4323.
    Texte c;
    c.setTexte("123456789");
    c.setX(-0.5f);
    c.ini(640, 480);
    EXPECT_NEAR(c.getX(), 0.5 - 13.0 * 10 / 1920, 1e-6);
    c.ini(640, 480);
    EXPECT_NEAR(c.getX(), 0.4323, 1e-4);  // centred once only
}

TEST(FreeType, PrinterLinesAndCap)
{
    EXPECT_EQ(freetype::printLines(""), Lines{});
    // The dropped character is the last of the whole argument, not of each line, so "ab" stays
    // whole and "cd" loses its "d".
    EXPECT_EQ(freetype::printLines("ab\ncd"), (Lines{"ab", "c"}));
    const std::string longText(300, 'x');
    const Lines l = freetype::printLines(longText);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].size(), 254u);  // 255 used, the last never drawn
    EXPECT_EQ(freetype::next_p2(1), 1);
    EXPECT_EQ(freetype::next_p2(0), 1);
    EXPECT_EQ(freetype::next_p2(17), 32);
    EXPECT_EQ(freetype::next_p2(64), 64);
}

TEST(FreeType, MissingFontIsReportedWithoutThrowing)
{
    freetype::font_data font;
    testsupport::CapturedErrors capture;
    EXPECT_FALSE(font.load("data/fonts/none.TTF", 16));
    const std::string err = capture.end();
    EXPECT_NE(err.find("can't load font data/fonts/none.TTF: FT_New_Face failed (there is probably a problem "
                       "with your font file)"),
              std::string::npos)
        << err;
    EXPECT_FALSE(font.loaded());
    EXPECT_THROW(font.init("data/fonts/none.TTF", 16), std::runtime_error);
}

// At 640 x 480 the text starts at x = 64, 48 pixels above the bottom, which is y = 432 in click(),
// where y counts down from the top.
Bouton backButton()
{
    Bouton b;
    b.texte = "Back";
    b.m_x = 0.1;
    b.m_y = 0.1;
    b.ini(640, 480);
    return b;
}

TEST(Bouton, TextHitBox)
{
    struct Case
    {
        int x, y;
        bool hit;
    };
    // The box is 13 pixels per letter, without the blank: 4 * 13 = 52, so x must lie strictly
    // between 64 and 116. The text's own y, 432, is already outside.
    const Case cases[] = {{65, 420, true}, {64, 420, false}, {116, 420, false}, {65, 400, false},
                          {115, 413, true}, {65, 432, false}};
    for (const Case& c : cases) {
        // A miss leaves m_touche as it was, so a button reused after a hit would still hold
        // "gauche".
        Bouton b = backButton();
        EXPECT_EQ(b.click(c.x, c.y, "gauche"), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(b.m_touche, c.hit ? "gauche" : "");
    }
    Bouton off = backButton();
    off.clicable = false;
    off.colImage = true;
    EXPECT_FALSE(off.click(65, 420, "droite"));
    EXPECT_FALSE(off.click(0, 432, "droite"));
}

TEST(Bouton, IconHitBoxUsesTheFixedOffset)
{
    Bouton b = backButton();
    b.colImage = true;
    // Icon centre (0.1 - 0.1) * 640 = 0 wide, 48 from the bottom.
    EXPECT_TRUE(b.click(10, 432, "droite"));
    EXPECT_EQ(b.m_touche, "droite");
    EXPECT_FALSE(b.click(30, 432, "gauche"));
    EXPECT_EQ(b.m_touche, "droite");
    b.afficheTexte = false;  // the icon is then centred on the text position
    // The half-width is 30 with the edge excluded, so 29 pixels from the centre hits and 30
    // misses.
    EXPECT_TRUE(b.click(64 + 29, 432, "gauche"));
    EXPECT_FALSE(b.click(64 + 30, 432, "gauche"));
}

TEST(Bouton, CentringOnce)
{
    Bouton b;
    b.texte = "Apply";
    b.m_x = -0.5;
    b.ini(800, 600);
    // "Apply" and its blank make 6 characters: 0.5 - 13 * 6 / 1920 = 0.459375. The 1920 stays the
    // same in this 800-pixel window.
    EXPECT_DOUBLE_EQ(b.m_x, 0.459375);
    b.ini(800, 600);
    EXPECT_DOUBLE_EQ(b.m_x, 0.459375);
    EXPECT_EQ(b.textefinal, "Apply");
}

TEST(Bouton, WriteBackGoesOnlyThroughItsOwnKind)
{
    Bouton plain;
    plain.texte = "n: ";
    plain.ini(640, 480);
    // With no variable bound, the shown text still changes.
    plain.applyChangesVariable(5);
    EXPECT_EQ(plain.textefinal, "n: 5");
    EXPECT_EQ(plain.getTexteObj().getTexte(), "n: 5 ");

    int i = 0;
    double d = 0;
    std::string s;
    Vector3D v;
    Bouton bound;
    bound.texte = "position: ";
    bound.int_change = &i;
    bound.dou_change = &d;
    bound.str_change = &s;
    bound.vec_change = &v;
    bound.ini(640, 480);
    bound.applyChangesVariable(Vector3D(1, 2.5, 0));
    EXPECT_EQ(bound.textefinal, "position: 1, 2.5, 0");
    EXPECT_EQ(v, Vector3D(1, 2.5, 0));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(d, 0);
    // Each write rebuilds the text from the "position: " label, replacing the previous value. The
    // text shows six significant digits, while d receives the full number.
    bound.applyChangesVariable(0.1234567);
    EXPECT_EQ(bound.textefinal, "position: 0.123457");
    EXPECT_DOUBLE_EQ(d, 0.1234567);
    EXPECT_EQ(i, 0);
    bound.applyChangesVariable(std::string("abc"));
    EXPECT_EQ(s, "abc");
    bound.applyChangesVariable(-3);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(bound.textefinal, "position: -3");

    bound.addAuTexte(std::string(" more"), false);
    EXPECT_EQ(bound.textefinal, "position: -3 more");
    bound.bouger(0.1, -0.05);
    EXPECT_NEAR(bound.getTexteObj().getX(), 0.1, 1e-6);
    EXPECT_NEAR(bound.getTexteObj().getY(), -0.05, 1e-6);
}

} // namespace
