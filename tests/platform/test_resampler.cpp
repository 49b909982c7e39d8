#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/image_internal.h"
#include "platform/images.h"
#include "platform/resampler_internal.h"
#include "tests/support/golden.h"

namespace {

enum class patches { partly_clear, smooth, opaque_or_clear_black };

// A picture with clear, partly clear and opaque pixels of many colours; or of opaque ones
// and clear black ones only, as a masked picture without alpha of its own.
TImage patchwork(patches kind) {
    pixel_picture picture = filled_picture(45, 37, 0);
    std::uint32_t seed = 99;
    for (std::uint32_t& pixel : picture.pixels) {
        seed = seed * 1103515245u + 12345u;
        std::uint32_t alpha = (seed >> 8) % 3 == 0 ? 0 : (seed >> 10) % 2 == 0 ? 255 : seed >> 24;
        pixel = alpha << 24 | (seed & 0xFFFFFF);
        if (kind == patches::opaque_or_clear_black) pixel = alpha == 0 ? 0 : pixel | 0xFF000000u;
    }
    constexpr const char16_t* names[] = {u"platform_patchwork.png", u"platform_patchwork_smooth.png",
                                         u"platform_patchwork_opaque_or_clear.png"};
    const char16_t* name = names[static_cast<int>(kind)];
    register_picture(name, picture, true);
    set_auto_centre_handle(1);
    return load_image(Text(u"incbin::") + name, kind == patches::smooth ? smooth_image : 0);
}

// A test display filled with a colour that is not black.
void open_display_of_colour(int red, int green, int blue) {
    EXPECT_TRUE(open_test_display());
    set_blend_mode(solid_blend);
    set_colour(red, green, blue);
    draw_rect(0, 0, 640, 480);
}

// Turned and scaled drawings of every kind that runs eight pixels at a time, some of them
// over the display's edges, over a background that is not black. Each pass draws them all
// again, moved by whole pixels, some of them onto or off the display's edges; kept_bytes
// takes what the pictures keep of their placements.
std::vector<std::uint32_t> drawn_scene(int passes = 1, std::size_t* kept_bytes = nullptr) {
    open_display_of_colour(70, 140, 210);
    std::vector<TImage> pictures;
    for (patches kind : {patches::partly_clear, patches::smooth, patches::opaque_or_clear_black})
        pictures.push_back(patchwork(kind));
    for (int pass = 0; pass < passes; ++pass) {
        int placed = 0;
        for (const TImage& picture : pictures)
            for (int blend : {alpha_blend, light_blend})
                for (int tint = 0; tint < 3; ++tint)
                    for (double rotation : {7.0, 90.0, 211.5})
                        for (double scale : {0.5, 1.0, 2.75}) {
                            set_blend_mode(blend);
                            set_colour(255, tint == 2 ? 120 : 255, 255);
                            set_alpha(tint == 1 ? 0.6 : 1);
                            set_rotation(rotation);
                            set_scale(scale, scale * 1.25);
                            double x = -20 + (placed * 97.3 - static_cast<int>(placed * 97.3 / 680) * 680);
                            double y = (placed * 61.7 - static_cast<int>(placed * 61.7 / 520) * 520) - 20;
                            draw_image(picture, x + pass * 7, y - pass * 5);
                            ++placed;
                        }
    }
    if (kept_bytes) {
        *kept_bytes = 0;
        for (const TImage& picture : pictures) *kept_bytes += picture->turned().size_in_bytes();
    }
    return read_back_buffer();
}

// Both displays' pixels alike, or where the first difference lies.
void expect_same_pixels(const std::vector<std::uint32_t>& expected, const std::vector<std::uint32_t>& drawn) {
    ASSERT_EQ(expected.size(), drawn.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != drawn[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at (" << first % 640 << ", " << first / 640 << ")";
}

TEST(resampler_test, eight_pixels_at_a_time_give_the_pixels_of_four_at_a_time) {
    allow_eight_lanes(false);
    std::vector<std::uint32_t> four = drawn_scene();
    allow_eight_lanes(true);
    expect_same_pixels(four, drawn_scene());
}

// Placements are kept for the eight-lane code.
bool keeps_placements() {
    return __builtin_cpu_supports("avx2");
}

// A placement drawn again, moved by whole pixels, samples the picture where it did before,
// so mixing the samples kept from before gives the pixels of sampling anew.
TEST(resampler_test, placements_kept_as_sampled_give_the_pixels_of_sampling_anew) {
    if (!keeps_placements()) GTEST_SKIP() << "no AVX2";
    allow_keeping_placements(false);
    std::size_t kept_bytes = 0;
    std::vector<std::uint32_t> anew = drawn_scene(3, &kept_bytes);
    EXPECT_EQ(kept_bytes, 0u);
    allow_keeping_placements(true);
    expect_same_pixels(anew, drawn_scene(3, &kept_bytes));
    EXPECT_GT(kept_bytes, 0u);
}

// What a frame did not draw is let go of at the next frame's first drawing, whatever it
// draws; what every frame draws stays kept.
TEST(resampler_test, placements_are_let_go_of_after_a_frame_without_them) {
    if (!keeps_placements()) GTEST_SKIP() << "no AVX2";
    ASSERT_TRUE(open_test_display());
    TImage spark = patchwork(patches::opaque_or_clear_black), smoke = patchwork(patches::smooth);
    set_blend_mode(light_blend);
    set_rotation(33);
    auto draw_spark = [&] { draw_image(spark, 200, 150); };
    auto next_frame_with_smoke = [&] {
        clear_screen();
        draw_image(smoke, 400, 300);
    };
    draw_spark();
    draw_spark();
    std::size_t kept = spark->turned().size_in_bytes();
    EXPECT_GT(kept, 0u);
    for (int frame = 0; frame < 3; ++frame) {
        next_frame_with_smoke();
        draw_spark();
    }
    EXPECT_EQ(spark->turned().size_in_bytes(), kept);
    next_frame_with_smoke();
    EXPECT_EQ(spark->turned().size_in_bytes(), kept) << "the frame before drew it";
    next_frame_with_smoke();
    EXPECT_EQ(spark->turned().size_in_bytes(), 0u);
}

// A lopsided blob with clear corners, a clear hole and a few stray pixels near its edges,
// of partly clear and opaque pixels.
TImage lopsided_blob(bool smooth) {
    pixel_picture picture = filled_picture(53, 41, 0);
    std::uint32_t seed = 7;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            double dx = (x - 30) / 22.0, dy = (y - 18) / 17.0, d = dx * dx + dy * dy;
            bool stray = (x == 2 && y == 20) || (x == 50 && y == 3) || (x == 27 && y == 40);
            if ((d < 1 && d > 0.05) || stray) picture.at(x, y) = (seed % 2 ? 0xFF000000u : seed & 0xFF000000u) | (seed >> 8 & 0xFFFFFF);
        }
    const char16_t* name = smooth ? u"platform_blob_smooth.png" : u"platform_blob.png";
    register_picture(name, picture, true);
    set_auto_centre_handle(1);
    return load_image(Text(u"incbin::") + name, smooth ? smooth_image : 0);
}

// The pixels of many placements of the picture, sampled within its diagonal band or over
// all of it, mixed by alpha and added, over a background that is not black.
std::vector<std::uint32_t> banded_scene(bool banded) {
    open_display_of_colour(90, 30, 160);
    int placed = 0;
    for (bool smooth : {false, true}) {
        TImage picture = lopsided_blob(smooth);
        auto [sum_low, sum_high, difference_low, difference_high] = picture->visible_diagonals();
        resample_source source{&picture->pixels(),  picture->width(), picture->height(),
                               picture->handle_x(), picture->handle_y(), smooth,
                               {0, 0, picture->width(), picture->height()},
                               {banded, sum_low, sum_high, difference_low, difference_high}};
        for (mixing way : {mixing::blend, mixing::add})
            for (double rotation : {0.0, 30.0, 45.0, 90.0, 133.7, 225.0, 301.2})
                for (double scale : {0.35, 1.0, -1.6, 3.1}) {
                    double x = placed * 83.1 - static_cast<int>(placed * 83.1 / 660) * 660 - 10;
                    double y = placed * 47.3 - static_cast<int>(placed * 47.3 / 500) * 500 - 10;
                    resample_pen pen{way, 255, placed % 3 ? 255u : 150u, 255, placed % 2 ? 255u : 140u};
                    draw_resampled(source, {x, y, rotation, scale, scale * (placed % 4 ? 1.0 : -0.8)},
                                   {0, 0, 640, 480}, pen);
                    ++placed;
                }
    }
    return read_back_buffer();
}

// Clear pixels change nothing when mixed by alpha or added, so sampling only the band
// around the pixels that are not clear gives the same pixels.
TEST(resampler_test, sampling_within_the_diagonal_band_gives_the_pixels_of_the_whole_picture) {
    std::vector<std::uint32_t> whole = banded_scene(false);
    expect_same_pixels(whole, banded_scene(true));
}

TEST(resampler_test, a_picture_s_diagonals_bound_its_pixels_that_are_not_clear) {
    pixel_picture few = filled_picture(6, 5, 0);
    few.at(3, 0) = 0x01FFFFFFu, few.at(0, 2) = 0xFF102030u, few.at(5, 4) = 0x80FFFFFFu, few.at(1, 4) = 0xFF000000u;
    few.at(5, 0) = 0x00FFFFFFu;  // clear, whatever its colour
    register_picture(u"platform_few_pixels.png", few, true);
    register_picture(u"platform_no_pixels.png", filled_picture(4, 4, 0x00FFFFFFu), true);
    TImage picture = load_image(u"incbin::platform_few_pixels.png", 0);
    TImage clear = load_image(u"incbin::platform_no_pixels.png", 0);
    ASSERT_TRUE(picture && clear);
    EXPECT_EQ(picture->visible_diagonals(), (std::array<int, 4>{2, 9, -3, 3}));
    EXPECT_EQ(clear->visible_diagonals(), (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
