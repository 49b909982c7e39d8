// images_overlap for the game's pairs: bullet x ship and rock x ship, at a grazing hit
// and at a near miss whose bounding boxes overlap (the worst case: every shared row is read).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/image_internal.h"
#include "platform/images.h"
#include "tests/support/golden.h"

namespace {

pixel_picture disc(int size, std::uint32_t colour) {
    pixel_picture p = filled_picture(size, size, 0);
    double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x + 0.5 - r, y + 0.5 - r) < r - 0.5) p.at(x, y) = colour;
    return p;
}

// A ship-like arrowhead pointing up, 32 x 32.
pixel_picture ship_picture() {
    pixel_picture p = filled_picture(32, 32, 0);
    for (int y = 2; y < 30; ++y)
        for (int x = 0; x < 32; ++x)
            if (std::abs(x - 15.5) < (y - 2) * 0.55) p.at(x, y) = 0xFFC0C0D0u;
    return p;
}

struct game_images {
    TImage bullet, ship, rock;
    game_images() {
        register_picture(u"bench_bullet.png", disc(8, 0xFFFFF060u), true);
        register_picture(u"bench_ship.png", ship_picture(), true);
        register_picture(u"bench_rock.png", disc(64, 0xFF807060u), true);
        set_auto_centre_handle(1);
        bullet = load_image(u"incbin::bench_bullet.png", 1);
        ship = load_image(u"incbin::bench_ship.png", 1);
        rock = load_image(u"incbin::bench_rock.png", 1);
    }
};

game_images& images() {
    static game_images loaded;
    return loaded;
}

struct placing {
    double rotation, scale;
};

int overlap(const TImage& a, int ax, int ay, double arotation, const TImage& ship, const placing& s) {
    return images_overlap(a, ax, ay, 0, arotation, 1, 1, ship, 200, 200, 0, s.rotation, s.scale, s.scale);
}

int shared_box_area(const TImage& a, int ax, int ay, double arotation, const TImage& ship, const placing& s) {
    const collision_mask& m = a->placed_mask(arotation, 1, 1);
    const collision_mask& n = ship->placed_mask(s.rotation, s.scale, s.scale);
    int w = std::min(ax + m.left + m.width, 200 + n.left + n.width) - std::max(ax + m.left, 200 + n.left);
    int h = std::min(ay + m.top + m.height, 200 + n.top + n.height) - std::max(ay + m.top, 200 + n.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The offset of the near miss with the largest shared box, or of the first hit met
// coming in from the right along the ship's row.
void find_offset(const TImage& a, double arotation, const placing& s, bool hit, int& x, int& y) {
    if (hit) {
        y = 200;
        for (x = 400; x > 200 && !overlap(a, x, y, arotation, images().ship, s); --x) {
        }
        return;
    }
    int best = -1;
    for (int dy = -60; dy <= 60; ++dy)
        for (int dx = -60; dx <= 60; ++dx) {
            int area = shared_box_area(a, 200 + dx, 200 + dy, arotation, images().ship, s);
            if (area > best && !overlap(a, 200 + dx, 200 + dy, arotation, images().ship, s))
                best = area, x = 200 + dx, y = 200 + dy;
        }
}

void run_pair(benchmark::State& state, const TImage& a, bool hit) {
    placing s{static_cast<double>(state.range(0)), state.range(1) / 100.0};
    double arotation = 17;
    int x = 0, y = 0;
    find_offset(a, arotation, s, hit, x, y);
    int expected = hit ? 1 : 0;
    int result = 0;
    for (auto _ : state) {
        result = images_overlap(a, x, y, 0, arotation, 1, 1, images().ship, 200, 200, 0, s.rotation, s.scale,
                                s.scale);
        benchmark::DoNotOptimize(result);
    }
    if (result != expected) state.SkipWithError("the placement does not give the expected result");
    state.counters["shared_box_px"] = shared_box_area(a, x, y, arotation, images().ship, s);
}

void bullet_ship_hit(benchmark::State& state) {
    run_pair(state, images().bullet, true);
}
void bullet_ship_near_miss(benchmark::State& state) {
    run_pair(state, images().bullet, false);
}
void rock_ship_hit(benchmark::State& state) {
    run_pair(state, images().rock, true);
}
void rock_ship_near_miss(benchmark::State& state) {
    run_pair(state, images().rock, false);
}

// A game frame turns ships by 5 degrees and rocks by 1: the first test at a new rotation
// rasterises its mask once; after that every rotation is cached.
void ship_mask_first_use(benchmark::State& state) {
    double rotation = 0.37;
    for (auto _ : state) {
        rotation += 1;
        benchmark::DoNotOptimize(images().ship->placed_mask(rotation, 0.5, 0.5));
    }
}

void placements(benchmark::internal::Benchmark* b) {
    for (int rotation : {0, 45, 90, 133})
        for (int scale : {100, 50}) b->Args({rotation, scale});
    b->ArgNames({"ship_rotation", "ship_scale_pct"});
}

BENCHMARK(bullet_ship_hit)->Apply(placements);
BENCHMARK(bullet_ship_near_miss)->Apply(placements);
BENCHMARK(rock_ship_hit)->Apply(placements);
BENCHMARK(rock_ship_near_miss)->Apply(placements);
BENCHMARK(ship_mask_first_use)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
