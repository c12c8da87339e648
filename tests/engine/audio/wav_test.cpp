// WAV decoding and encoding, clip loading and resampling.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {

using Engine::AudioClip;
using Engine::AudioClipError;
using Engine::DecodeWav;
using Engine::EncodeWav;
using Engine::WavError;
using Engine::WavSampleFormat;

// Builds WAV files chunk by chunk, so tests can make any broken variant.
struct WavBuilder {
  // The defaults describe a valid mono 16-bit PCM file at 44100 Hz, so a test changes only the
  // field it is about. The samples still have to be put in data.
  std::string riff = "RIFF";
  std::string form = "WAVE";
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  // A negative value means that Build works out the block align from channels and bits. Zero or
  // more is written as it stands, even if it contradicts them.
  int alignOverride = -1;
  bool extensible = false;
  // Written only when extensible is set; the leading format tag is then 0xFFFE and this field
  // carries the real format.
  uint16_t subFormat = 1;
  bool withFmt = true;
  bool withData = true;
  bool dataFirst = false;
  std::vector<uint8_t> data;
  // Changes only the size that the data chunk declares, not the bytes that follow it, which is how
  // a truncated file is made. Negative means the true size.
  int64_t dataSizeOverride = -1;
  // These go in front of both fmt and data, in the order given.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraChunks;

  // WAV numbers are little endian, so the low byte goes first: 0x4000 becomes 00 40.
  static void U16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(x & 0xFF); v.push_back(x >> 8); }
  static void U32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF); }
  // Nothing is padded here, so a chunk id must come with its full four characters, as in "fmt "
  // with its space.
  static void Tag(std::vector<uint8_t>& v, const std::string& t) { v.insert(v.end(), t.begin(), t.end()); }

  // Works from the inside out: the fmt contents first, then the body of chunks, and the RIFF
  // header last because its size depends on the finished body.
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> fmt;
    // Bytes per frame, for example 2 channels * 16 bits / 8 = 4.
    const uint16_t align = alignOverride >= 0 ? static_cast<uint16_t>(alignOverride) : static_cast<uint16_t>(channels * bits / 8);
    U16(fmt, extensible ? 0xFFFE : tag);
    U16(fmt, channels);
    U32(fmt, rate);
    U32(fmt, rate * align);
    U16(fmt, align);
    U16(fmt, bits);
    if (extensible) {
      // The extension size counts the bytes after this field: 2 for the bits, 4 for the mask, 2
      // for the sub-format and 14 for the tail make 22.
      U16(fmt, 22);
      U16(fmt, bits);
      // The speaker mask has one bit per channel: front centre for mono, front left and right
      // otherwise.
      U32(fmt, channels == 1 ? 4 : 3);
      U16(fmt, subFormat);
      const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      fmt.insert(fmt.end(), tail, tail + 14);
    }
    std::vector<uint8_t> body;
    auto chunk = [&](const std::string& id, const std::vector<uint8_t>& c, int64_t sizeOverride = -1) {
      Tag(body, id);
      U32(body, sizeOverride >= 0 ? static_cast<uint32_t>(sizeOverride) : static_cast<uint32_t>(c.size()));
      body.insert(body.end(), c.begin(), c.end());
      // RIFF chunks start on even offsets. The pad byte is left out of the declared size, so a
      // 3-byte chunk says 3 but takes up 4.
      if (c.size() % 2) body.push_back(0);
    };
    for (const auto& [id, c] : extraChunks) chunk(id, c);
    if (dataFirst && withData) chunk("data", data, dataSizeOverride);
    if (withFmt) chunk("fmt ", fmt);
    if (!dataFirst && withData) chunk("data", data, dataSizeOverride);
    std::vector<uint8_t> out;
    Tag(out, riff);
    // The RIFF size covers the four-letter form tag and the body, but not the RIFF tag or the size
    // field itself.
    U32(out, static_cast<uint32_t>(body.size() + 4));
    Tag(out, form);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> v;
  // The cast keeps the two's complement bits, so -16384 becomes 0xC000 and is stored as 00 C0.
  for (int16_t x : values) WavBuilder::U16(v, static_cast<uint16_t>(x));
  return v;
}

TEST(WavCodec, EncodeDecodeRoundTripsEveryFormat) {
  // Eight values divide evenly into mono and stereo frames, so one list serves both.
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.999f, 0.125f, -0.375f};
  struct Case { WavSampleFormat format; int channels; float tolerance; };
  // Floats must come back bit for bit equal in value, while 16-bit samples may be off by about one
  // quantisation step.
  for (const Case& c : {Case{WavSampleFormat::FLOAT32, 1, 0.0f}, Case{WavSampleFormat::FLOAT32, 2, 0.0f},
                        Case{WavSampleFormat::PCM16, 1, 1.0f / 32767}, Case{WavSampleFormat::PCM16, 2, 1.0f / 32767}}) {
    SCOPED_TRACE(c.channels);
    const auto bytes = EncodeWav(samples, c.channels, 22050, c.format);
    const auto wav = DecodeWav(bytes, "round.wav");
    EXPECT_EQ(wav.channels, c.channels);
    EXPECT_EQ(wav.sampleRate, 22050);
    ASSERT_EQ(wav.samples.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(wav.samples[i], samples[i], c.tolerance) << i;
  }
}

TEST(WavCodec, DecodesEightBitExtensibleAndOddChunkLayouts) {
  WavBuilder eight;
  eight.bits = 8;
  // Eight-bit WAV samples are unsigned with 128 as the zero level: (0 - 128) / 128 = -1 and (255 -
  // 128) / 128 = 127 / 128.
  eight.data = {0, 128, 255};
  EXPECT_EQ(DecodeWav(eight.Build(), "8bit.wav").samples, (std::vector<float>{-1.0f, 0.0f, 127.0f / 128.0f}));

  WavBuilder ext;
  ext.extensible = true;
  // Sub-format 3 is float. The decoder has to find it here, since the leading tag only says that
  // the header is extensible.
  ext.subFormat = 3;
  ext.bits = 32;
  ext.channels = 2;
  float f[2] = {0.25f, -0.75f};
  ext.data.resize(8);
  std::memcpy(ext.data.data(), f, 8);
  EXPECT_EQ(DecodeWav(ext.Build(), "ext.wav").samples, (std::vector<float>{0.25f, -0.75f}));

  // An odd-sized chunk is padded; data may come before fmt; a partial frame at the end is dropped.
  WavBuilder layout;
  layout.extraChunks = {{"LIST", {1, 2, 3}}};
  layout.dataFirst = true;
  layout.data = Pcm16({16384, -16384});
  // The fifth byte is half a sample after two whole ones, and it also makes the data chunk
  // odd-sized and so padded.
  layout.data.push_back(7);
  const auto wav = DecodeWav(layout.Build(), "layout.wav");
  EXPECT_EQ(wav.samples, (std::vector<float>{0.5f, -0.5f}));
}

TEST(WavCodec, BadFilesGiveAnErrorNamingTheFileAndTheFault) {
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
    const char* message;
  };
  // Wraps one change to a valid four-sample file in a function that builds the bytes when it is
  // called, so each case has a single fault. Cases with another sample width or channel count also
  // resize the data to whole frames, such as 12 bytes for four 24-bit samples, lest a different
  // check fires first.
  auto with = [](auto change) {
    return [change] {
      WavBuilder b;
      b.data = Pcm16({1, 2, 3, 4});
      change(b);
      return b.Build();
    };
  };
  const Case cases[] = {
      {"too short", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F'}; }, "too short"},
      {"not riff", with([](WavBuilder& b) { b.riff = "OggS"; }), "no RIFF header"},
      {"big endian", with([](WavBuilder& b) { b.riff = "RIFX"; }), "'RIFX'"},
      {"not wave", with([](WavBuilder& b) { b.form = "AVI "; }), "not WAVE"},
      {"no fmt", with([](WavBuilder& b) { b.withFmt = false; }), "no fmt chunk"},
      {"no data", with([](WavBuilder& b) { b.withData = false; }), "no data chunk"},
      {"24-bit", with([](WavBuilder& b) { b.bits = 24; b.data.resize(12); }), "PCM bit depth 24"},
      {"64-bit float", with([](WavBuilder& b) { b.tag = 3; b.bits = 64; b.data.resize(16); }), "float bit depth 64"},
      {"adpcm", with([](WavBuilder& b) { b.tag = 2; }), "sample format 2"},
      {"three channels", with([](WavBuilder& b) { b.channels = 3; b.data.resize(12); }), "3 channels"},
      {"align", with([](WavBuilder& b) { b.alignOverride = 3; }), "block align 3"},
      {"zero rate", with([](WavBuilder& b) { b.rate = 0; }), "sample rate 0"},
      {"truncated", with([](WavBuilder& b) { b.dataSizeOverride = 4000; }), "truncated"},
      {"empty", with([](WavBuilder& b) { b.data.clear(); }), "no samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = c.bytes();
    try {
      DecodeWav(bytes, "sounds/broken.wav");
      ADD_FAILURE() << "decoded";
    } catch (const WavError& e) {
      const std::string msg = e.what();
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // message begins with the file name.
      EXPECT_EQ(msg.rfind("sounds/broken.wav: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    }
    // Callers of AudioClip see its own error type, so the WavError from decoding must be turned
    // into AudioClipError.
    EXPECT_THROW(AudioClip::FromWavBytes(bytes, "broken"), AudioClipError);
  }
}

TEST(WavCodec, NonFiniteFloatSamplesBecomeSilence) {
  const std::vector<float> samples = {NAN, INFINITY, 0.5f};
  const auto wav = DecodeWav(EncodeWav(samples, 1, 44100, WavSampleFormat::FLOAT32), "nan.wav");
  // The comparison would fail on any NaN left over, as NaN is not equal even to itself. Infinity
  // must give 0 too, not full scale.
  EXPECT_EQ(wav.samples, (std::vector<float>{0.0f, 0.0f, 0.5f}));
}

TEST(WavWriterTest, FileStaysReadableAfterEveryWriteAndRefusesAfterClose) {
  AudioTest::ScratchDir dir;
  const auto path = dir / "stream.wav";
  Engine::WavWriter writer(path, 2, 44100, WavSampleFormat::FLOAT32);
  // Six samples in two channels are three frames, so two writes make the 6 frames expected below.
  const std::vector<float> block = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f};
  ASSERT_TRUE(writer.Write(block));
  // Read while still open: the header already counts what was written.
  EXPECT_EQ(Engine::ReadWavFile(path).samples, block);
  ASSERT_TRUE(writer.Write(block));
  EXPECT_EQ(Engine::ReadWavFile(path).Frames(), 6);
  writer.Close();
  // A write after Close reports false and must leave both the frame count and the file as they
  // were.
  EXPECT_FALSE(writer.Write(block));
  EXPECT_EQ(writer.FramesWritten(), 6u);
  EXPECT_EQ(Engine::ReadWavFile(path).Frames(), 6);
}

TEST(WavWriterTest, UncreatableFileNamesThePath) {
  AudioTest::ScratchDir dir;
  const auto path = dir / "missing-folder" / "out.wav";
  try {
    Engine::WavWriter writer(path, 2, 44100, WavSampleFormat::PCM16);
    ADD_FAILURE() << "opened";
  } catch (const WavError& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
}

TEST(AudioClipTest, LoadNamesTheClipAndReportsFileFaults) {
  AudioTest::ScratchDir dir;
  const auto good = dir / "coin.wav";
  {
    const std::vector<float> s = {0.5f, 0.25f};
    const auto bytes = EncodeWav(s, 1, 44100, WavSampleFormat::FLOAT32);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const auto clip = AudioClip::Load(good);
  EXPECT_EQ(clip->Name(), "coin");
  EXPECT_EQ(clip->Frames(), 2);
  EXPECT_EQ(clip->Sample(1, 0), 0.25f);

  const auto bad = dir / "bad.wav";
  std::ofstream(bad) << "this is not audio at all, but long enough";
  for (const auto& path : {bad, dir / "absent.wav"}) {
    try {
      AudioClip::Load(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const AudioClipError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
}

TEST(Resampling, ClipsOfOtherRatesArriveAtTheMixerRate) {
  // A constant stays exactly constant, edges included.
  const auto flat = AudioClip::FromSamples("flat", 2, 22050, std::vector<float>(2 * 2205, 0.5f));
  // 2205 frames at 22050 Hz last 0.1 s, which is 4410 frames at 44100 Hz. SourceRate still tells
  // the rate before conversion.
  EXPECT_EQ(flat->Frames(), 4410);
  EXPECT_EQ(flat->SourceRate(), 22050);
  for (float s : flat->Samples()) ASSERT_NEAR(s, 0.5f, 1e-6f);

  // A 1 kHz tone at 48 kHz keeps its pitch and level.
  std::vector<float> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / 48000.0));
  const auto clip = AudioClip::FromSamples("tone", 1, 48000, tone);
  EXPECT_EQ(clip->Frames(), 44100);
  // About a thousand frames are left out at each end, where the resampling filter can reach past
  // the tone. Steps of 37 frames land on varying points of the 44.1-frame period.
  for (int64_t i = 1000; i < 43000; i += 37) {
    ASSERT_NEAR(clip->Sample(i, 0), 0.8 * std::sin(2 * std::numbers::pi * 1000.0 * i / 44100.0), 2e-3) << i;
  }
}

TEST(Resampling, ToneAboveTheNewNyquistIsRemovedNotFoldedDown) {
  std::vector<float> tone(96000);
  // The new rate can hold tones only up to 22050 Hz. Unfiltered, 30000 Hz would fold down to 44100
  // - 30000 = 14100 Hz with its level of 0.8 / sqrt(2), about 0.57 RMS.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * 30000.0 * i / 96000.0));
  const auto clip = AudioClip::FromSamples("high", 1, 96000, tone);
  double energy = 0.0;
  // The ends are skipped because the abrupt start and stop of the tone hold energy at other
  // frequencies. The 4000 frames left out are taken off the divisor as well.
  for (int64_t i = 2000; i < clip->Frames() - 2000; ++i) energy += clip->Sample(i, 0) * clip->Sample(i, 0);
  const double rms = std::sqrt(energy / static_cast<double>(clip->Frames() - 4000));
  EXPECT_LT(rms, 0.01) << "a 30 kHz tone aliased into the audible band";
}

}  // namespace
