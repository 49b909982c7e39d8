// One sprite of an effect: it flies off with a fixed velocity, fades out over
// its life and is drawn with light blending.
#pragma once
#include <memory>
#include "platform/images.h"
#include "platform/lists.h"

class particle_emitter;

class particle {
public:
    // Drawing alpha: the share of life left after each update.
    float alpha = 0;
    int ID = 0;
    // Life left; 0.1 less on each update.
    float lifespan = 0;
    float start_lifespan = 0;
    float x_vel = 0;
    float y_vel = 0;
    // Fixed drawing rotation in degrees.
    int rand_rot = 0;
    int x = 0;
    int y = 0;
    float speed = 0;
    int blend = 0;
    int rotation = 0;
    float scale = 0;
    TImage image;

    // The live particles.
    static inline std::shared_ptr<TList<particle>> particles;

    // Runs Update on every particle, in list order.
    static void update_all();
    // Makes one particle from the emitter's values and appends it to particles.
    static void launch(const particle_emitter& emitter);
    // Ages, moves and draws the particle; removes it once its life is over.
    void Update();
};
