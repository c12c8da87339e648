/*
 * Plays a video by keeping a clock and decoding frames as that clock passes them. Prepare opens
 * the decoder, Play decodes the first picture at once, and Update then advances the time and
 * decodes until the current picture is no longer due to be replaced. A frame count of zero marks a
 * start from the beginning, which is why Stop resets it together with the clock and rewinds the
 * decoder.
 */
#include "engine/video/video_player.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/base/asset_root.h"
#include "engine/object/type_registry.h"

namespace Engine {

std::filesystem::path VideoPlayer::VideoRoot() { return AssetRoot() / "Videos"; }

bool VideoPlayer::Prepare() {
  if (m_decoder) return true;
  // A failed open is not tried again, so repeated calls to Play log it once.
  if (m_failed) return false;
  try {
    m_decoder = std::make_unique<VideoDecoder>(VideoDecoder::ResolveInside(VideoRoot(), url));
  } catch (const VideoError& e) {
    m_failed = true;
    m_failure = e.what();
    // A build without a decoder is meant to play nothing; any other failure is an error.
    if (dynamic_cast<const VideoUnavailable*>(&e) != nullptr)
      Log::Warning(e.what(), "; nothing is played");
    else
      Log::Error(e.what(), "; nothing is played");
    return false;
  }
  // Without a GPU context there is no texture; frames are still decoded and Upload does nothing.
  if (GpuContext::Current())
    m_texture = std::make_shared<Texture2D>(m_decoder->width(), m_decoder->height(), FilterMode::Bilinear);
  return true;
}

void VideoPlayer::Play() {
  if (!Prepare()) return;
  if (m_frame == 0) {
    try {
      if (!DecodeNextFrame()) throw VideoError("video " + (VideoRoot() / url).string() + ": has no frame that can be decoded");
    } catch (const VideoError& e) {
      m_failed = true;
      m_decoder.reset();
      Log::Error(e.what(), "; nothing is played");
      return;
    }
    Upload();
  }
  m_playing = true;
}

void VideoPlayer::Stop() {
  m_playing = false;
  m_time = 0.0;
  m_nextFrameAt = 0.0;
  m_frame = 0;
  if (m_decoder) m_decoder->Rewind();
}

bool VideoPlayer::DecodeNextFrame() {
  double at = 0.0;
  if (!m_decoder->DecodeNext(m_pixels, at)) {
    if (!isLooping) {
      m_playing = false;
      return false;
    }
    m_decoder->Rewind();
    // The clock restarts with the picture, since frame times count from the start of the file.
    m_time = 0.0;
    if (!m_decoder->DecodeNext(m_pixels, at)) {
      m_playing = false;
      return false;
    }
  }
  ++m_frame;
  // At 25 frames per second, a frame starting at 2.0 s is replaced at 2.04 s.
  m_nextFrameAt = at + 1.0 / m_decoder->frameRate();
  return true;
}

void VideoPlayer::Upload() {
  if (!m_texture) return;
  m_texture->SetPixels32(m_pixels);
  m_texture->Apply();
}

void VideoPlayer::Update() {
  if (!m_playing || !m_decoder) return;
  m_time += static_cast<double>(Time::deltaTime()) * m_playbackSpeed;
  // Catch up frame by frame; a long frame uploads only the latest picture that is due.
  bool decoded = false;
  while (m_playing && m_time >= m_nextFrameAt) decoded = DecodeNextFrame() || decoded;
  if (decoded) Upload();
}

void VideoPlayer::Reflect(Engine::TypeBuilder<VideoPlayer>& t) {
  t.Field("url", &VideoPlayer::url);
  t.Field("isLooping", &VideoPlayer::isLooping);
}

}  // namespace Engine
