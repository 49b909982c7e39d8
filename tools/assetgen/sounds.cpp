/*
 * Mixes each sound frame by frame from decaying sines and seeded noise, with small recursive
 * filters colouring some of the parts. Filter memory and oscillator phases carry over between
 * frames, so the loops must run forward from frame 0 and step each filter once per frame. The
 * mixing weights are only relative, because every clip ends by fading its tail and then scaling to
 * a fixed peak. The order of random draws is part of a sound: adding or moving one changes what
 * follows.
 */
#include "tools/assetgen/sounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "tools/assetgen/random_source.h"

namespace {
constexpr double two_pi = 6.283185307179586;

// A two-pole resonator: rings at one frequency when struck.
class resonator {
public:
    resonator(double frequency, double decay_seconds, int rate)
    {
        // Loss per sample: after decay_seconds the ring is down to 1/e. A decay of 0.32 s at 44100
        // Hz spans 14112 samples, giving r of about 0.99993. The decay must be positive, or r is
        // not below 1 and the ring does not die away.
        const double r = std::exp(-1.0 / (decay_seconds * rate));
        a1 = 2.0 * r * std::cos(two_pi * frequency / rate);
        a2 = -r * r;
        // Holds back the build-up of long rings. It is tiny, about 0.00007 for that decay, hence
        // the large weights on the banks in the mixes.
        gain = 1.0 - r;
    }
    double step(double in)
    {
        const double out = gain * in + a1 * y1 + a2 * y2;
        // y2 has to take the old y1 before y1 is overwritten.
        y2 = y1;
        y1 = out;
        return out;
    }

private:
    double a1 = 0.0;
    double a2 = 0.0;
    double gain = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};

// A one-pole low-pass filter whose cut-off may change every sample.
class low_pass {
public:
    double step(double in, double cutoff, int rate)
    {
        // For a positive cut-off k lies between 0 and 1, so the state moves towards the input
        // without overshooting. 3500 Hz at a rate of 22050 gives about 0.63.
        const double k = 1.0 - std::exp(-two_pi * cutoff / rate);
        state += k * (in - state);
        return state;
    }

private:
    double state = 0.0;
};

void normalise(samples& s, double peak)
{
    // A tiny floor instead of 0, so a silent clip stays silent rather than dividing by zero.
    double top = 1e-9;
    for (double v : s)
        top = std::max(top, std::fabs(v));
    for (double& v : s)
        v *= peak / top;
}

// One peak is shared by both sides, which keeps their balance. The right side must be at least as
// long as the left.
void normalise(stereo& s, double peak)
{
    double top = 1e-9;
    for (std::size_t i = 0; i < s.left.size(); ++i)
        top = std::max({top, std::fabs(s.left[i]), std::fabs(s.right[i])});
    for (std::size_t i = 0; i < s.left.size(); ++i) {
        s.left[i] *= peak / top;
        s.right[i] *= peak / top;
    }
}

// Silence at the very end, so no sound stops with a click.
void fade_tail(samples& s, int rate, double seconds)
{
    // A clip shorter than the fade is faded over its whole length; an empty one skips the loop.
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < n; ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

// Linear rise from 0 at t = 0 to full level at `seconds`, which avoids a click at the start.
double attack(double t, double seconds)
{
    return std::min(1.0, t / seconds);
}

// A falling sine thump: the body of an impact.
double thump(double t, double from_hz, double to_hz, double sweep, double decay, double& phase, int rate)
{
    // The pitch slides from from_hz towards to_hz: 220 to 70 with a sweep of 0.03 is at about 125
    // Hz after 0.03 s.
    const double f = to_hz + (from_hz - to_hz) * std::exp(-t / sweep);
    // The phase is summed step by step because the frequency keeps changing. The caller owns it,
    // starts it at 0 and calls once per frame; a second call in a frame would raise the pitch.
    phase += two_pi * f / rate;
    return std::sin(phase) * std::exp(-t / decay);
}
}

stereo synth_laser(std::size_t frames, int rate, std::uint64_t seed)
{
    random_source random(seed);
    samples dry(frames);
    double phase = 0.0;
    double wobble = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = 170.0 + 2300.0 * std::exp(-t / 0.075);
        wobble += two_pi * 38.0 / rate;
        phase += two_pi * f * (1.0 + 0.04 * std::sin(wobble)) / rate;
        // tanh flattens the sine's peaks, adding odd harmonics for a harder edge; the second sine
        // adds the octave.
        const double tone = std::tanh(2.5 * std::sin(phase)) * 0.7 + 0.3 * std::sin(2.0 * phase + 0.5);
        const double fizz = random.uniform(-1.0, 1.0) * 0.08 * std::exp(-t / 0.03);
        dry[i] = (tone + fizz) * attack(t, 0.002) * std::exp(-t / 0.11);
    }
    // Ping-pong echo: each repeat jumps to the other side, darker and quieter.
    stereo out{samples(frames), samples(frames)};
    // At 22050 Hz this is 2315 frames.
    const std::size_t delay = static_cast<std::size_t>(0.105 * rate);
    low_pass dark_left;
    low_pass dark_right;
    for (std::size_t i = 0; i < frames; ++i) {
        // Echoes are read from the output, not from dry, so each one feeds the next. Before
        // filtering, the left's 0.9 returns on the right at 0.45, then on the left at 0.225.
        const double echo_left = i >= delay ? out.right[i - delay] : 0.0;
        const double echo_right = i >= delay ? out.left[i - delay] : 0.0;
        out.left[i] = dry[i] * 0.9 + dark_left.step(echo_left, 3500.0, rate) * 0.5;
        out.right[i] = dry[i] * 0.6 + dark_right.step(echo_right, 3500.0, rate) * 0.5;
    }
    // Fading comes before scaling, so the peak is measured on what will be heard.
    fade_tail(out.left, rate, 0.15);
    fade_tail(out.right, rate, 0.15);
    normalise(out, 0.85);
    return out;
}

samples synth_hit(std::size_t frames, int rate, std::uint64_t seed)
{
    random_source random(seed);
    // The ratios are not whole numbers (1187 / 523 is about 2.27), which sounds like metal rather
    // than a musical note. Higher partials die sooner.
    const double partials[] = {523.0, 1187.0, 1733.0, 2511.0, 3370.0, 4620.0};
    const double decays[] = {0.32, 0.22, 0.16, 0.11, 0.08, 0.05};
    std::vector<resonator> bank;
    for (int k = 0; k < 6; ++k)
        bank.emplace_back(partials[k], decays[k], rate);
    samples out(frames);
    low_pass crack;
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // A noise burst a few milliseconds long strikes all six resonators at once; they ring on
        // by themselves afterwards.
        const double strike = random.uniform(-1.0, 1.0) * std::exp(-t / 0.006);
        double ring = 0.0;
        for (resonator& r : bank)
            ring += r.step(strike);
        const double noise = crack.step(random.uniform(-1.0, 1.0), 5000.0, rate) * std::exp(-t / 0.025);
        out[i] = 0.9 * thump(t, 220.0, 70.0, 0.03, 0.09, phase, rate) + 14.0 * ring + 1.2 * noise;
    }
    fade_tail(out, rate, 0.05);
    normalise(out, 0.85);
    return out;
}

samples synth_explosion(std::size_t frames, int rate, std::uint64_t seed)
{
    random_source random(seed);
    samples out(frames);
    low_pass blast_a;
    low_pass blast_b;
    low_pass rumble_a;
    low_pass rumble_b;
    low_pass crackle_tone;
    double phase = 0.0;
    double brown = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The blast starts bright and grows dull: 3380 Hz at first, about 1357 Hz after 0.25 s,
        // settling towards 180 Hz. Two filters in series cut the highs more steeply than one.
        const double cutoff = 180.0 + 3200.0 * std::exp(-t / 0.25);
        const double white = random.uniform(-1.0, 1.0);
        const double blast = blast_b.step(blast_a.step(white, cutoff, rate), cutoff, rate) * std::exp(-t / 0.55);
        // A leaky sum of the noise favours low frequencies. The 0.996 leak stops it drifting: with
        // input within 1 it stays within 0.06 / 0.004 = 15.
        brown = 0.996 * brown + 0.06 * white;
        const double rumble = rumble_b.step(rumble_a.step(brown, 110.0, rate), 110.0, rate) * std::exp(-t / 1.1);
        // Debris crackles, thinning out as the blast dies away.
        const double spark = random.uniform() < 0.004 * std::exp(-t / 0.6) ? random.uniform(-1.0, 1.0) : 0.0;
        const double crackle = crackle_tone.step(spark, 2500.0, rate);
        out[i] = attack(t, 0.004) * (1.3 * blast + 5.0 * rumble + 0.9 * thump(t, 90.0, 32.0, 0.15, 0.5, phase, rate))
            + 2.5 * crackle;
    }
    fade_tail(out, rate, 0.3);
    normalise(out, 0.9);
    return out;
}

stereo synth_crash(std::size_t frames, int rate, std::uint64_t seed)
{
    random_source random(seed);
    // Many short, unevenly spaced modes: torn plating and rock, not a bell.
    constexpr int modes = 14;
    std::vector<resonator> left_bank;
    std::vector<resonator> right_bank;
    for (int k = 0; k < modes; ++k) {
        // Modes climb by about a third each, from near 180 Hz to roughly 6650 Hz before the random
        // detuning.
        const double f = 180.0 * std::pow(1.32, k) * random.uniform(0.9, 1.1);
        const double decay = random.uniform(0.06, 0.22);
        // Both sides share a mode's decay but are detuned separately by up to 3 percent, which
        // widens the image.
        left_bank.emplace_back(f * random.uniform(0.97, 1.03), decay, rate);
        right_bank.emplace_back(f * random.uniform(0.97, 1.03), decay, rate);
    }
    // The main smash, then pieces of rock and hull clattering down.
    const double impacts[] = {0.0, 0.16, 0.29, 0.47, 0.66, 0.9, 1.15, 1.42};
    const double strengths[] = {1.0, 0.5, 0.4, 0.3, 0.2, 0.14, 0.09, 0.05};
    stereo out{samples(frames), samples(frames)};
    low_pass grit_left;
    low_pass grit_right;
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double excite = 0.0;
        // Each impact adds its own 15 ms burst. The time test is essential: before an impact the
        // exponent is positive, and at t = 0 the one at 0.16 s would already give about 43000.
        for (std::size_t k = 0; k < std::size(impacts); ++k)
            if (t >= impacts[k])
                excite += strengths[k] * std::exp(-(t - impacts[k]) / 0.015);
        const double nl = random.uniform(-1.0, 1.0);
        const double nr = random.uniform(-1.0, 1.0);
        double ring_left = 0.0;
        double ring_right = 0.0;
        for (resonator& r : left_bank)
            ring_left += r.step(nl * excite);
        for (resonator& r : right_bank)
            ring_right += r.step(nr * excite);
        // Computed once and used on both sides, since thump advances the phase; this also keeps
        // the thud centred.
        const double body = 0.9 * thump(t, 140.0, 45.0, 0.04, 0.2, phase, rate);
        // A slowly fading noise level that fills the gaps between impacts.
        const double rubble = 0.12 * std::exp(-t / 0.5);
        out.left[i] = body + 7.0 * ring_left + 1.2 * grit_left.step(nl, 2500.0, rate) * (excite + rubble);
        out.right[i] = body + 7.0 * ring_right + 1.2 * grit_right.step(nr, 2500.0, rate) * (excite + rubble);
    }
    fade_tail(out.left, rate, 0.2);
    fade_tail(out.right, rate, 0.2);
    normalise(out, 0.9);
    return out;
}
