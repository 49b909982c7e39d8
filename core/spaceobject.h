// What ships and bullets have in common: an owner's name, a position, a heading,
// a speed along it and the name of the picture drawn for them.
#pragma once
#include "platform/texts.h"

class spaceobject {
public:
    // The player or drone that owns the object; ships are matched and credited by it alone.
    Text playername;
    // Screen pixels, y growing downwards.
    float x = 0;
    float y = 0;
    // Degrees: 0 points along +x, and a growing heading turns clockwise on screen.
    int rotation = 0;
    // Pixels per frame along the heading.
    int speed = 0;
    // The picture is the embedded file "incbin::" + imagename + ".png".
    Text imagename;
};
