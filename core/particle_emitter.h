// Effects at a point of the play field: an emitter gives off bursts of particles
// at fixed intervals until its emission time is spent.
#pragma once
#include <memory>
#include "platform/images.h"
#include "platform/lists.h"
#include "platform/texts.h"

class particle_emitter {
public:
    float alpha = 0;
    int blend = 0;
    // Particles per burst.
    int nof_sprite = 0;
    // 1: both velocity axes uniform in [-speed, speed); 2: x in [-speed/2, speed/2)
    // and y = speed; anything else: no motion.
    int dispersion = 0;
    // Milliseconds between bursts.
    int interval = 0;
    // Life of each particle, in steps of 0.1 per frame.
    float lifespan = 0;
    TImage texture;
    // Non-zero: each particle gets a random fixed rotation.
    int rand_rot = 0;
    float speed = 0;
    float scale = 0;
    // Clock time of the last burst; 0 until the first.
    int emitter_timer = 0;
    // Emission time left in ms; each burst takes interval from it.
    float emitter_lifespan = 0;
    int x = 0;
    int y = 0;

    // The live emitters.
    static inline std::shared_ptr<TList<particle_emitter>> emitters;
    // The two particle pictures, loaded once, on first use.
    static inline TImage smoke_image;
    static inline TImage explosion_image;

    // Runs one step of every emitter, with one clock reading for the whole pass.
    static void update_all();
    // Bursts when the interval has passed since the last burst; removes the
    // emitter once its emission time is spent.
    void update(int now);
    // Makes an emitter of these values and appends it to emitters.
    static void launch(const TImage& texture, int nof_sprite, float lifespan, int blend, int rand_rot, float alpha,
                       int dispersion, float speed, int emitter_lifespan, int interval, float scale, int x, int y);
    // Starts the named effect ("smoke", "explosion", "small explosion") at (x, y);
    // any other name does nothing.
    static void Launch_effect(const Text& name, int x, int y);

private:
    static void load_images();
};
