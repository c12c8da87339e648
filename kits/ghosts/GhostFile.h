#pragma once
// The recording file: JSON text in UTF-8, keys in a fixed order:
//   {"m_fileName": s, "m_recordingTime": n, "m_frameRate": n, "m_frames": [
//     {"position": {"x","y","z"}, "rotation": {"x","y","z","w"}, "events": i,
//      "metadata": [{"key": i, "vector3Value": {"x","y","z"}, "integerValue": i, "floatValue": n}]}]}
// Reading is strict: the size is capped, the text goes through the strict JSON reader, every
// number must be finite and fit its field, and the frame rate must be above zero.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "kits/ghosts/GhostData.h"

namespace TQGameplay::GhostFile {

inline constexpr size_t MAX_FILE_BYTES = 16u * 1024u * 1024u;
inline constexpr size_t MAX_DEPTH = 8;

std::string Write(const GhostData& data);
/// False with `error` saying what was wrong (and where) when the text is not a recording.
/// A zero rotation reads as the identity.
bool Read(std::string_view text, GhostData& out, std::string& error);
/// Reads a file of at most MAX_FILE_BYTES; false with `error` when it cannot.
bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error);
/// Removes the temporary files that writers which are no longer running left in `folder`.
void RemoveStaleTemporaries(const std::filesystem::path& folder);
enum class WriteResult {
  Written,
  NameTaken,     // `file` exists already
  CreateFailed,  // the file could not be made or linked in
  WriteFailed,   // the file was made but its text could not be written out
};
/// Writes to a temporary file beside `file`, flushes it to the disk and links it in under
/// `file` only if that name is free: an existing file is never replaced, and a crash leaves
/// no half-written recording. Anything but Written comes with `error`.
WriteResult WriteNew(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace TQGameplay::GhostFile
