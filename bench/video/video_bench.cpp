// One 1280 x 720 video frame: decoded by FFmpeg, converted from YUV 4:2:0 to RGBA, and
// uploaded to a texture on a headless GPU context. The clip (uncompressed YUV in a Y4M file,
// 60 frames) is written to a temporary folder first, so the decode step is FFmpeg's raw
// video decoder; the conversion and the upload are the same as for any other codec.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/gpu/context.h"
#include "engine/gpu/texture.h"
#include "engine/video/video_decoder.h"

namespace {

constexpr int W = 1280, H = 720, FRAMES = 60;

std::filesystem::path WriteClip() {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("millrace-bench-720p-" + std::to_string(::getpid()) + ".y4m");
  std::ofstream out(file, std::ios::binary);
  out << "YUV4MPEG2 W" << W << " H" << H << " F30:1 Ip A1:1 C420jpeg\n";
  std::vector<char> luma(static_cast<size_t>(W) * H), chroma(static_cast<size_t>(W / 2) * (H / 2), 'x');
  for (int f = 0; f < FRAMES; ++f) {
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<char>((i + static_cast<size_t>(f) * 7) & 0xff);
    out << "FRAME\n";
    out.write(luma.data(), static_cast<std::streamsize>(luma.size()));
    out.write(chroma.data(), static_cast<std::streamsize>(chroma.size()));
    out.write(chroma.data(), static_cast<std::streamsize>(chroma.size()));
  }
  return file;
}

void BM_DecodeConvertUpload720p(benchmark::State& state) {
  std::unique_ptr<Engine::GpuContext> gpu;
  try {
    gpu = Engine::GpuContext::Create({Engine::GpuContextKind::Headless});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const std::filesystem::path clip = WriteClip();
  {
    Engine::VideoDecoder decoder(clip);
    Engine::Texture2D texture(W, H, Engine::FilterMode::Bilinear);
    std::vector<Engine::Color32> pixels;
    double at = 0.0;
    for (auto _ : state) {
      if (!decoder.DecodeNext(pixels, at)) {
        decoder.Rewind();
        decoder.DecodeNext(pixels, at);
      }
      texture.SetPixels32(pixels);
      texture.Apply();
    }
  }
  std::filesystem::remove(clip);
}
BENCHMARK(BM_DecodeConvertUpload720p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
