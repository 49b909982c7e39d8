// One shot from one of a ship's two guns. A local bullet tests ships and rocks and
// leaves at the screen edge; a remote one only flies and is drawn.
#pragma once
#include <memory>
#include "core/spaceobject.h"
#include "platform/images.h"
#include "platform/lists.h"
#include "platform/sound.h"
#include "platform/texts.h"

class ship;
class rock;

class bullet : public spaceobject {
public:
    // 1 for a bullet fired on this copy, 0 for a peer's shot.
    int local_bullet = 0;
    // The gun that fired it: 1 or 2.
    int number = 0;
    // The firing ship's kind: "" a player's shot, "enemy" an online drone's, "drone" a level drone's.
    Text enemy;

    // The live bullets, in order of creation.
    static inline std::shared_ptr<TList<bullet>> bullets;
    // The one picture of every bullet, loaded by the first bullet update.
    static inline TImage bullet_image;
    // Loaded at start-up: a gun firing, a bullet hitting.
    static inline TSound laser_sound;
    static inline TSound hit_sound;

    // Takes this bullet out of play.
    void Destroy();
    // One frame of this bullet: move, draw, and for a local one the edge, hits and alive flags.
    void update();
    // Fires one loaded gun of the first ship called name that has one; nothing when none has.
    static void Create(const Text& name, int local);
    // Updates every bullet once, in list order.
    static void update_all();
    // Writes the local bullets of the player's and the drones' guns into their slots.
    static void update_riru();

private:
    void move();
    void draw();
    void leave_at_edges();
    bool may_hit(const ship& s) const;
    void hit_ships();
    void hit_ship(ship& s, int ix, int iy);
    void hit_rocks();
    void write_alive_flags() const;
};
