/*
 * Decodes the video stream of a local file into RGBA pictures, one per call. The constructor opens
 * the container, picks a stream and starts its codec; DecodeNext then takes a frame from
 * Impl::Receive, which feeds packets to the codec until a frame comes out, and converts it to the
 * caller's pixels. Rewind returns to the start, also after the end was reached. One packet and one
 * frame are reused throughout, so their contents are released after each use.
 */
#include "engine/video/video_decoder.h"

#include <algorithm>

#include "engine/video/ffmpeg_library.h"

namespace Engine {

namespace {

std::string AvError(int err) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  FFmpeg::Get().av_strerror(err, text, sizeof text);
  return text;
}

// Joined with commas, the form FFmpeg's format_whitelist option takes.
std::string JoinedDemuxers() {
  std::string out;
  for (const std::string& d : VideoDecoder::AllowedDemuxers()) out += (out.empty() ? "" : ",") + d;
  return out;
}

}  // namespace

// Owns every FFmpeg object of one decoder. It is fully built before the VideoDecoder constructor's
// body runs, so when that body throws, this destructor still frees whatever was opened so far.
struct VideoDecoder::Impl {
  const FFmpeg::Api& ff = FFmpeg::Get();  // first: the members below need it
  std::string file;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = ff.av_packet_alloc();
  AVFrame* frame = ff.av_frame_alloc();
  int stream = -1;
  double timeBase = 0.0;
  double frameRate = 0.0;
  std::string formatName;
  // Set once the file has no more packets and the codec is handing out its last frames; only
  // Rewind clears it.
  bool flushing = false;

  // Each of these functions accepts an object that was never created, so a half-opened decoder
  // needs no special case.
  ~Impl() {
    ff.sws_freeContext(scale);
    ff.avcodec_free_context(&codec);
    ff.avformat_close_input(&format);
    ff.av_packet_free(&packet);
    ff.av_frame_free(&frame);
  }
  [[noreturn]] void Fail(const std::string& why) const { throw VideoError("video " + file + ": " + why); }

  /// The next decoded frame into `frame`; false at the end.
  bool Receive() {
    // The codec is asked for a frame before it is given more input, since it may hold several;
    // EAGAIN means it needs another packet. A codec that reorders frames can take several rounds
    // before the first one appears.
    for (;;) {
      const int got = ff.avcodec_receive_frame(codec, frame);
      if (got == 0) return true;
      if (got == AVERROR_EOF) return false;
      if (got != AVERROR(EAGAIN)) Fail("decoding failed: " + AvError(got));
      if (flushing) return false;
      const int read = ff.av_read_frame(format, packet);
      if (read == AVERROR_EOF) {
        flushing = true;
        // A null packet starts draining: the codec gives out the frames it still holds and then
        // reports AVERROR_EOF. Without it the last pictures would be lost.
        ff.avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (read < 0) Fail("reading failed: " + AvError(read));
      // Packets of other streams, such as sound, are read and dropped.
      if (packet->stream_index == stream) {
        const int sent = ff.avcodec_send_packet(codec, packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
          // Fail throws, so the packet is released here rather than by the call below.
          ff.av_packet_unref(packet);
          Fail("decoding failed: " + AvError(sent));
        }
      }
      ff.av_packet_unref(packet);
    }
  }
};

VideoDecoder::VideoDecoder(const std::filesystem::path& file) : m_impl(std::make_unique<Impl>()) {
  Impl& v = *m_impl;
  v.file = file.string();
  if (!v.packet || !v.frame) v.Fail("out of memory");
  AVDictionary* options = nullptr;
  // Limits FFmpeg to local files and the listed containers, so a file that refers to a network
  // address cannot make it connect there.
  v.ff.av_dict_set(&options, "protocol_whitelist", "file", 0);
  v.ff.av_dict_set(&options, "format_whitelist", JoinedDemuxers().c_str(), 0);
  std::error_code ec;
  const std::string url = "file:" + std::filesystem::absolute(file, ec).string();
  const int opened = v.ff.avformat_open_input(&v.format, url.c_str(), nullptr, &options);
  // The open call leaves the options it did not use in the dictionary, which remains ours to free;
  // this comes before the check because Fail throws.
  v.ff.av_dict_free(&options);
  if (opened < 0) v.Fail("cannot open: " + AvError(opened));
  v.formatName = v.format->iformat->name;
  // The whole name is compared, and FFmpeg gives some demuxers a name with commas in it, such as
  // "matroska,webm"; an allowed entry must equal that full string.
  if (std::find(AllowedDemuxers().begin(), AllowedDemuxers().end(), v.formatName) == AllowedDemuxers().end())
    v.Fail("the container " + v.formatName + " is not one of " + JoinedDemuxers());
  if (const int info = v.ff.avformat_find_stream_info(v.format, nullptr); info < 0) v.Fail("unreadable: " + AvError(info));
  const AVCodec* decoder = nullptr;
  v.stream = v.ff.av_find_best_stream(v.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (v.stream < 0 || !decoder) v.Fail("has no video stream that can be decoded");
  const AVStream* st = v.format->streams[v.stream];
  v.codec = v.ff.avcodec_alloc_context3(decoder);
  if (!v.codec) v.Fail("out of memory");
  if (v.ff.avcodec_parameters_to_context(v.codec, st->codecpar) < 0) v.Fail("bad stream parameters");
  if (const int r = v.ff.avcodec_open2(v.codec, decoder, nullptr); r < 0) v.Fail("cannot start the decoder: " + AvError(r));
  if (v.codec->width <= 0 || v.codec->height <= 0) v.Fail("has no picture size");
  // The picture's texture is made from the header's size: a forged one must not reserve gigabytes.
  if (v.codec->width > MAX_SIDE || v.codec->height > MAX_SIDE)
    v.Fail("its pictures are " + std::to_string(v.codec->width) + "x" + std::to_string(v.codec->height) + ", over the " +
           std::to_string(MAX_SIDE) + "x" + std::to_string(MAX_SIDE) + " a video may have");
  v.timeBase = av_q2d(st->time_base);
  // The average rate is preferred, then the stream's base rate, then 30 when neither is usable;
  // 30000/1001 gives about 29.97.
  const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  v.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
}

VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::width() const { return m_impl->codec->width; }
int VideoDecoder::height() const { return m_impl->codec->height; }
double VideoDecoder::frameRate() const { return m_impl->frameRate; }
const std::string& VideoDecoder::formatName() const { return m_impl->formatName; }

bool VideoDecoder::DecodeNext(std::vector<Color32>& pixels, double& seconds) {
  Impl& v = *m_impl;
  if (!v.Receive()) return false;
  const int w = v.frame->width, h = v.frame->height;
  if (w != v.codec->width || h != v.codec->height) {
    // The size was copied out above, so the message can still give it after the frame is released.
    v.ff.av_frame_unref(v.frame);
    v.Fail("a frame is " + std::to_string(w) + "x" + std::to_string(h) + ", not the " + std::to_string(v.codec->width) + "x" +
           std::to_string(v.codec->height) + " its header gives");
  }
  // Reuses the converter while size and format stay the same, otherwise frees it and returns
  // another, so the result must replace the old pointer. Both sizes are equal: only the pixel
  // format changes.
  v.scale = v.ff.sws_getCachedContext(v.scale, w, h, static_cast<AVPixelFormat>(v.frame->format), w, h, AV_PIX_FMT_RGBA,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!v.scale) v.Fail("cannot convert its pixel format");
  pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
  // RGBA is a single plane of four bytes per pixel with no padding between rows, so a width of
  // 1920 gives a stride of 7680. This relies on Color32 being four bytes in that order.
  int dstStride[4] = {w * 4, 0, 0, 0};
  v.ff.sws_scale(v.scale, v.frame->data, v.frame->linesize, 0, h, dst, dstStride);
  const int64_t pts = v.frame->best_effort_timestamp;
  // Timestamps count in units of the stream's time base: 180000 at 1/90000 is 2.0 seconds. A frame
  // without one reports 0.
  seconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * v.timeBase;
  v.ff.av_frame_unref(v.frame);
  return true;
}

void VideoDecoder::Rewind() {
  Impl& v = *m_impl;
  if (const int r = v.ff.av_seek_frame(v.format, v.stream, 0, AVSEEK_FLAG_BACKWARD); r < 0) v.Fail("cannot rewind: " + AvError(r));
  // Drops frames buffered from the old position and ends draining; without it a codec that had
  // reached the end would go on reporting the end.
  v.ff.avcodec_flush_buffers(v.codec);
  v.flushing = false;
}

}  // namespace Engine
