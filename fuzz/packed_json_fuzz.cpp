// The bucket decoder. The first byte picks where the rest of the input enters, so that every
// layer is reached directly and not only through the ones above it:
//   0  the stored text itself
//   1  the gzip bytes (wrapped in Base64 and the stored object)
//   2  the Base64 text of "data"
//   3  the table's JSON text (gzipped and wrapped)
// Whatever decodes must encode and decode back to the same table.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/base64.h"
#include "engine/base/gzip.h"
#include "engine/prefs/packed_json.h"

namespace {

using nlohmann::json;

std::string StoredWithData(std::string_view data) {
  json stored{{"version", "0.0.1.0"}, {"compressed", true}, {"data", std::string(data)}};
  return stored.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string stored;
  switch (data[0] % 4) {
    case 0:
      stored = body;
      break;
    case 1: {
      std::string out, error;
      if (Engine::Gzip::Decompress(body, out, 1 << 20, &error)) {
        std::string again;
        Check(Engine::Gzip::Decompress(Engine::Gzip::Compress(out), again, 1 << 20) && again == out);
      } else {
        Check(out.empty() && !error.empty());
      }
      stored = StoredWithData(Engine::Base64::Encode(body));
      break;
    }
    case 2: {
      std::string out, error;
      if (Engine::Base64::Decode(body, out, &error)) {
        Check(Engine::Base64::Encode(out) == body);  // only the canonical text is accepted
      } else {
        Check(out.empty() && !error.empty());
      }
      stored = StoredWithData(body);
      break;
    }
    default:
      stored = StoredWithData(Engine::Base64::Encode(Engine::Gzip::Compress(body)));
      break;
  }

  json table;
  std::string error;
  if (!Engine::PackedJson::Decode(stored, table, &error)) {
    Check(!error.empty() && table == json::object());
    return 0;
  }
  Check(table.is_object());
  json again;
  Check(Engine::PackedJson::Decode(Engine::PackedJson::Encode(table), again, &error));
  Check(again == table);
  return 0;
}
