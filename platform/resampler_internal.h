// Turned and scaled pictures for a renderer that draws on the processor. Such a renderer
// builds a whole turned copy of the picture for every draw; here the back buffer pixels
// under the picture are taken out, the picture is sampled and mixed straight into them,
// and they are put back.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct pixel_area {
    int x, y, width, height;

    bool operator==(const pixel_area&) const = default;
};

// Where a picture's pixels that are not fully clear lie along its diagonals: every such
// pixel (x, y) has x + y and x - y within these bounds. A picture mixed by alpha or added
// is sampled only between them, since clear pixels change nothing there.
struct diagonal_band {
    bool bounded;  // without bounds every pixel of the shown part is sampled
    int sum_low, sum_high, difference_low, difference_high;

    bool operator==(const diagonal_band&) const = default;
};

// A picture's placements sampled before and kept, to be mixed again without sampling: a
// placement that comes back, moved by whole pixels at most, samples the same positions.
// Sparks and smoke keep their turn and scale for their whole lives. A placement is kept
// the second time it is drawn, and let go when a whole frame passes without it.
struct kept_placements;
class turned_pictures {
public:
    turned_pictures();
    ~turned_pictures();
    turned_pictures(const turned_pictures&) = delete;
    turned_pictures& operator=(const turned_pictures&) = delete;

    kept_placements& kept() { return *kept_; }
    // The bytes that the kept samples take.
    std::size_t size_in_bytes() const;

private:
    std::unique_ptr<kept_placements> kept_;
};

// A picture to sample: width x height pixels 0xAARRGGBB, row by row, and its handle.
struct resample_source {
    const std::vector<std::uint32_t>* pixels;
    int width, height;
    int handle_x, handle_y;
    bool smooth;        // sampled between its pixels, else from the nearest one
    pixel_area shown;   // the part of the picture that can change the target; the rest is left out
    diagonal_band band;
    bool opaque_or_clear = false;  // every pixel opaque or clear black, as masked pictures are
    turned_pictures* turned = nullptr;  // where placements that come back are kept, if anywhere
};

// Where the handle goes, the clockwise turn in degrees and the scale about the handle.
struct resample_placement {
    double x, y;
    double rotation;
    double scale_x, scale_y;
};

// How picture pixels meet the target's: written over it, mixed by alpha, added (weighed by
// alpha) or multiplied with it.
enum class mixing { replace, blend, add, multiply };

struct resample_pen {
    mixing way;
    std::uint32_t red, green, blue;  // the tint, 0-255
    std::uint32_t alpha;             // the global alpha, 0-255
};

// Whether the current renderer draws on the processor, so that draw_resampled pays.
bool resamples_on_processor();

// Lets runs take eight pixels at a time where the processor can (the start); tests compare
// the pixels of both ways.
void allow_eight_lanes(bool allowed);

// Lets placements that come back be kept (the start); tests compare the pixels of both ways.
void allow_keeping_placements(bool allowed);

// Draws the placed picture onto the back buffer within clip, tinted and mixed as the pen
// says: each target pixel whose centre lies on the picture takes the picture's pixel there.
void draw_resampled(const resample_source& source, const resample_placement& place, pixel_area clip,
                    const resample_pen& pen);
