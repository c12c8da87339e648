#include "tools/synth/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace Synth {

// Xorshift steps followed by a multiplication. The shift by 11 keeps the top 53 bits, as many as a
// double holds exactly; dividing by 2^52 gives 0 up to 2, and subtracting 1 gives -1 up to but not
// including 1. The state must not be zero: it would stay zero and return -1 every time.
double Noise::Next() {
  m_state ^= m_state >> 12;
  m_state ^= m_state << 25;
  m_state ^= m_state >> 27;
  const uint64_t v = m_state * 0x2545F4914F6CDD1Dull;
  return static_cast<double>(v >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// The coefficient is 0 for a cutoff of 0 Hz and approaches 1 as the cutoff rises.
LowPass::LowPass(double cutoffHz) : m_a(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / RATE)) {}

// Equal temperament around A at note 69: 12 notes up doubles the frequency, so 81 gives 880 Hz.
double NoteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// One sine of a tone: its frequency as a multiple of the base note, and its level.
struct Partial {
  double ratio;
  double amp;
};

// Rounds to the nearest frame; truncating could lose a frame when the product falls just below a
// whole number.
int64_t FramesOf(double seconds) { return static_cast<int64_t>(std::llround(seconds * RATE)); }
double TimeOf(int64_t frame) { return static_cast<double>(frame) / RATE; }
// A linear rise from 0 to 1 over `a` seconds. With `a` at 0 and t from 0 up, the division is never
// reached.
double Attack(double t, double a) { return t < a ? t / a : 1.0; }

// Takes the base note's phase in radians. The sum can exceed 1, since Finish sets the final level.
double Partials(const std::vector<Partial>& partials, double phase) {
  double s = 0.0;
  for (const Partial& p : partials) s += p.amp * std::sin(phase * p.ratio);
  return s;
}

// A struck tone: partials of `hz` under a fast attack and an exponential decay.
void AddStrike(std::vector<double>& buf, double start, double hz, double amp, double tau,
               const std::vector<Partial>& partials, double attack = 0.0015) {
  const int64_t first = FramesOf(start);
  // Stops at the buffer's end or after eight time constants, where the decay is down to about
  // 0.0003. A strike starting past the end gets a negative count and adds nothing; the start
  // itself must not be negative, as it is used as an index.
  const int64_t count = std::min<int64_t>(static_cast<int64_t>(buf.size()) - first, FramesOf(tau * 8.0));
  for (int64_t k = 0; k < count; ++k) {
    const double t = TimeOf(k);
    buf[static_cast<size_t>(first + k)] += amp * Attack(t, attack) * std::exp(-t / tau) * Partials(partials, TAU * hz * t);
  }
}

// Peak-normalises, fades the last milliseconds to silence and converts to float.
Clip Finish(std::string name, int channels, const std::vector<double>& buf, double peak) {
  double maxAbs = 0.0;
  for (double v : buf) maxAbs = std::max(maxAbs, std::abs(v));
  // One gain serves all channels, which keeps the stereo balance. A maximum of 1.4 with a peak of
  // 0.7 gives 0.5; a silent buffer gets 0 instead of a division by zero.
  const double gain = maxAbs > 0.0 ? peak / maxAbs : 0.0;
  Clip clip;
  clip.name = std::move(name);
  clip.channels = channels;
  clip.samples.resize(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) clip.samples[i] = static_cast<float>(buf[i] * gain);
  return clip;
}

// Fades the last `seconds` out, and the first 0.3 ms in so that no clip starts on a step.
Clip FadeOut(Clip clip, double seconds) {
  const int64_t frames = clip.Frames();
  // The limit to the clip's length keeps very short clips in bounds. Frame 0 is multiplied by 0,
  // so the clip starts at exact silence.
  const int64_t rise = std::min(frames, FramesOf(0.0003));
  for (int64_t k = 0; k < rise; ++k) {
    for (int c = 0; c < clip.channels; ++c) clip.samples[static_cast<size_t>(k * clip.channels + c)] *= static_cast<float>(k) / static_cast<float>(rise);
  }
  const int64_t fade = std::min(frames, FramesOf(seconds));
  // Counts back from the end: k = 0 is the last frame and becomes exactly 0. A fade of no frames
  // skips the loop, and with it the division by zero.
  for (int64_t k = 0; k < fade; ++k) {
    const float g = static_cast<float>(k) / static_cast<float>(fade);
    for (int c = 0; c < clip.channels; ++c) clip.samples[static_cast<size_t>((frames - 1 - k) * clip.channels + c)] *= g;
  }
  return clip;
}

// The 4.2 is not a whole multiple of the base note, which adds a metallic edge; PLUCK below keeps
// to whole multiples.
const std::vector<Partial> BELL = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}, {4.2, 0.05}};
const std::vector<Partial> PLUCK = {{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.25}};

// A short bright two-tone chime: a B that is cut short by a ringing E above it.
Clip Coin() {
  std::vector<double> buf(static_cast<size_t>(FramesOf(0.5)));
  const double first = NoteHz(83), second = NoteHz(88);
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    // The first note is damped from the moment the second one strikes. It falls to about 37% in 8
    // ms, since a hard stop would click.
    const double cut = t < 0.075 ? 1.0 : std::exp(-(t - 0.075) / 0.008);
    buf[k] += 0.6 * Attack(t, 0.0015) * std::exp(-t / 0.08) * cut * Partials(BELL, TAU * first * t);
  }
  AddStrike(buf, 0.075, second, 0.85, 0.16, BELL);
  return FadeOut(Finish("coin", 1, buf, 0.7), 0.01);
}

// A very short tick for a rolling counter.
Clip CoinTick() {
  std::vector<double> buf(static_cast<size_t>(FramesOf(0.03)));
  Noise noise(0x7101);
  LowPass lp(4000.0);
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    const double n = noise.Next();
    // Taking the low-passed noise away leaves the part above the cutoff.
    const double bright = n - lp.Process(n);
    buf[k] = std::exp(-t / 0.004) * (std::sin(TAU * 3100.0 * t) + 0.3 * std::sin(TAU * 6200.0 * t)) +
             0.3 * std::exp(-t / 0.0015) * bright;
  }
  return FadeOut(Finish("coin_tick", 1, buf, 0.5), 0.004);
}

// A rising sweep over two octaves with a fifth above it, ending in a short sparkle.
Clip Merge() {
  const double length = 0.55, rise = 0.42;
  std::vector<double> buf(static_cast<size_t>(FramesOf(length)));
  // The phase is summed frame by frame because the pitch moves; sin(TAU * hz * t) with a changing
  // hz would give the wrong pitch.
  double phase = 0.0;
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    // Starts at 260 Hz, passes 520 at 0.21 s, reaches 1040 at 0.42 s and holds there, with a
    // vibrato of 0.8% either way six times a second.
    const double hz = 260.0 * std::pow(4.0, std::min(t, rise) / rise) * (1.0 + 0.008 * std::sin(TAU * 6.0 * t));
    phase += TAU * hz / RATE;
    // A half cosine from 1 at 0.42 s down to 0 at 0.55 s, with no corner at either end.
    const double release = t < rise ? 1.0 : 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - rise) / (length - rise)));
    const double env = Attack(t, 0.02) * release * (0.6 + 0.4 * t / length);
    buf[k] = env * (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase) +
                    0.3 * std::sin(1.5 * phase));
  }
  AddStrike(buf, rise - 0.02, NoteHz(96), 0.35, 0.06, BELL);
  return FadeOut(Finish("merge", 1, buf, 0.6), 0.01);
}

// A soft pop: a quick downward blip with a breath of noise.
Clip Pop() {
  std::vector<double> buf(static_cast<size_t>(FramesOf(0.14)));
  Noise noise(0x9091);
  LowPass lp(2500.0);
  double phase = 0.0;
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    // Drops from 700 Hz towards 180; after 18 ms it is at about 371.
    const double hz = 180.0 + 520.0 * std::exp(-t / 0.018);
    phase += TAU * hz / RATE;
    buf[k] = Attack(t, 0.001) * std::exp(-t / 0.028) * std::sin(phase) +
             0.15 * std::exp(-t / 0.006) * lp.Process(noise.Next());
  }
  return FadeOut(Finish("pop", 1, buf, 0.6), 0.01);
}

// A noise burst over a low thump.
Clip BalloonBurst() {
  std::vector<double> buf(static_cast<size_t>(FramesOf(0.6)));
  Noise noise(0xB411);
  LowPass lp(5000.0);
  double phase = 0.0;
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    // Two decays are added: a loud one for the bang and a weaker, slower one for its tail.
    const double burst = Attack(t, 0.0005) * (std::exp(-t / 0.045) + 0.2 * std::exp(-t / 0.16)) * lp.Process(noise.Next());
    const double hz = 45.0 + 65.0 * std::exp(-t / 0.05);
    phase += TAU * hz / RATE;
    const double thump = Attack(t, 0.002) * std::exp(-t / 0.09) * std::sin(phase);
    buf[k] = 0.9 * burst + 0.9 * thump;
  }
  return FadeOut(Finish("balloon_burst", 1, buf, 0.8), 0.02);
}

// A crisp click.
Clip ButtonClick() {
  std::vector<double> buf(static_cast<size_t>(FramesOf(0.05)));
  Noise noise(0xC11C);
  LowPass lp(2000.0);
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    const double n = noise.Next();
    // No attack here: the click starts at full level, and only FadeOut's 0.3 ms rise softens it.
    buf[k] = 0.6 * std::exp(-t / 0.0015) * (n - lp.Process(n)) + 0.5 * std::exp(-t / 0.006) * std::sin(TAU * 1800.0 * t) +
             0.3 * std::exp(-t / 0.01) * std::sin(TAU * 900.0 * t);
  }
  return FadeOut(Finish("button_click", 1, buf, 0.5), 0.005);
}

// A cheerful rising arpeggio, C E G C, with a shimmer on top.
Clip Upgrade() {
  std::vector<double> buf(static_cast<size_t>(FramesOf(0.85)));
  const int notes[] = {72, 76, 79, 84};
  // The notes start 0.07 s apart and ring over one another; the last is louder and decays more
  // slowly, to close the phrase.
  for (int i = 0; i < 4; ++i) AddStrike(buf, 0.07 * i, NoteHz(notes[i]), i == 3 ? 0.9 : 0.7, i == 3 ? 0.28 : 0.15, PLUCK, 0.003);
  AddStrike(buf, 0.3, NoteHz(88), 0.25, 0.2, BELL);
  AddStrike(buf, 0.3, NoteHz(91), 0.2, 0.2, BELL);
  return FadeOut(Finish("upgrade", 1, buf, 0.65), 0.02);
}

// A low double buzz: "no".
Clip Refuse() {
  std::vector<double> buf(static_cast<size_t>(FramesOf(0.34)));
  LowPass lp(1200.0);
  const std::pair<double, double> pulses[] = {{0.0, 0.13}, {0.17, 0.30}};
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    double env = 0.0;
    for (auto [from, to] : pulses) {
      // Rises over 5 ms and falls over the last 15 ms of a pulse. Between the pulses env stays 0.
      if (t >= from && t < to) env = std::min(Attack(t - from, 0.005), std::min(1.0, (to - t) / 0.015));
    }
    // The tanh flattens each sine towards a square wave, which makes the buzz. The two pitches lie
    // 5.5 Hz apart, so they beat against each other at that rate.
    const double raw = std::tanh(3.0 * std::sin(TAU * 98.0 * t)) + 0.5 * std::tanh(3.0 * std::sin(TAU * 103.5 * t));
    buf[k] = env * lp.Process(raw);
  }
  return FadeOut(Finish("refuse", 1, buf, 0.6), 0.01);
}

// A wheel flipping round: a ratchet of wooden clicks that slows, over a swish that falls and
// rises again.
Clip Reverse() {
  const double length = 0.32;
  std::vector<double> buf(static_cast<size_t>(FramesOf(length)));
  Noise noise(0x2E7E);
  LowPass body(1800.0), floor(300.0);
  for (size_t k = 0; k < buf.size(); ++k) {
    const double t = TimeOf(static_cast<int64_t>(k));
    const double n = noise.Next();
    // The difference of the two filters is the band between 300 and 1800 Hz. Both must be fed the
    // same sample on every frame.
    const double band = body.Process(n) - floor.Process(n);
    // Zero at both ends of the clip and 1 in the middle, at 0.16 s.
    const double swish = std::sin(std::numbers::pi * t / length);
    buf[k] = 0.5 * swish * swish * band;
  }
  double at = 0.0, gap = 0.028;
  // Each gap is 18% longer than the last and each click 90 Hz lower. The seven clicks fall at
  // about 0, 0.028, 0.061, 0.100, 0.146, 0.200 and 0.264 s, just inside the limit of 0.27; a
  // longer gap would lose the last.
  for (int click = 0; click < 7 && at < length - 0.05; ++click) {
    AddStrike(buf, at, 1400.0 - 90.0 * click, 0.6, 0.006, PLUCK, 0.0005);
    at += gap;
    gap *= 1.18;
  }
  return FadeOut(Finish("reverse", 1, buf, 0.55), 0.01);
}

// ---- Music ---------------------------------------------------------------------------------

// A stereo buffer that wraps around: what rings past the end sounds at the start, so the loop
// has no seam.
class LoopBuffer {
 public:
  explicit LoopBuffer(int64_t frames) : m_frames(frames), m_data(static_cast<size_t>(frames * 2), 0.0) {}
  void Add(int64_t frame, double left, double right) {
    // In C++ the remainder of a negative number is not positive, hence the second step: with 10
    // frames, 12 becomes 2 and -1 becomes 9. The doubling is for the interleaved left and right
    // samples.
    const size_t at = static_cast<size_t>(((frame % m_frames) + m_frames) % m_frames) * 2;
    m_data[at] += left;
    m_data[at + 1] += right;
  }
  const std::vector<double>& Data() const { return m_data; }

 private:
  int64_t m_frames;
  std::vector<double> m_data;
};

constexpr double BEAT = 0.5;  // 120 beats per minute
constexpr int BARS = 48;      // of four beats: 96 seconds, in four sections

// The third lies 3 semitones above the root in a minor chord and 4 in a major one; the fifth is 7
// above in both.
struct Chord {
  int root;  // MIDI note of the bass
  bool minor;
};

void Note(LoopBuffer& out, double start, double hz, double amp, double tau, double length,
          const std::vector<Partial>& partials, double panLeft, double panRight, double attack) {
  const int64_t first = FramesOf(start);
  const int64_t count = FramesOf(length);
  const int64_t releaseFrames = FramesOf(0.05);
  for (int64_t k = 0; k < count; ++k) {
    const double t = TimeOf(k);
    // A straight fade over the last 50 ms, because the decay alone may still be audible at the cut
    // and would click.
    const double release = k > count - releaseFrames ? static_cast<double>(count - k) / releaseFrames : 1.0;
    const double s = amp * Attack(t, attack) * std::exp(-t / tau) * release * Partials(partials, TAU * hz * t);
    out.Add(first + k, s * panLeft, s * panRight);
  }
}

// A soft pad voice: slow swell, held for `hold` seconds, then a slow release.
void Pad(LoopBuffer& out, double start, double hz, double amp, double hold) {
  const double attack = 0.4, release = 0.7;
  const int64_t first = FramesOf(start);
  const int64_t count = FramesOf(hold + release);
  for (int64_t k = 0; k < count; ++k) {
    const double t = TimeOf(k);
    double env = Attack(t, attack);
    // MusicLoop holds a pad for a whole bar, so this release sounds under the next chord's swell,
    // and the last bar's wraps round under the first.
    if (t > hold) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - hold) / release));
    // Slightly detuned copies left and right give the pad its width.
    const double l = std::sin(TAU * hz * 0.9985 * t) + 0.2 * std::sin(TAU * hz * 3.0 * 0.9985 * t);
    const double r = std::sin(TAU * hz * 1.0015 * t) + 0.2 * std::sin(TAU * hz * 3.0 * 1.0015 * t);
    out.Add(first + k, amp * env * l, amp * env * r);
  }
}

void Kick(LoopBuffer& out, double start, double amp) {
  const int64_t first = FramesOf(start);
  double phase = 0.0;
  for (int64_t k = 0; k < FramesOf(0.35); ++k) {
    const double t = TimeOf(k);
    // Falls from 95 Hz towards 45, with the phase summed as in Merge.
    phase += TAU * (45.0 + 50.0 * std::exp(-t / 0.03)) / RATE;
    const double s = amp * Attack(t, 0.002) * std::exp(-t / 0.1) * std::sin(phase);
    out.Add(first + k, s, s);
  }
}

// The generator belongs to the caller, so successive hats continue its sequence and differ
// slightly. The weaker right channel places them left of centre.
void Hat(LoopBuffer& out, double start, double amp, Noise& noise) {
  const int64_t first = FramesOf(start);
  LowPass lp(6000.0);
  for (int64_t k = 0; k < FramesOf(0.06); ++k) {
    const double t = TimeOf(k);
    const double n = noise.Next();
    const double s = amp * std::exp(-t / 0.012) * (n - lp.Process(n));
    out.Add(first + k, s, 0.7 * s);
  }
}

// Eight eighth-note slots of melody over `chord`: a walk on the C major pentatonic scale that
// lands on chord tones on the strong beats. -1 is a rest.
std::vector<int> MelodyBar(const Chord& chord, uint64_t seed, int& degree) {
  // C4 to G5; played an octave up.
  static const int SCALE[] = {60, 62, 64, 67, 69, 72, 74, 76, 79};
  // Must equal the number of entries in SCALE.
  constexpr int SCALE_SIZE = 9;
  Noise rnd(seed);
  auto chance = [&] { return 0.5 * (rnd.Next() + 1.0); };
  auto isChordTone = [&](int midi) {
    // Semitones above the root with octaves removed: note 60 over root 45 is 15, which becomes 3,
    // the minor third.
    const int rel = ((midi - chord.root) % 12 + 12) % 12;
    return rel == 0 || rel == 7 || rel == (chord.minor ? 3 : 4);
  };
  std::vector<int> slots(8, -1);
  for (int s = 0; s < 8; ++s) {
    // Slot 0 always sounds; the others rest about three times in ten. A rest uses one random draw
    // and a note two, so an extra draw changes the remainder of the bar.
    if (s != 0 && chance() < 0.3) continue;
    // Gives a step from -2 to 2 scale degrees.
    const int step = static_cast<int>(std::floor(chance() * 5.0)) - 2;
    degree = std::clamp(degree + step, 0, SCALE_SIZE - 1);
    if (s % 4 == 0) {
      // Nearest chord tone on the strong beats.
      for (int d = 0; d < SCALE_SIZE; ++d) {
        if (degree + d < SCALE_SIZE && isChordTone(SCALE[degree + d])) { degree += d; break; }
        if (degree - d >= 0 && isChordTone(SCALE[degree - d])) { degree -= d; break; }
      }
    }
    slots[static_cast<size_t>(s)] = SCALE[degree] + 12;
  }
  return slots;
}

// One bar of the arrangement: which parts play and how.
struct Bar {
  int chord;     // index into the chord table
  int tune;      // melody bars with the same number repeat the same tune; -1 is none
  bool kick;     // bass drum on beats one and three
  bool busyHats; // hats on every eighth instead of the off-beats
  int octave;    // melody transposition in octaves
};

Clip MusicLoop() {
  const int64_t frames = FramesOf(BARS * 4 * BEAT);
  LoopBuffer out(frames);
  const Chord CHORDS[] = {{48, false}, {45, true}, {41, false}, {43, false}, {40, true}, {50, true}};
  enum { C, Am, F, G, Em, Dm };
  // A theme, a brighter answer, a quiet bridge without drums and the theme again, so that ten
  // minutes of play hear the same bar only every minute and a half.
  std::vector<Bar> bars;
  const int theme[8] = {C, Am, F, G, C, Am, F, G};
  const int answer[8] = {F, G, Em, Am, Dm, G, C, G};
  const int bridge[8] = {Am, F, C, G, Am, F, Dm, G};
  for (int i = 0; i < 16; ++i) bars.push_back({theme[i % 8], i < 8 ? i : (i == 15 ? 8 : i - 8), i >= 2, false, 1});
  for (int i = 0; i < 16; ++i) bars.push_back({answer[i % 8], 10 + i % 8 + (i >= 8 && i % 4 == 3 ? 8 : 0), true, true, 1});
  for (int i = 0; i < 8; ++i) bars.push_back({bridge[i], i % 2 ? -1 : 30 + i, false, false, 0});
  for (int i = 0; i < 8; ++i) bars.push_back({theme[i], i == 7 ? 9 : i, true, i >= 4, 1});

  Noise hats(0x4A75);
  int degree = 4;
  std::map<int, std::vector<int>> tunes;
  for (int bar = 0; bar < BARS; ++bar) {
    const Bar& b = bars[static_cast<size_t>(bar)];
    const Chord& chord = CHORDS[b.chord];
    const double t0 = bar * 4 * BEAT;
    const int third = chord.minor ? 3 : 4;
    const double padLevel = b.kick ? 0.05 : 0.075;
    for (int interval : {0, third, 7, 12}) Pad(out, t0, NoteHz(chord.root + 12 + interval), padLevel, 4 * BEAT);
    // Bass on beats one and three, a fifth pushing into beat three; the bridge holds one note.
    if (b.kick) {
      Note(out, t0, NoteHz(chord.root), 0.32, 0.35, 0.95, PLUCK, 1.0, 1.0, 0.005);
      Note(out, t0 + 1.5 * BEAT, NoteHz(chord.root + 7), 0.16, 0.2, 0.24, PLUCK, 1.0, 1.0, 0.005);
      Note(out, t0 + 2 * BEAT, NoteHz(chord.root), 0.28, 0.35, 0.95, PLUCK, 1.0, 1.0, 0.005);
      Kick(out, t0, 0.35);
      Kick(out, t0 + 2 * BEAT, 0.28);
    } else {
      Note(out, t0, NoteHz(chord.root), 0.26, 0.9, 1.9, PLUCK, 1.0, 1.0, 0.01);
    }
    const int hatSlots = b.busyHats ? 8 : 4;
    for (int e = 0; e < hatSlots && (b.kick || bar % 2 == 1); ++e) {
      const double at = b.busyHats ? e * BEAT / 2 : (e + 0.5) * BEAT;
      Hat(out, t0 + at, e % 2 ? 0.05 : 0.035, hats);
    }

    if (b.tune < 0) continue;
    if (!tunes.count(b.tune)) tunes[b.tune] = MelodyBar(chord, 0x3E10D1 + static_cast<uint64_t>(b.tune) * 7919, degree);
    const std::vector<int>& melody = tunes[b.tune];
    for (int s = 0; s < 8; ++s) {
      if (melody[static_cast<size_t>(s)] < 0) continue;
      int held = 1;
      while (s + held < 8 && melody[static_cast<size_t>(s + held)] < 0 && held < 3) ++held;
      const int note = melody[static_cast<size_t>(s)] + 12 * (b.octave - 1);
      Note(out, t0 + s * BEAT / 2, NoteHz(note), 0.2, 0.35, held * BEAT / 2 + 0.25, PLUCK, 0.8, 1.0, 0.004);
    }
  }
  return Finish("music_loop", 2, out.Data(), 0.6);
}

// The order here is the order of ClipNames. Each key repeats the name its function passes to
// Finish, so change both together.
const std::vector<std::pair<std::string, std::function<Clip()>>>& Recipes() {
  static const std::vector<std::pair<std::string, std::function<Clip()>>> recipes = {
      {"coin", Coin},     {"coin_tick", CoinTick},         {"merge", Merge},   {"pop", Pop},
      {"balloon_burst", BalloonBurst}, {"button_click", ButtonClick}, {"upgrade", Upgrade},
      {"refuse", Refuse}, {"reverse", Reverse}, {"music_loop", MusicLoop}};
  return recipes;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid while the program runs.
const std::vector<std::string>& ClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& r : Recipes()) n.push_back(r.first);
    return n;
  }();
  return names;
}

// Synthesises the clip afresh on each call. An unknown name throws, which the command-line tool
// reports before exiting with 1.
Clip BuildClip(const std::string& name) {
  for (const auto& r : Recipes()) {
    if (r.first == name) return r.second();
  }
  throw std::invalid_argument("unknown clip '" + name + "'");
}

}  // namespace Synth
