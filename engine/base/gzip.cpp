/*
 * Packs a byte string into one gzip member and unpacks one under a size limit, both by driving a
 * zlib stream in a loop. Each round refills the input once zlib has used up the last piece, offers
 * output room, runs one step and counts what came out. Compress writes straight into its growing
 * result, while Decompress goes through a fixed chunk so the limit is checked before anything is
 * appended.
 */
#include "engine/base/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace Engine::Gzip {
namespace {

// zlib counts in uInt; larger buffers are fed in pieces.
constexpr size_t MAX_PIECE = std::numeric_limits<uInt>::max() / 2;
constexpr size_t OUT_CHUNK = 64 * 1024;
constexpr int GZIP_WINDOW = 16 + MAX_WBITS;

Bytef* InPtr(std::string_view s, size_t offset) {
  // zlib's next_in is not const-qualified but is never written through.
  return reinterpret_cast<Bytef*>(const_cast<char*>(s.data() + offset));
}

// Drops partial output, so a failed call does not leave the bytes decoded before the failure.
bool Fail(std::string& out, std::string* error, std::string message) {
  out.clear();
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::string Compress(std::string_view bytes) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  std::string out;
  // A starting guess, not a bound: 1000 input bytes get 564, and if that fills up the buffer grows
  // by 628 to 1192.
  out.resize(std::min<size_t>(bytes.size() / 2 + 64, OUT_CHUNK));
  size_t inPos = 0;
  size_t outPos = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (zs.avail_in == 0 && inPos < bytes.size()) {
      const size_t piece = std::min(MAX_PIECE, bytes.size() - inPos);
      zs.next_in = InPtr(bytes, inPos);
      zs.avail_in = static_cast<uInt>(piece);
      inPos += piece;
    }
    if (outPos == out.size()) out.resize(out.size() + std::min(out.size() + 64, MAX_PIECE));
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + outPos);
    zs.avail_out = static_cast<uInt>(std::min(out.size() - outPos, MAX_PIECE));
    const uInt before = zs.avail_out;
    // Z_FINISH is passed once the last piece is handed over; inPos then stays at the end, so it is
    // repeated until Z_STREAM_END. Empty input finishes at once and still yields a valid member.
    rc = deflate(&zs, inPos == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    outPos += before - zs.avail_out;
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&zs);
      throw std::logic_error("gzip: deflate stream error");
    }
  }
  deflateEnd(&zs);
  out.resize(outPos);
  return out;
}

bool Decompress(std::string_view gz, std::string& out, size_t maxOutput, std::string* error) {
  out.clear();
  z_stream zs{};
  if (inflateInit2(&zs, GZIP_WINDOW) != Z_OK) throw std::bad_alloc();
  // Only a gzip header is accepted: zlib with 16 + MAX_WBITS refuses a zlib or raw stream.
  size_t inPos = 0;
  std::string chunk(OUT_CHUNK, '\0');
  std::string failure;
  while (true) {
    if (zs.avail_in == 0 && inPos < gz.size()) {
      const size_t piece = std::min(MAX_PIECE, gz.size() - inPos);
      zs.next_in = InPtr(gz, inPos);
      zs.avail_in = static_cast<uInt>(piece);
      inPos += piece;
    }
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = static_cast<uInt>(chunk.size());
    const uInt availInBefore = zs.avail_in;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = chunk.size() - zs.avail_out;
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR) {
      failure = std::string("gzip data is corrupt: ") + (zs.msg ? zs.msg : "bad stream");
      break;
    }
    if (rc == Z_MEM_ERROR) {
      inflateEnd(&zs);
      throw std::bad_alloc();
    }
    // out never exceeds maxOutput, so the subtraction cannot wrap. With a limit of 100000, a full
    // first chunk of 65536 leaves 34464, and a second chunk producing more than that fails.
    if (produced > maxOutput - out.size()) {
      failure = "gzip data expands to more than " + std::to_string(maxOutput) + " bytes";
      break;
    }
    out.append(chunk.data(), produced);
    if (rc == Z_STREAM_END) {
      // Leftovers are the bytes zlib was given but did not use plus those not yet fed, so a second
      // gzip member counts too.
      if (zs.avail_in != 0 || inPos < gz.size()) {
        failure = "gzip data has " + std::to_string(zs.avail_in + (gz.size() - inPos)) +
                  " bytes after the end of the stream";
      }
      break;
    }
    // No progress (Z_BUF_ERROR) means the input ran out before the stream's end.
    if (produced == 0 && zs.avail_in == availInBefore) {
      const bool allInputUsed = zs.avail_in == 0 && inPos == gz.size();
      failure = !allInputUsed ? "gzip data could not be decoded"
                : gz.empty()  ? "gzip data is empty"
                              : "gzip data is truncated";
      break;
    }
  }
  inflateEnd(&zs);
  if (!failure.empty()) return Fail(out, error, std::move(failure));
  return true;
}

}  // namespace Engine::Gzip
