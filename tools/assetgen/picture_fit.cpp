/*
 * Bisects the grain for the largest amount whose plain encoding still leaves padding_room, then
 * has encode_png_exact pad that picture to size.
 */
#include "tools/assetgen/picture_fit.h"

namespace {
// Room left for the text chunk that fills the last bytes.
constexpr std::size_t padding_room = 40;
}

fitted_picture fit_picture(const painter& paint, std::size_t size, double max_grain, const std::string& comment)
{
    double low = 0.0;
    double high = max_grain;
    // encode_png_exact also tries the settings used here, and the 40 spare bytes exceed the 20 of
    // an empty text chunk, so a passing trial can be padded.
    if (max_grain > 0.0 && encode_png(paint(0.0)).size() + padding_room <= size) {
        if (encode_png(paint(high)).size() + padding_room <= size) {
            low = high;
        } else {
            for (int step = 0; step < 14; ++step) {
                const double middle = 0.5 * (low + high);
                if (encode_png(paint(middle)).size() + padding_room <= size)
                    low = middle;
                else
                    high = middle;
            }
        }
    }
    fitted_picture out{paint(low), {}};
    out.bytes = encode_png_exact(out.picture, size, comment);
    return out;
}
