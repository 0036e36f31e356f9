/*
 * Checks the byte form of the records that the players exchange, by driving the datagram functions
 * directly with no socket. Records go through encode and back through datagram::decoder, and both
 * the raw bytes and the decoded fields are compared. Refusal cases start from an encoded record
 * whose bytes or length are then altered, so that one defect at a time reaches the decoder. The
 * rest covers the conversions around it: whole numbers, names, long texts and map paths.
 */
#include "online/Datagram.h"

#include "engine/DataPath.h"
#include "online/DatagramFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Octets = std::vector<unsigned char>;

// The encoder receives a bare pointer and no length, so the buffer has to have its full kTaille
// bytes before the call.
Octets encode(const infosSocket& d)
{
    Octets o(datagram::kTaille);
    datagram::encoder(d, o.data());
    return o;
}

// Overwrites one field in bytes that are already encoded, which lets a test place NaN or an
// out-of-range number on the wire without going through the encoder. Fields start at byte 4 and
// take 4 bytes each, so champ 20 covers bytes 84 to 87. Shifting the bits writes the low byte
// first on any host.
void poserFloat(Octets& o, int champ, float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    for (int i = 0; i < 4; ++i)
        o[static_cast<std::size_t>(4 + 4 * champ + i)] = static_cast<unsigned char>(b >> (8 * i));
}

using onlinetest::fait;

TEST(Datagram, LayoutIsLittleEndianSinglePrecisionFieldByField)
{
    infosSocket d = fait(6, {{0, 7.0f}, {24, -1.0f}}, "ab");
    const Octets o = encode(d);
    ASSERT_EQ(o.size(), 156u);
    EXPECT_EQ(o[0], 6);
    // The OR is 0 only if all three bytes are, so this checks the whole gap between the kind and
    // the first field.
    EXPECT_EQ(o[1] | o[2] | o[3], 0);
    // 7.0f is 0x40E00000.
    EXPECT_EQ(o[4], 0x00);
    EXPECT_EQ(o[5], 0x00);
    EXPECT_EQ(o[6], 0xE0);
    EXPECT_EQ(o[7], 0x40);
    // variable[24] at 4 + 96: -1.0f is 0xBF800000.
    EXPECT_EQ(o[100 + 3], 0xBF);
    EXPECT_EQ(o[104], 'a');
    EXPECT_EQ(o[105], 'b');
    EXPECT_EQ(o[106], 0);
    // 4 bytes, 25 fields of 4 and 50 bytes of text end at 154; the last two bytes are padding and
    // must be zero too.
    EXPECT_EQ(o[154] | o[155], 0);
}

TEST(Datagram, EveryKindTravelsBothWaysUnchanged)
{
    const std::vector<infosSocket> cas = {
        fait(0, {{0, -1}, {1, 3}, {2, 4}}, "Bob"),
        fait(1, {{0, 12.5f}, {1, -3.25f}, {2, 8}, {3, 270}, {4, 80}, {6, -0.5f}, {7, 1}, {9, 1}, {13, 1}, {14, 45},
                 {15, 2}, {16, 3}, {17, -30}, {19, 1}, {20, 2}},
             "Alice"),
        fait(2, {{0, 1}, {1, 2}, {2, 3}, {3, 90}, {4, 0}, {5, 417}, {6, 0.5f}, {20, 1}}),
        fait(3, {{0, 2}}, "data/maps/multiplayer/deathmatch_arena"),
        fait(3, {{20, 2}}, "data/maps/multiplayer/deathmatch_arena"),
        fait(4, {{0, 12}, {19, -2}, {20, 1}}, "Hote killed Bob."),
        fait(5, {{0, 12}, {19, 3}, {20, 0}}),
        fait(6, {{0, 2}, {1, 5}, {2, 1}}),
        fait(6, {{0, 2}, {1, 5}, {2, 1}, {3, 1}}),
        fait(6, {{21, 1}, {22, 2}}, "0 3 1 1 0 0 "),
        fait(8, {{0, -1}, {1, 2}, {2, 7}}),
        fait(9, {{0, -1}}),
        fait(9, {{0, 3}, {1, -1}, {2, -1}, {3, 1}}, "data/maps/multiplayer/survival_x"),
        fait(11, {{0, 0}, {1, 0}, {2, 15}, {3, 2}}, "data/maps/multiplayer/deathmatch_b"),
    };
    for (const infosSocket& d : cas) {
        const Octets o = encode(d);
        infosSocket r;
        std::string raison;
        ASSERT_TRUE(datagram::decoder(o.data(), o.size(), r, &raison)) << "kind " << int(d.type) << ": " << raison;
        EXPECT_EQ(r.type, d.type);
        // Exact equality is right for these floats: their bits are carried over, with no
        // arithmetic that could round them.
        for (int k = 0; k < 25; ++k)
            EXPECT_EQ(r.variable[k], d.variable[k]) << "kind " << int(d.type) << " field " << k;
        EXPECT_EQ(datagram::texte(r), datagram::texte(d));
    }
}

TEST(Datagram, WholeNumbersComeBackByTruncation)
{
    EXPECT_EQ(datagram::entier(datagram::reel(7)), 7);
    EXPECT_EQ(datagram::entier(6.9f), 6);
    EXPECT_EQ(datagram::entier(-2.5f), -2);
}

TEST(Datagram, NamesTravelAsTheirFirstFifteenAndLongTextsAsFiftyBytesWithoutZero)
{
    infosSocket d;
    datagram::setNom(d, "abcdefghijklmnopqrst");
    EXPECT_EQ(datagram::texte(d), "abcdefghijklmno");
    EXPECT_EQ(d.texte[15], 0);
    // 60 characters overfill the 50-byte field, so no terminating zero is left and texte has to
    // stop at the field's end by itself.
    const std::string soixante(60, 'x');
    datagram::setTexte(d, soixante);
    EXPECT_EQ(d.texte[49], 'x');
    EXPECT_EQ(datagram::texte(d), std::string(50, 'x'));
}

TEST(Datagram, UnterminatedTextIsReadToTheEndOfItsFieldOnly)
{
    Octets o = encode(fait(4, {{0, 1}, {19, 1}, {20, 1}}));
    // Bytes 104 to 153 are the text, 154 and 155 the padding. A reader that ran on would return 52
    // characters instead of 50.
    for (std::size_t i = 104; i < 156; ++i)
        o[i] = 0x1b;  // escape bytes to the end, padding included
    infosSocket r;
    ASSERT_TRUE(datagram::decoder(o.data(), o.size(), r));
    const std::string t = datagram::texte(r);
    EXPECT_EQ(t.size(), 50u);
    EXPECT_EQ(printable(t).find('\x1b'), std::string::npos);
}

TEST(Datagram, HostileDatagramsAreRefusedWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One altered field and one length per row. Rows about the length or the kind write 0 into
    // field 0, so the field itself is not what gets them refused. NaN needs its own row because
    // every ordered comparison with it is false, and 3e9f lies beyond the int maximum of
    // 2147483647.
    struct Cas
    {
        const char* quoi;
        int type;
        int champ;
        float valeur;
        int taille;
    };
    const Cas cas[] = {
        {"short", 1, 0, 0, 155},
        {"empty", 1, 0, 0, 0},
        {"long", 1, 0, 0, 157},
        {"NaN position", 1, 0, nan, 156},
        {"infinite angle", 1, 3, inf, 156},
        {"minus infinity life", 1, 4, -inf, 156},
        {"huge id", 1, 20, 1e9f, 156},
        {"id past the int range", 4, 20, 3e9f, 156},
        {"negative id", 1, 20, -5, 156},
        {"spell 4", 1, 16, 4, 156},
        {"spell -1", 1, 16, -1, 156},
        {"fairy state 3", 1, 15, 3, 156},
        {"author -3", 4, 19, -3, 156},
        {"negative line id", 5, 0, -1, 156},
        {"status 3", 11, 3, 3, 156},
        {"type 4", 11, 0, 4, 156},
        {"cause 1000", 8, 2, 1000, 156},
        {"unused field huge", 6, 24, 1e30f, 156},
        {"kind 7", 7, 0, 0, 156},
        {"kind 10", 10, 0, 0, 156},
        {"kind 12", 12, 0, 0, 156},
        {"kind -1", -1, 0, 0, 156},
    };
    for (const Cas& c : cas) {
        Octets o = encode(fait(c.type, {}));
        poserFloat(o, c.champ, c.valeur);
        // For the empty row one byte is kept so that data() points at real storage; the decoder is
        // still told a length of 0.
        o.resize(static_cast<std::size_t>(c.taille) + (c.taille == 0 ? 1 : 0));
        infosSocket r;
        // 99 is a marker: it must still be there after the refusal, which shows that the decoder
        // checks before it writes to the record.
        r.type = 99;
        std::string raison;
        EXPECT_FALSE(datagram::decoder(o.data(), static_cast<std::size_t>(c.taille), r, &raison)) << c.quoi;
        EXPECT_FALSE(raison.empty()) << c.quoi;
        EXPECT_EQ(r.type, 99) << c.quoi << ": a refused datagram leaves the record alone";
    }
}

TEST(Datagram, MapPathsMustStayInTheMultiplayerFolder)
{
    // The folder prefix alone is not enough: the bare folder, a path that climbs out with \"..\"
    // and a name with a control byte are refused, while a subfolder is accepted.
    const std::pair<const char*, bool> cas[] = {
        {"data/maps/multiplayer/deathmatch_arena", true},
        {"data/maps/multiplayer/coop/two", true},
        {"data/maps/multiplayer/", false},
        {"data/maps/campagne", false},
        {"data/maps/multiplayer/../../../etc/passwd", false},
        {"/etc/passwd", false},
        {"data/maps/multiplayer/a\x1b[2J", false},
        {"", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(datagram::cheminCarteValide(c.first), c.second) << printable(c.first);
}

}  // namespace
