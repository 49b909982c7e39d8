// A picture being painted: premultiplied colour in [0, 1] and coverage per pixel.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

colour operator*(const colour& c, double k);
colour operator+(const colour& a, const colour& b);
colour mix(const colour& a, const colour& b, double t);
// A colour from 0-255 components.
colour rgb(int r, int g, int b);

using rgb8 = std::array<std::uint8_t, 3>;

class canvas {
public:
    canvas(int width, int height);
    // Lays colour c over the pixel with the given coverage (0 leaves it, 1 replaces it).
    void paint(int x, int y, const colour& c, double coverage);
    // Adds light to the pixel, as a glow does.
    void add(int x, int y, const colour& c);
    // The picture as 8-bit RGB rows: uncovered pixels become background exactly,
    // covered ones keep their colour as painted over black.
    std::vector<rgb8> to_rgb8(const rgb8& background) const;

private:
    int w;
    int h;
    std::vector<colour> pixels;
    std::vector<double> cover;
};

// Calls paint(px, py, x, y) for every pixel of a w x h picture, x and y being the pixel's centre.
void for_each_pixel(int w, int h, const std::function<void(int px, int py, double x, double y)>& paint);
