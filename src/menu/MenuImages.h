// The pictures the menu's pages show (the list icons and the logo), preloaded
// when the menu starts so that no page waits for a file.

#ifndef ORVANE_MENU_MENUIMAGES_H
#define ORVANE_MENU_MENUIMAGES_H

inline constexpr const char* kIconFolder = "data/textures/signes/folder.png";
inline constexpr const char* kIconChrono = "data/textures/signes/chrono.png";
inline constexpr const char* kIconGem = "data/textures/bonus/rubis.png";
inline constexpr const char* kIconDrop = "data/textures/bonus/goutte.png";
inline constexpr const char* kIconMushroom = "data/textures/bonus/champi.png";
inline constexpr const char* kLogo = "data/logo.png";

#endif
