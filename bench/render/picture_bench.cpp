// What a screenshot costs the frame that takes it, once the pixels are read back: encoding and
// writing the PNG there (the baseline), against handing the pixels to the picture writer.
// The pixels are the README's picture of the game, at 540x960 and scaled to 1080x1920.

#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/render/picture_writer.h"

namespace {

using Engine::Color32;

std::vector<Color32> GamePicture(int width, int height) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(SAMPLE_PICTURE, &w, &h, &n, 4);
  if (data == nullptr) throw std::runtime_error(std::string("cannot read ") + SAMPLE_PICTURE);
  std::vector<Color32> out(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = data + (static_cast<size_t>(y * h / height) * static_cast<size_t>(w) + static_cast<size_t>(x * w / width)) * 4;
      out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = {p[0], p[1], p[2], p[3]};
    }
  stbi_image_free(data);
  return out;
}

std::filesystem::path Target() { return std::filesystem::temp_directory_path() / "millrace-picture-bench.png"; }

void BM_ScreenshotEncodedOnTheFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
  const auto pixels = GamePicture(width, height);
  for (auto _ : state) Engine::WritePNG(Target(), width, height, pixels);
  std::filesystem::remove(Target());
}

void BM_ScreenshotHandedToTheWriter(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
  const auto pixels = GamePicture(width, height);
  Engine::PictureWriter writer;
  for (auto _ : state) {
    writer.Write(Target(), width, height, pixels);  // the copy the frame makes of its read-back
    state.PauseTiming();
    if (writer.Finish() != 0) state.SkipWithError("the picture could not be written");
    state.ResumeTiming();
  }
  std::filesystem::remove(Target());
}

BENCHMARK(BM_ScreenshotEncodedOnTheFrame)->Arg(540)->Arg(1080)->Iterations(8)->Unit(benchmark::kMillisecond);
// A fixed count: with the encoding outside the timing, the library would run hundreds of them.
BENCHMARK(BM_ScreenshotHandedToTheWriter)->Arg(540)->Arg(1080)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
