// One 1280 x 720 video frame: decoded by FFmpeg, converted from YUV 4:2:0 to RGBA, and
// uploaded to a texture on a headless GPU context. Two clips of 60 frames are written to a
// temporary folder first: uncompressed YUV in a Y4M file (the raw decoder: conversion and
// upload only), and Motion JPEG in Matroska (a real decoder at work).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <stdexcept>

#include "engine/gpu/context.h"
#include "engine/gpu/texture.h"
#include "engine/video/video_decoder.h"

namespace {

// Each benchmark first makes sure the shared GPU context exists, then writes its own clip, runs
// the common decode and upload loop over it and deletes the clip. The context sits in a global
// that the first benchmark to need it creates and main releases after the run. Writing a clip
// happens outside the timed loop, so its cost stays out of the result, even when the library calls
// a benchmark again to settle its iteration count.
constexpr int W = 1280, H = 720, FRAMES = 60;

// The process id in the name keeps two runs at the same time from writing over each other's clip.
std::filesystem::path WriteClip() {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("millrace-bench-720p-" + std::to_string(::getpid()) + ".y4m");
  std::ofstream out(file, std::ios::binary);
  out << "YUV4MPEG2 W" << W << " H" << H << " F30:1 Ip A1:1 C420jpeg\n";
  // In 4:2:0 each chroma plane has half the width and half the height: 921600 luma bytes and twice
  // 230400 chroma bytes make 1382400 per frame.
  std::vector<char> luma(static_cast<size_t>(W) * H), chroma(static_cast<size_t>(W / 2) * (H / 2), 'x');
  for (int f = 0; f < FRAMES; ++f) {
    // The ramp shifts by 7 each frame and wraps at 256: byte 0 is 0 in frame 0, 7 in frame 1 and 3
    // in frame 37 (259 & 0xff).
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<char>((i + static_cast<size_t>(f) * 7) & 0xff);
    out << "FRAME\n";
    out.write(luma.data(), static_cast<std::streamsize>(luma.size()));
    out.write(chroma.data(), static_cast<std::streamsize>(chroma.size()));
    out.write(chroma.data(), static_cast<std::streamsize>(chroma.size()));
  }
  return file;
}

/// The same moving pattern as Motion JPEG in Matroska.
std::filesystem::path WriteMjpegClip() {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("millrace-bench-720p-" + std::to_string(::getpid()) + ".mkv");
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "matroska", file.c_str()) < 0) throw std::runtime_error("no muxer");
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec) throw std::runtime_error("no Motion JPEG encoder");
  AVStream* stream = avformat_new_stream(out, nullptr);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = W;
  enc->height = H;
  enc->pix_fmt = AV_PIX_FMT_YUVJ420P;
  // Ticks of one frame, so the frame index can serve as the timestamp.
  enc->time_base = {1, 30};
  enc->framerate = {30, 1};
  // Must be set before the encoder opens, since that is when it decides where its headers go.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(enc, codec, nullptr) < 0) throw std::runtime_error("cannot start the encoder");
  // Only after opening, so that whatever the encoder filled in is copied to the stream too.
  avcodec_parameters_from_context(stream->codecpar, enc);
  stream->time_base = enc->time_base;
  if (avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out, nullptr) < 0)
    throw std::runtime_error("cannot write " + file.string());
  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = W;
  frame->height = H;
  av_frame_get_buffer(frame, 0);
  AVPacket* packet = av_packet_alloc();
  // Takes packets until the encoder wants more input or, after the flush, has ended. The muxer may
  // have changed the stream's time base when the header was written, hence the rescaling. The
  // interleaved write takes over the packet's data and leaves it blank for reuse.
  auto drain = [&] {
    while (avcodec_receive_packet(enc, packet) == 0) {
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(out, packet);
    }
  };
  for (int f = 0; f < FRAMES; ++f) {
    // The encoder may still hold a reference to the last frame's buffer; this gives the loop a
    // buffer of its own to overwrite.
    av_frame_make_writable(frame);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>((x + y + f * 7) & 0xff);
    for (int y = 0; y < H / 2; ++y)
      for (int x = 0; x < W / 2; ++x) {
        frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + (x & 31));
        frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(128 - (y & 31));
      }
    frame->pts = f;
    avcodec_send_frame(enc, frame);
    drain();
  }
  // A null frame tells the encoder that no more input comes, so the drain below gets the packets
  // it held back.
  avcodec_send_frame(enc, nullptr);
  drain();
  av_write_trailer(out);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avio_closep(&out->pb);
  avformat_free_context(out);
  return file;
}

void DecodeConvertUpload(benchmark::State& state, const std::filesystem::path& clip) {
  Engine::VideoDecoder decoder(clip);
  Engine::Texture2D texture(W, H, Engine::FilterMode::Bilinear);
  std::vector<Engine::Color32> pixels;
  double at = 0.0;
  for (auto _ : state) {
    // The clip has 60 frames, so a longer run meets its end and starts over; that iteration also
    // pays for the failed decode and the rewind.
    if (!decoder.DecodeNext(pixels, at)) {
      decoder.Rewind();
      decoder.DecodeNext(pixels, at);
    }
    texture.SetPixels32(pixels);
    texture.Apply();
  }
  state.SetLabel(decoder.formatName());
}

std::unique_ptr<Engine::GpuContext> g_gpu;

bool EnsureGpu(benchmark::State& state) {
  // After a failure the global is still null, so the next benchmark tries again and reports its
  // own error.
  if (g_gpu) return true;
  try {
    g_gpu = Engine::GpuContext::Create({Engine::GpuContextKind::Headless});
    return true;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return false;
  }
}

void BM_DecodeConvertUpload720pMjpeg(benchmark::State& state) {
  // Checked before the clip is written, so a skipped run leaves no file behind.
  if (!EnsureGpu(state)) return;
  const std::filesystem::path clip = WriteMjpegClip();
  DecodeConvertUpload(state, clip);
  std::filesystem::remove(clip);
}
BENCHMARK(BM_DecodeConvertUpload720pMjpeg)->Unit(benchmark::kMillisecond);

void BM_DecodeConvertUpload720p(benchmark::State& state) {
  if (!EnsureGpu(state)) return;
  const std::filesystem::path clip = WriteClip();
  DecodeConvertUpload(state, clip);
  std::filesystem::remove(clip);
}
BENCHMARK(BM_DecodeConvertUpload720p)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Released here, with every benchmark's texture already gone, rather than during static
  // destruction.
  g_gpu.reset();
  return 0;
}
