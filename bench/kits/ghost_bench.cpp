// Saving and loading a ten-minute recording at 30 samples a second (18,000 frames, about
// 3 MB): the text written, flushed to the disk and linked in; and the file read, parsed by the
// strict reader and checked.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/base/random.h"
#include "kits/ghosts/GhostFile.h"

namespace {

using namespace TQGameplay;

GhostData TenMinutes() {
  GhostData d;
  d.m_fileName = "Track_l1_g0";
  d.m_frameRate = 30.0f;
  d.m_recordingTime = 600.0f;
  Engine::Rng rng(3);
  // 600 seconds at 30 frames a second make the 18,000 frames, and the fixed seed gives the same
  // recording on every run.
  for (int i = 0; i < 18000; ++i) {
    Frame f;
    f.position = {rng.Range(-500.0f, 500.0f), rng.Range(0.0f, 20.0f), rng.Range(-500.0f, 500.0f)};
    f.rotation = Engine::Quaternion::AngleAxis(rng.Range(0.0f, 360.0f), Engine::Vector3::up());
    // Sparse extras: 400 frames carry one event bit and 200 carry metadata. Frame 45 gets 1 << 3 =
    // 8 and frame 90 gets 1 << 6 = 64, so all seven bits come round.
    if (i % 45 == 0) f.events = 1 << (i % 7);
    if (i % 90 == 0) f.AddMetadata({1, rng.Range(0.0f, 100.0f)});
    d.m_frames.push_back(std::move(f));
  }
  return d;
}

std::filesystem::path Folder() {
  // The process id keeps runs going on at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("millrace-ghost-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_GhostSave(benchmark::State& state) {
  const GhostData data = TenMinutes();
  const std::filesystem::path file = Folder() / "Track_l1_g0.bytes";
  size_t bytes = 0;
  for (auto _ : state) {
    std::string error;
    const std::string text = GhostFile::Write(data);
    bytes = text.size();
    if (GhostFile::WriteNew(file, text, error) != GhostFile::WriteResult::Written) state.SkipWithError(error.c_str());
    state.PauseTiming();
    // Each pass must start with no file at this path; the removal is left out of the timing.
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  std::filesystem::remove_all(file.parent_path());
}

void BM_GhostLoad(benchmark::State& state) {
  const std::filesystem::path file = Folder() / "Track_l1_g0.bytes";
  std::string error;
  // Written once before the loop, so only reading and parsing are timed.
  GhostFile::WriteNew(file, GhostFile::Write(TenMinutes()), error);
  for (auto _ : state) {
    std::string text;
    GhostData back;
    // Parsing runs only if the file was read, so error tells of the step that failed.
    if (!GhostFile::ReadFile(file, text, error) || !GhostFile::Read(text, back, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(back.m_frames.data());
  }
  std::filesystem::remove_all(file.parent_path());
}

}  // namespace

BENCHMARK(BM_GhostSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GhostLoad)->Unit(benchmark::kMillisecond);
