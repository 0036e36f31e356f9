#ifndef ORVANE_ASSEMBLE_PICTURES_H
#define ORVANE_ASSEMBLE_PICTURES_H

#include "assemble/Image.h"

#include <string>

namespace assemble {

// Placeholder pictures, each recognisable at a glance. Sizes are small so the
// whole set loads fast.

Image solidPicture(Rgba c, unsigned seed);
Image grassPicture(Rgba base, unsigned seed);
Image soilPicture(Rgba base, unsigned seed);
Image leavesPicture();
Image carpetPicture();
Image snowPicture();
Image woodPicture(Rgba wood, int boardH, bool vertical);
Image barkPicture(Rgba bark, unsigned seed);
Image stumpPicture();
Image cratePicture(Rgba wood);
Image metalPicture(Rgba base, bool rivets, unsigned seed);
Image diamondPlatePicture();
Image stripesPicture(Rgba a, Rgba b, int width);
Image metalSymbolPicture();
Image gridPicture(Rgba bars, int cell, int bar);   // holes are transparent
Image ropeNetPicture();                            // holes are transparent
Image grassTuftPicture();                          // transparent around the blades
Image stoneWallPicture();
Image rockPicture(Rgba base, unsigned seed);
Image waterPicture(Rgba deep, Rgba light, unsigned seed);
Image glowPicture(Rgba centre, Rgba edge);         // radial, opaque
Image cloudsPicture();
Image shadowPicture();                             // black disc fading out, alpha
Image ballPicture(Rgba base, Rgba stripe);
Image bulletPicture();

// Icons on transparency, 64 x 64.
Image gemIcon(Rgba c);
Image dropIcon(Rgba c);
Image mushroomIcon();
Image heartIcon(Rgba fill, bool outlineOnly);
Image manaIcon(Rgba fill, bool outlineOnly);
Image spellIcon(int n);
// A labelled tile for the editor's choosers; the colour follows the name.
Image labelIcon(const std::string& name, int symbol);
Image terrainShapeIcon(const std::string& shape);
Image signIcon(const std::string& kind);
Image dialogBoxPicture();
Image logoPicture();
// The art shrunk to size x size against the left edge of the same picture,
// centred from top to bottom. Icons that the menu draws 60 pixels wide just
// left of a text, over its first characters, keep their art clear of it.
Image towardsLeft(const Image& art, int size);

// Sky faces: "back" (horizon all around), "top" and "bottom".
Image skyPicture(const std::string& set, const std::string& face);
// One frame of an animated sprite folder.
Image spriteFrame(const std::string& kind, int frame, int frames);

} // namespace assemble

#endif
