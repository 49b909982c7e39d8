// The drifting rocks of the solo levels: they turn, wrap, crash into ships and
// burst into two smaller rocks when broken.
#pragma once
#include <memory>
#include "platform/images.h"
#include "platform/lists.h"
#include "platform/texts.h"

class ship;

class rock {
public:
    // Degrees; grows by one every frame and is never wrapped.
    int rotation = 0;
    // The centre of the picture, in screen pixels.
    float x = 0;
    float y = 0;
    // Points left; the rock breaks below 1.
    int health = 0;
    // The drift direction in degrees, also the way a touched ship is pushed.
    int direction = 0;
    TImage image;
    // Pixels per frame: 1 or 2.
    int speed = 0;
    // "big", "medium" or "small".
    Text size;
    // The drift per frame along x and y.
    float xspeed = 0;
    float yspeed = 0;

    // Every rock in play, in the order of creation.
    static inline std::shared_ptr<TList<rock>> rocks;
    // One picture per size, loaded once at start-up.
    static inline TImage big_rock_image;
    static inline TImage medium_rock_image;
    static inline TImage small_rock_image;

    // Loads the three rock pictures, masked on black.
    static void loadimages();
    // Makes a rock at (x, y), or at a random place when a ship is too near, and appends it to rocks.
    static void Create(const Text& size, int x, int y);
    // Updates every rock once, in list order.
    static void update_all();
    // Takes n points of health; a broken rock bursts and leaves its fragments.
    void damage(int n);
    // One frame: turn, drift, wrap, draw, then crash into every ship it touches.
    void update();

private:
    void draw() const;
    void crash_into(ship& s);
    void burst();
};
