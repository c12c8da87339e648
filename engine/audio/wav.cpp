/*
 * Converts between WAV bytes and interleaved float samples. Decoding walks the chunks, notes the
 * format fields and where the data lies, checks them after the walk and only then converts.
 * Encoding in memory and the streaming writer share Header and AppendSamples, so both produce the
 * same layout. The writer begins with a header for zero frames and rewrites it after each block
 * and on closing, which works because the header's length depends only on the sample format.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_IEEE_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// The last 14 bytes shared by the standard sub-format GUIDs of extensible WAV files.
constexpr uint8_t GUID_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Largest data chunk that keeps the RIFF size within 32 bits.
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - 64;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Unprintable bytes become '?' so that a tag from a damaged file can be quoted in an error
// message.
std::string FourCC(const uint8_t* p) {
  std::string s(reinterpret_cast<const char*>(p), 4);
  for (char& c : s) {
    if (c < 32 || c > 126) c = '?';
  }
  return s;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
void SetU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

int BytesPerSample(WavSampleFormat f) { return f == WavSampleFormat::PCM16 ? 2 : 4; }

// Header for `frames` frames; the size fields sit at offsets that PatchSizes knows.
std::vector<uint8_t> Header(int channels, int rate, WavSampleFormat format, uint64_t frames) {
  const bool isFloat = format == WavSampleFormat::FLOAT32;
  const uint16_t align = static_cast<uint16_t>(channels * BytesPerSample(format));
  const uint32_t dataBytes = static_cast<uint32_t>(frames * align);
  std::vector<uint8_t> h;
  PutTag(h, "RIFF");
  PutU32(h, 0);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  PutU32(h, isFloat ? 18 : 16);
  PutU16(h, isFloat ? FORMAT_IEEE_FLOAT : FORMAT_PCM);
  PutU16(h, static_cast<uint16_t>(channels));
  PutU32(h, static_cast<uint32_t>(rate));
  PutU32(h, static_cast<uint32_t>(rate) * align);
  PutU16(h, align);
  PutU16(h, static_cast<uint16_t>(BytesPerSample(format) * 8));
  if (isFloat) {
    PutU16(h, 0);
    // Non-PCM formats carry a fact chunk with the frame count.
    PutTag(h, "fact");
    PutU32(h, 4);
    PutU32(h, static_cast<uint32_t>(frames));
  }
  PutTag(h, "data");
  PutU32(h, dataBytes);
  // The RIFF size leaves out its own first 8 bytes. For 100 stereo PCM16 frames the header is 44
  // bytes and the data 400, so the field holds 436.
  SetU32(h.data() + 4, static_cast<uint32_t>(h.size() - 8 + dataBytes));
  return h;
}

// Float samples go out bit for bit, unclamped and little-endian on any host. PCM16 clamps its
// input and turns non-finite values into 0.
void AppendSamples(std::vector<uint8_t>& out, std::span<const float> samples, WavSampleFormat format) {
  if (format == WavSampleFormat::FLOAT32) {
    const size_t at = out.size();
    out.resize(at + samples.size() * 4);
    for (size_t i = 0; i < samples.size(); ++i) {
      uint32_t bits;
      std::memcpy(&bits, &samples[i], 4);
      SetU32(out.data() + at + i * 4, bits);
    }
    return;
  }
  out.reserve(out.size() + samples.size() * 2);
  for (float s : samples) {
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // The decoder's scale (1/32768), so that decoding what was encoded is exact to half a step.
    const long q = std::min(32767L, std::lrint(c * 32768.0f));
    // The cap matters only at the top: 1.0 scales to 32768, one past the int16 range, and becomes
    // 32767, while -1.0 fits as -32768.
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
}

}  // namespace

WavData DecodeWav(std::span<const uint8_t> bytes, const std::string& sourceName) {
  auto fail = [&](const std::string& what) -> WavError { return WavError(sourceName + ": " + what); };
  if (bytes.size() < 12) {
    throw fail("too short for a WAV file (" + std::to_string(bytes.size()) + " bytes)");
  }
  const uint8_t* b = bytes.data();
  const std::string riff = FourCC(b);
  if (riff == "RIFX" || riff == "RF64") throw fail("'" + riff + "' WAV files are not supported (only little-endian RIFF)");
  if (riff != "RIFF") throw fail("not a WAV file (no RIFF header)");
  if (FourCC(b + 8) != "WAVE") throw fail("RIFF file of form '" + FourCC(b + 8) + "', not WAVE");

  bool haveFmt = false;
  uint16_t tag = 0, channels = 0, align = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t at = 12;
  // A tail of fewer than 8 bytes cannot hold a chunk header and is ignored. Unknown chunks are
  // skipped, fmt and data may come in either order, and if one repeats, the last counts.
  while (at + 8 <= bytes.size()) {
    const std::string id = FourCC(b + at);
    const uint64_t size = ReadU32(b + at + 4);
    const size_t body = at + 8;
    const size_t remaining = bytes.size() - body;
    // Comparing with the bytes left avoids adding an untested size to an offset, and keeps the
    // reads below inside the buffer.
    if (size > remaining) {
      throw fail("chunk '" + id + "' declares " + std::to_string(size) + " bytes but only " +
                 std::to_string(remaining) + " remain (truncated file)");
    }
    if (id == "fmt ") {
      if (size < 16) throw fail("fmt chunk too short (" + std::to_string(size) + " bytes)");
      tag = ReadU16(b + body);
      channels = ReadU16(b + body + 2);
      rate = ReadU32(b + body + 4);
      align = ReadU16(b + body + 12);
      bits = ReadU16(b + body + 14);
      if (tag == FORMAT_EXTENSIBLE) {
        if (size < 40) throw fail("extensible fmt chunk too short (" + std::to_string(size) + " bytes)");
        // The 16-byte sub-format GUID starts at offset 24, hence the minimum of 40. Its first two
        // bytes replace the extensible tag, so the later checks treat both kinds of file alike.
        const uint8_t* guid = b + body + 24;
        if (std::memcmp(guid + 2, GUID_TAIL, sizeof GUID_TAIL) != 0) throw fail("unknown extensible sub-format");
        tag = ReadU16(guid);
      }
      haveFmt = true;
    } else if (id == "data") {
      data = b + body;
      dataSize = static_cast<size_t>(size);
    }
    // Chunks are padded to an even length that the size field does not count: after a 5-byte body,
    // 6 bytes are skipped.
    at = body + static_cast<size_t>(size) + (size & 1);
  }
  if (!haveFmt) throw fail("no fmt chunk");
  if (!data) throw fail("no data chunk");
  if (tag != FORMAT_PCM && tag != FORMAT_IEEE_FLOAT) {
    throw fail("unsupported sample format " + std::to_string(tag) + " (PCM or IEEE float only)");
  }
  if (tag == FORMAT_PCM && bits != 8 && bits != 16) {
    throw fail("unsupported PCM bit depth " + std::to_string(bits) + " (8 or 16 only)");
  }
  if (tag == FORMAT_IEEE_FLOAT && bits != 32) {
    throw fail("unsupported float bit depth " + std::to_string(bits) + " (32 only)");
  }
  if (channels != 1 && channels != 2) {
    throw fail(std::to_string(channels) + " channels (mono or stereo only)");
  }
  if (rate == 0 || rate > 768000) throw fail("invalid sample rate " + std::to_string(rate));
  // Channels and bits are nonzero by now, so a matching align is too and can divide below. Stereo
  // at 16 bits gives 2 * 16 / 8 = 4, and 10 data bytes then hold 2 frames.
  const uint16_t expectedAlign = static_cast<uint16_t>(channels * bits / 8);
  if (align != expectedAlign) {
    throw fail("block align " + std::to_string(align) + " does not match " + std::to_string(channels) +
               " channels of " + std::to_string(bits) + " bits");
  }
  // A trailing partial frame is dropped.
  const size_t frames = dataSize / align;
  if (frames == 0) throw fail("data chunk holds no samples");

  WavData out;
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.samples.resize(frames * channels);
  const size_t count = out.samples.size();
  if (tag == FORMAT_PCM && bits == 8) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255 about
    // 0.992.
    for (size_t i = 0; i < count; ++i) out.samples[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f;
  } else if (tag == FORMAT_PCM) {
    for (size_t i = 0; i < count; ++i) {
      out.samples[i] = static_cast<float>(static_cast<int16_t>(ReadU16(data + 2 * i))) / 32768.0f;
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      const uint32_t u = ReadU32(data + 4 * i);
      float f;
      std::memcpy(&f, &u, 4);
      // Non-finite samples would poison every mix they reach.
      out.samples[i] = std::isfinite(f) ? f : 0.0f;
    }
  }
  return out;
}

WavData ReadWavFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WavError(path.string() + ": cannot open (" + std::strerror(errno) + ")");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw WavError(path.string() + ": read error");
  return DecodeWav(bytes, path.string());
}

// The channel count must not be 0, since it divides the sample count. A partial last frame is left
// out: 5 stereo samples give 2 frames.
std::vector<uint8_t> EncodeWav(std::span<const float> interleaved, int channels, int sampleRate,
                               WavSampleFormat format) {
  const uint64_t frames = interleaved.size() / static_cast<size_t>(channels);
  std::vector<uint8_t> out = Header(channels, sampleRate, format, frames);
  AppendSamples(out, interleaved.first(frames * static_cast<size_t>(channels)), format);
  return out;
}

WavWriter::WavWriter(const std::filesystem::path& path, int channels, int sampleRate, WavSampleFormat format)
    : m_path(path), m_channels(channels), m_sampleRate(sampleRate), m_format(format) {
  if (channels != 1 && channels != 2) throw WavError(path.string() + ": a WAV writer takes 1 or 2 channels");
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) throw WavError(path.string() + ": cannot create (" + std::strerror(errno) + ")");
  const std::vector<uint8_t> header = Header(m_channels, m_sampleRate, m_format, 0);
  if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
    // The destructor does not run when a constructor throws, so the file is closed here.
    std::fclose(m_file);
    m_file = nullptr;
    throw WavError(path.string() + ": write failed");
  }
  std::fflush(m_file);
}

WavWriter::~WavWriter() { Close(); }

// True only if every sample was written. A partial last frame or the size limit gives false but
// leaves the file open; a failed write closes it, and later calls return false at once.
bool WavWriter::Write(std::span<const float> interleaved) {
  if (!m_file) return false;
  const uint64_t align = static_cast<uint64_t>(m_channels) * BytesPerSample(m_format);
  // Each write is cut to the room left, so m_frames stays within the limit and the subtraction
  // cannot wrap. Stereo float takes 8 bytes a frame, which allows 536870903 frames.
  const uint64_t room = MAX_DATA_BYTES / align - m_frames;
  const uint64_t frames = std::min<uint64_t>(interleaved.size() / static_cast<size_t>(m_channels), room);
  m_scratch.clear();
  AppendSamples(m_scratch, interleaved.first(frames * static_cast<size_t>(m_channels)), m_format);
  if (std::fwrite(m_scratch.data(), 1, m_scratch.size(), m_file) != m_scratch.size()) {
    // The frame count has not been raised yet, so the header that Close writes covers only the
    // earlier blocks.
    Close();
    return false;
  }
  m_frames += frames;
  PatchSizes();
  return frames * m_channels == interleaved.size();
}

// Needs an open file. The new header covers exactly the bytes of the old one, and the final seek
// puts the next samples after the existing data.
void WavWriter::PatchSizes() {
  const std::vector<uint8_t> header = Header(m_channels, m_sampleRate, m_format, m_frames);
  std::fseek(m_file, 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), m_file);
  std::fseek(m_file, 0, SEEK_END);
}

// Clearing the pointer lets the destructor run after an explicit Close without closing the file
// twice.
void WavWriter::Close() {
  if (!m_file) return;
  PatchSizes();
  std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace Engine
