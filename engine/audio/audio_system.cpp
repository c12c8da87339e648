/*
 * Mixes the voices of playing sources into stereo blocks and hands them to one output device. A
 * handle looks its source up by slot and generation on each call and edits it directly; the next
 * block rendered picks the change up. Update moves the mixer on, asks the device for a frame count
 * and renders that many: voices add into a group bus or the direct bus, groups fold into their
 * parents, and the limiter runs over the sum. Positions, applied gains and the limiter gain carry
 * over between blocks, and nothing locks, so rendering and edits must share one thread.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace Engine {
namespace {

// The buses hold exactly this many frames, so RenderBlock must not be asked for more. It also
// bounds the length of a gain ramp.
constexpr int64_t BLOCK_FRAMES = 1024;
constexpr size_t BLOCK_SAMPLES = BLOCK_FRAMES * AUDIO_OUTPUT_CHANNELS;

}  // namespace

// ---- AudioSource -------------------------------------------------------------------------

AudioSource::operator bool() const { return m_system && m_system->Find(m_id); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  auto* s = m_system ? m_system->Find(m_id) : nullptr;
  // Setting the clip that is already there returns early and leaves playback running.
  if (!s || s->clip == clip) return;
  s->clip = std::move(clip);
  s->main.reset();
}

std::shared_ptr<const AudioClip> AudioSource::Clip() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s ? s->clip : nullptr;
}

void AudioSource::SetVolume(float volume) {
  // std::clamp passes NaN through, and one NaN gain would spread through the bus into the whole
  // mix, so it is caught first.
  if (auto* s = m_system ? m_system->Find(m_id) : nullptr) s->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}
float AudioSource::Volume() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s ? s->volume : 0.0f;
}

void AudioSource::SetPitch(float pitch) {
  // NaN is replaced because the pitch is added to the voice's position, which is then cast to a
  // sample index. At pitch 0 the position stands still, so a started voice does not reach its end
  // until the pitch is raised.
  if (auto* s = m_system ? m_system->Find(m_id) : nullptr) s->pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 3.0f);
}
float AudioSource::Pitch() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s ? s->pitch : 1.0f;
}

void AudioSource::SetLoop(bool loop) {
  if (auto* s = m_system ? m_system->Find(m_id) : nullptr) s->loop = loop;
}
bool AudioSource::Loop() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s && s->loop;
}

void AudioSource::SetOutputGroup(MixerGroupId group) {
  auto* s = m_system ? m_system->Find(m_id) : nullptr;
  if (!s) return;
  // RenderBlock indexes the group buses with this value unchecked, so a bad group has to be
  // refused here.
  if (group != NO_MIXER_GROUP && (group < 0 || group >= m_system->m_mixer.GroupCount())) {
    throw std::out_of_range("audio source: no mixer group " + std::to_string(group));
  }
  s->group = group;
}
MixerGroupId AudioSource::OutputGroup() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s ? s->group : NO_MIXER_GROUP;
}

void AudioSource::SetSpatial(bool spatial) {
  if (auto* s = m_system ? m_system->Find(m_id) : nullptr) s->spatial = spatial;
}
bool AudioSource::Spatial() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s && s->spatial;
}

void AudioSource::SetPosition(Vector3 position) {
  if (auto* s = m_system ? m_system->Find(m_id) : nullptr) s->position = position;
}
Vector3 AudioSource::Position() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s ? s->position : Vector3{};
}

void AudioSource::Play(uint64_t delaySamples) {
  auto* s = m_system ? m_system->Find(m_id) : nullptr;
  if (!s || !s->clip) return;
  // The voice takes its own reference to the clip and starts with fresh state: position 0 and a
  // negative applied gain, which makes it begin at full target gain instead of ramping.
  AudioSystem::Voice v;
  v.clip = s->clip;
  v.delay = delaySamples;
  s->main = std::move(v);
  s->paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  auto* s = m_system ? m_system->Find(m_id) : nullptr;
  if (!s || !clip) return;
  // New one-shots go to the back and finished ones are removed without reordering, so the front is
  // the oldest.
  if (s->oneShots.size() >= AUDIO_MAX_ONE_SHOTS) s->oneShots.erase(s->oneShots.begin());
  AudioSystem::Voice v;
  v.clip = std::move(clip);
  // Only the lower end is bounded: a scale above 1 makes the one-shot louder than the source's own
  // volume.
  v.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
  s->oneShots.push_back(std::move(v));
}

void AudioSource::Stop() {
  auto* s = m_system ? m_system->Find(m_id) : nullptr;
  if (!s) return;
  s->main.reset();
  s->oneShots.clear();
  s->paused = false;
}

void AudioSource::StopClip() {
  if (auto* s = m_system ? m_system->Find(m_id) : nullptr) s->main.reset();
}

void AudioSource::Pause() {
  auto* s = m_system ? m_system->Find(m_id) : nullptr;
  // An idle source does not take the pause; otherwise a one-shot started on it later would wait
  // silently for UnPause.
  if (s && (s->main || !s->oneShots.empty())) s->paused = true;
}

void AudioSource::UnPause() {
  if (auto* s = m_system ? m_system->Find(m_id) : nullptr) s->paused = false;
}

bool AudioSource::IsPlaying() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s && !s->paused && (s->main || !s->oneShots.empty());
}

bool AudioSource::IsPaused() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  return s && s->paused;
}

int64_t AudioSource::TimeSamples() const {
  const auto* s = m_system ? m_system->Find(m_id) : nullptr;
  // The fraction is cut off, so position 2.75 gives 2. A clip still in its delay gives 0.
  return s && s->main ? static_cast<int64_t>(s->main->position) : 0;
}

void AudioSource::Destroy() {
  if (m_system) m_system->DestroySource(m_id);
}

// ---- AudioSystem -------------------------------------------------------------------------

AudioSystem::AudioSystem(AudioMixerSettings mixer)
    : m_mixer(std::move(mixer)), m_output(std::make_unique<NullAudioDevice>()) {
  // Sized from m_mixer because the parameter has already been moved from. One bus and one applied
  // gain per group, matched by index; -1 marks a group that has not been rendered yet.
  m_groupBuses.assign(static_cast<size_t>(m_mixer.GroupCount()), std::vector<float>(BLOCK_SAMPLES));
  m_directBus.resize(BLOCK_SAMPLES);
  m_groupApplied.assign(static_cast<size_t>(m_mixer.GroupCount()), -1.0f);
}

AudioSystem::~AudioSystem() = default;

// The returned pointer points into m_sources and is invalid once CreateSource grows that vector,
// so look it up again afterwards. Generations start at 1, so the default id (0, 0) does not match
// a fresh slot.
AudioSystem::Source* AudioSystem::Find(AudioSourceId id) {
  if (id.index >= m_sources.size()) return nullptr;
  Source& s = m_sources[id.index];
  return s.alive && s.generation == id.generation ? &s : nullptr;
}

const AudioSystem::Source* AudioSystem::Find(AudioSourceId id) const {
  return const_cast<AudioSystem*>(this)->Find(id);
}

AudioSource AudioSystem::CreateSource() {
  uint32_t index;
  if (!m_freeSlots.empty()) {
    index = m_freeSlots.back();
    m_freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(m_sources.size());
    m_sources.emplace_back();
  }
  Source& s = m_sources[index];
  // Resetting the slot would put its generation back to 1 and bring old handles to life again, so
  // the number is carried across the reset.
  const uint32_t generation = s.generation;
  s = Source{};
  s.generation = generation;
  s.alive = true;
  return AudioSource(this, {index, generation});
}

void AudioSystem::DestroySource(AudioSourceId id) {
  Source* s = Find(id);
  if (!s) return;
  s->alive = false;
  s->main.reset();
  s->oneShots.clear();
  s->clip.reset();
  // Outdates every handle to this source: with slot 4 at generation 1, the next source there gets
  // generation 2 and id (4, 1) finds nothing.
  ++s->generation;
  m_freeSlots.push_back(id.index);
}

AudioSource AudioSystem::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume) {
  if (!clip) return {};
  AudioSource source = CreateSource();
  Source* s = Find(source.Id());
  // Marks the source for removal by Update once it has no voice left. Its group stays
  // NO_MIXER_GROUP, so group volumes do not touch it, though the limiter does.
  s->temporary = true;
  s->spatial = true;
  s->position = position;
  s->clip = std::move(clip);
  source.SetVolume(volume);
  source.Play();
  return source;
}

int AudioSystem::SourceCount() const {
  // Destroyed sources keep their slots for reuse, so the vector's size would count too many.
  return static_cast<int>(std::count_if(m_sources.begin(), m_sources.end(), [](const Source& s) { return s.alive; }));
}

int AudioSystem::VoiceCount() const {
  int n = 0;
  for (const Source& s : m_sources) {
    if (s.alive) n += (s.main ? 1 : 0) + static_cast<int>(s.oneShots.size());
  }
  return n;
}

void AudioSystem::OpenOutput(const AudioOutputSettings& settings) {
  // This may throw, and it runs before any member changes, so the previous output then stays in
  // use.
  AudioOutputChoice choice = OpenAudioOutput(settings);
  m_fixedFrameRate = settings.fixedFrameRate;
  if (!choice.unavailable.empty()) ReportSilence(choice.unavailable);
  m_output = std::move(choice.device);
  Log::Debug("audio: output '", m_output->Name(), "'");
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutputDevice> device) {
  // m_output is dereferenced without a check elsewhere, so a null argument becomes a null device.
  m_output = device ? std::move(device) : std::make_unique<NullAudioDevice>(m_fixedFrameRate);
}

void AudioSystem::ReportSilence(const std::string& reason) {
  if (m_silenceReported) return;
  m_silenceReported = true;
  Log::Warning("audio: no audio device (", reason, "); playing on in silence");
}

void AudioSystem::SetSuspended(bool suspended) {
  if (m_suspended == suspended) return;
  m_suspended = suspended;
  m_output->SetSuspended(suspended);
}

void AudioSystem::Update(double dt) {
  if (m_suspended) return;
  // The mixer moves first so that the blocks below already ramp towards this frame's group
  // volumes.
  m_mixer.Update(dt);
  // Asked once per Update, since the clock-paced devices add up each call. A request for 2500
  // frames is rendered as 1024, 1024 and 452.
  int64_t wanted = m_output->FramesWanted(dt);
  m_scratch.resize(BLOCK_SAMPLES);
  while (wanted > 0) {
    const int64_t n = std::min(wanted, BLOCK_FRAMES);
    std::span<float> block(m_scratch.data(), static_cast<size_t>(n * AUDIO_OUTPUT_CHANNELS));
    Render(block);
    if (!m_output->Submit(block)) {
      ReportSilence("the device '" + std::string(m_output->Name()) + "' stopped");
      // The null device takes over from the next frame on, at the game's clock.
      m_output = std::make_unique<NullAudioDevice>(m_fixedFrameRate);
      break;
    }
    wanted -= n;
  }
  // Runs after rendering, which is what drops finished voices. DestroySource only frees the slot,
  // so the vector keeps its size during the loop.
  for (size_t i = 0; i < m_sources.size(); ++i) {
    const Source& s = m_sources[i];
    if (s.alive && s.temporary && !s.main && s.oneShots.empty()) DestroySource({static_cast<uint32_t>(i), s.generation});
  }
}

void AudioSystem::Render(std::span<float> out) {
  const int64_t frames = static_cast<int64_t>(out.size()) / AUDIO_OUTPUT_CHANNELS;
  for (int64_t at = 0; at < frames; at += BLOCK_FRAMES) {
    RenderBlock(out.data() + at * AUDIO_OUTPUT_CHANNELS, std::min(BLOCK_FRAMES, frames - at));
  }
  m_framesRendered += frames;
}

float AudioSystem::SpatialGain(const Source& source) const {
  if (!source.spatial) return 1.0f;
  // The near bound keeps the division away from zero and the gain at or below 1. A source 4 units
  // away gets 0.25; beyond 500 units the gain stays at 0.002.
  const float d = std::clamp((source.position - m_listener).magnitude(), AUDIO_NEAR_DISTANCE, AUDIO_FAR_DISTANCE);
  return AUDIO_NEAR_DISTANCE / d;
}

void AudioSystem::RenderBlock(float* out, int64_t frames) {
  const size_t samples = static_cast<size_t>(frames * AUDIO_OUTPUT_CHANNELS);
  for (auto& bus : m_groupBuses) std::fill_n(bus.begin(), samples, 0.0f);
  std::fill_n(m_directBus.begin(), samples, 0.0f);

  for (Source& s : m_sources) {
    if (!s.alive || s.paused) continue;
    float* bus = s.group == NO_MIXER_GROUP ? m_directBus.data() : m_groupBuses[static_cast<size_t>(s.group)].data();
    // A voice is rendered even in the block where it ends, and dropped afterwards. One-shots
    // ignore the source's loop flag, or they would not end.
    if (s.main && !RenderVoice(*s.main, s, s.loop, bus, frames)) s.main.reset();
    std::erase_if(s.oneShots, [&](Voice& v) { return !RenderVoice(v, s, false, bus, frames); });
  }

  // Children are listed after their parents: one pass from the back folds every group into its
  // parent before the parent itself is folded. Gains ramp over the block so that a fade driven
  // at the frame rate does not step.
  std::fill_n(out, samples, 0.0f);
  for (int g = m_mixer.GroupCount() - 1; g >= 0; --g) {
    const float target = m_mixer.VolumeLinear(g);
    float& applied = m_groupApplied[static_cast<size_t>(g)];
    // A group's first block starts at its target, so the initial volume does not fade in.
    const float start = applied < 0.0f ? target : applied;
    applied = target;
    const MixerGroupId parent = m_mixer.GroupParent(g);
    float* dst = parent == NO_MIXER_GROUP ? out : m_groupBuses[static_cast<size_t>(parent)].data();
    const float* src = m_groupBuses[static_cast<size_t>(g)].data();
    for (int64_t n = 0; n < frames; ++n) {
      // The last frame lands on the target, where the next block starts. From 0 to 1 over 4 frames
      // the gains are 0.25, 0.5, 0.75 and 1.
      const float gain = start == target ? target : start + (target - start) * static_cast<float>(n + 1) / static_cast<float>(frames);
      dst[2 * n] += src[2 * n] * gain;
      dst[2 * n + 1] += src[2 * n + 1] * gain;
    }
  }
  // Added after the fold, so sources without a group skip every group volume but still pass the
  // limiter.
  for (size_t i = 0; i < samples; ++i) out[i] += m_directBus[i];
  Limit(out, frames);
}

void AudioSystem::Limit(float* out, int64_t frames) {
  // A peak limiter on the whole mix: the gain drops at once to what keeps a frame under the
  // ceiling and recovers over about 80 ms, so that many sounds at once duck together instead
  // of clipping. Below the ceiling, with the gain recovered, samples pass unchanged.
  const float release = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(AUDIO_SAMPLE_RATE)));
  for (int64_t n = 0; n < frames; ++n) {
    float& l = out[2 * n];
    float& r = out[2 * n + 1];
    const float peak = std::max(std::abs(l), std::abs(r));
    // One gain for both channels keeps the stereo balance. A peak of 1.782 needs a gain of 0.5.
    const float needed = peak > AUDIO_LIMIT_CEILING ? AUDIO_LIMIT_CEILING / peak : 1.0f;
    if (needed < m_limiterGain) m_limiterGain = needed;
    else m_limiterGain = std::min(1.0f, m_limiterGain + (needed - m_limiterGain) * release);
    if (m_limiterGain < 1.0f) {
      l = std::clamp(l * m_limiterGain, -AUDIO_LIMIT_CEILING, AUDIO_LIMIT_CEILING);
      r = std::clamp(r * m_limiterGain, -AUDIO_LIMIT_CEILING, AUDIO_LIMIT_CEILING);
    }
  }
}

bool AudioSystem::RenderVoice(Voice& voice, const Source& source, bool loop, float* bus, int64_t frames) {
  const AudioClip& clip = *voice.clip;
  const int64_t length = clip.Frames();
  const int channels = clip.Channels();
  const float* data = clip.Samples().data();
  const double pitch = source.pitch;
  const float target = source.volume * voice.volumeScale * SpatialGain(source);
  const float start = voice.appliedGain < 0.0f ? target : voice.appliedGain;
  voice.appliedGain = target;

  int64_t n = 0;
  // A delay can span blocks: with 1500 frames to wait, a 1024-frame block stays silent and leaves
  // 476, and the next block starts the clip at its frame 476.
  if (voice.delay > 0) {
    const uint64_t wait = std::min<uint64_t>(voice.delay, static_cast<uint64_t>(frames));
    voice.delay -= wait;
    n = static_cast<int64_t>(wait);
  }
  for (; n < frames; ++n) {
    const int64_t i = static_cast<int64_t>(voice.position);
    const float f = static_cast<float>(voice.position - static_cast<double>(i));
    // The frame to blend towards after the last one is the first when looping, and silence
    // otherwise.
    const int64_t next = i + 1 < length ? i + 1 : (loop ? 0 : -1);
    const float gain = start == target ? target : start + (target - start) * static_cast<float>(n + 1) / static_cast<float>(frames);
    float l = data[i * channels];
    // For a mono clip this is the same sample as the left one, so both sides get it.
    float r = data[i * channels + channels - 1];
    if (f != 0.0f) {
      const float nl = next >= 0 ? data[next * channels] : 0.0f;
      const float nr = next >= 0 ? data[next * channels + channels - 1] : 0.0f;
      // Linear interpolation between neighbouring frames: position 2.25 takes three quarters of
      // frame 2 and one quarter of frame 3.
      l += (nl - l) * f;
      r += (nr - r) * f;
    }
    bus[2 * n] += l * gain;
    bus[2 * n + 1] += r * gain;
    voice.position += pitch;
    if (voice.position >= static_cast<double>(length)) {
      if (!loop) return false;
      // The remainder keeps the fraction, so the loop stays in step: at length 100, position 100.5
      // becomes 0.5. It also copes with a step that passes the end of a very short clip more than
      // once.
      voice.position = std::fmod(voice.position, static_cast<double>(length));
    }
  }
  return true;
}

}  // namespace Engine
