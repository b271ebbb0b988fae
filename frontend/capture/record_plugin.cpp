#include "frontend/capture/recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace frontend {
namespace {

constexpr int kSampleRate = 44100;
constexpr std::size_t kQueuedFrames = 32;  // pictures waiting for the encoder at most
constexpr std::size_t kRenderedAhead = 1;  // of them rendered, at most
// 4 x 4 slices of a picture, encoded each on its own.
constexpr int kFfv1Slices = 16;

enum class Container { kMatroska, kMp4, kUnknown };

Container ContainerOf(const std::string& path) {
  auto ends = [&](const char* ext) {
    std::size_t n = std::strlen(ext);
    if (path.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i])
        return false;
    return true;
  };
  return ends(".mkv") ? Container::kMatroska : ends(".mp4") ? Container::kMp4 : Container::kUnknown;
}

// The libraries' last error line: it goes into the one-line message of a
// failure instead of onto standard error (encoders log from their threads).
std::mutex g_log_mutex;
std::string g_log_error;

void QuietLog(void* avcl, int level, const char* fmt, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  int prefix = 1;
  av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  const std::lock_guard<std::mutex> lock(g_log_mutex);
  if (!text.empty()) g_log_error = text;
}

// The error's text, and the library's own last word on it when it said one.
std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  const std::lock_guard<std::mutex> lock(g_log_mutex);
  std::string text = buf;
  if (!g_log_error.empty()) text += " (" + std::exchange(g_log_error, std::string()) + ")";
  return text;
}

// Nearest-neighbour copy of a w x h RGB picture into the rectangle
// (x0, y0, pw, ph) of an RGB canvas `cw` pixels wide.
void Place(const pc::video::Image& src, std::uint8_t* canvas, int cw, int x0, int y0, int pw,
           int ph) {
  std::vector<int> cols(static_cast<std::size_t>(pw));
  for (int x = 0; x < pw; ++x) cols[static_cast<std::size_t>(x)] = x * src.width / pw * 3;
  for (int y = 0; y < ph; ++y) {
    const std::uint8_t* row =
        &src.rgb[static_cast<std::size_t>(y * src.height / ph) * src.width * 3];
    std::uint8_t* out = canvas + (static_cast<std::size_t>(y0 + y) * cw + x0) * 3;
    for (int x = 0; x < pw; ++x)
      std::memcpy(out + x * 3, row + cols[static_cast<std::size_t>(x)], 3);
  }
}

// The same for 32-bit pixels into a 0RGB frame; the rest of the frame
// black.
void PlacePixels(const pc::video::PixelImage& src, AVFrame* frame, int x0, int y0, int pw, int ph) {
  std::vector<int> cols(static_cast<std::size_t>(pw));
  for (int x = 0; x < pw; ++x) cols[static_cast<std::size_t>(x)] = x * src.width / pw;
  const bool whole = pw == src.width;
  for (int y = 0; y < frame->height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(frame->data[0] + y * frame->linesize[0]);
    if (y < y0 || y >= y0 + ph) {
      std::fill_n(out, frame->width, 0u);
      continue;
    }
    std::fill_n(out, x0, 0u);
    std::fill(out + x0 + pw, out + frame->width, 0u);
    const std::uint32_t* row =
        &src.pixels[static_cast<std::size_t>((y - y0) * src.height / ph) * src.width];
    if (whole) {
      std::copy_n(row, pw, out + x0);
    } else {
      for (int x = 0; x < pw; ++x) out[x0 + x] = row[cols[static_cast<std::size_t>(x)]];
    }
  }
}

struct Impl {
  RecordOptions options;
  RecorderHooks hooks{};
  Container container = Container::kUnknown;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vstream = nullptr;
  AVStream* astream = nullptr;
  AVFrame* vframe = nullptr;
  AVFrame* aframe = nullptr;
  AVPacket* packet = nullptr;
  // An unchanged picture of an intra-only stream is the last packet again.
  AVPacket* last_picture = nullptr;
  pc::video::Frame last_frame;
  bool reuse_pictures = false;
  SwsContext* to_yuv = nullptr;
  int out_w = 0, out_h = 0;                        // stored picture
  int pic_x = 0, pic_y = 0, pic_w = 0, pic_h = 0;  // where the 4:3 picture goes
  std::vector<std::uint8_t> canvas;                // out_w x out_h RGB
  pc::video::Image image;
  pc::video::PixelImage pixels;
  std::vector<std::int16_t> pending;  // audio not yet a whole encoder frame
  std::int64_t audio_pts = 0;
  bool failed = false;
  std::string failure;

  // The encoder's thread, the thread that renders the pictures ahead of
  // it, and what waits for them: every picture waits for the encoder's
  // thread, so that thread only encodes.
  struct Job {
    bool is_frame = false;
    pc::video::Frame frame;
    std::vector<std::int16_t> samples;
    bool rendered = false;  // `pixels` (or `image`, for YUV) holds the picture
    pc::video::PixelImage pixels;
    pc::video::Image image;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;   // from the machine, to be rendered
  std::deque<Job> ready;  // rendered, to be encoded
  std::size_t queued_frames = 0, ready_frames = 0;
  std::vector<Job> spare;  // pictures' buffers to use again
  bool closing = false, rendered_all = false;
  std::uint64_t frames = 0, dropped = 0;
  bool pixel_pictures = false;     // 32-bit pixels are encoded as they are
  pc::video::Frame rendered_last;  // the renderer's last frame
  bool rendered_any = false;
  std::thread renderer, worker;

  ~Impl() {
    Stop();
    sws_freeContext(to_yuv);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_packet_free(&packet);
    av_packet_free(&last_picture);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  void Fail(const std::string& what) {
    if (!failed) failure = what;
    failed = true;
  }

  // The video encoder's settings: lossless FFV1 in 0RGB for Matroska, H.264
  // in YUV for MP4.
  void SetUpVideo(AVCodecContext* c) const {
    const bool mkv = container == Container::kMatroska;
    c->width = out_w;
    c->height = out_h;
    c->time_base = AVRational{1, 70};
    c->framerate = AVRational{70, 1};
    c->pix_fmt = mkv ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
    // Shown at 4:3 by default; an explicit size is shown as stored.
    c->sample_aspect_ratio =
        options.width ? AVRational{1, 1} : av_div_q(AVRational{4, 3}, AVRational{out_w, out_h});
    // x264 threads by frames; FFV1 by slices, which only its version 3 has
    // (the codec context's level). The slices are fixed, so the same run
    // gives the same file on any machine. Each slice has a thread of its
    // own: a picture waits for its slowest thread, and with fewer threads
    // than slices one of them encodes two (a thread with nothing to do
    // sleeps; on fewer cores the system shares them out).
    c->thread_count = 4;
    if (mkv) {
      c->level = 3;
      c->slices = kFfv1Slices;
      c->thread_type = FF_THREAD_SLICE;
      // Every picture a key frame: its context states start afresh, so an
      // unchanged picture can be stored as the same packet again.
      c->gop_size = 1;
      c->thread_count = kFfv1Slices;
    } else {
      av_opt_set(c->priv_data, "preset", "veryfast", 0);
      av_opt_set(c->priv_data, "crf", "16", 0);
    }
  }

  // The audio encoder's: FLAC of the samples as they are for Matroska, AAC
  // for MP4.
  void SetUpAudio(AVCodecContext* c) const {
    const bool mkv = container == Container::kMatroska;
    c->sample_rate = kSampleRate;
    c->sample_fmt = mkv ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    c->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    c->time_base = AVRational{1, kSampleRate};
    c->bit_rate = mkv ? 0 : 192000;
  }

  // One stream of the file: its encoder set up by `set_up` and opened, the
  // stream described from it, and a frame of the encoder's format to fill.
  // `kind` ("video", "audio") names it in messages.
  bool OpenStream(const AVCodec* codec, const char* kind,
                  void (Impl::*set_up)(AVCodecContext*) const, AVCodecContext*& ctx,
                  AVStream*& stream, AVFrame*& frame, std::string& error) {
    if (!codec) return error = std::string("no ") + kind + " encoder for " + options.path, false;
    ctx = avcodec_alloc_context3(codec);
    (this->*set_up)(ctx);
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(ctx, codec, nullptr);
    if (rc < 0)
      return error = std::string("cannot start the ") + kind + " encoder: " + AvError(rc), false;
    stream = avformat_new_stream(fmt, nullptr);
    avcodec_parameters_from_context(stream->codecpar, ctx);
    stream->time_base = ctx->time_base;
    frame = av_frame_alloc();
    if (ctx->codec_type == AVMEDIA_TYPE_VIDEO) {
      stream->sample_aspect_ratio = ctx->sample_aspect_ratio;
      frame->format = ctx->pix_fmt;
      frame->width = ctx->width;
      frame->height = ctx->height;
      frame->sample_aspect_ratio = ctx->sample_aspect_ratio;
    } else {
      frame->format = ctx->sample_fmt;
      frame->ch_layout = ctx->ch_layout;
      frame->sample_rate = ctx->sample_rate;
      frame->nb_samples = ctx->frame_size > 0 ? ctx->frame_size : 4096;
    }
    if (av_frame_get_buffer(frame, 0) < 0) return error = "out of memory", false;
    return true;
  }

  bool OpenStreams(std::string& error) {
    const bool mkv = container == Container::kMatroska;
    const AVCodec* video_codec =
        mkv ? avcodec_find_encoder(AV_CODEC_ID_FFV1) : avcodec_find_encoder_by_name("libx264");
    if (!video_codec) video_codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!OpenStream(video_codec, "video", &Impl::SetUpVideo, video, vstream, vframe, error))
      return false;
    if (!mkv) canvas.assign(static_cast<std::size_t>(out_w) * out_h * 3, 0);
    return OpenStream(avcodec_find_encoder(mkv ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC), "audio",
                      &Impl::SetUpAudio, audio, astream, aframe, error);
  }

  void Drain(AVCodecContext* ctx, AVStream* stream) {
    for (;;) {
      int rc = avcodec_receive_packet(ctx, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
      if (rc < 0) return Fail("encoding failed: " + AvError(rc));
      if (ctx == video && reuse_pictures) {
        av_packet_unref(last_picture);
        av_packet_ref(last_picture, packet);
      }
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = av_interleaved_write_frame(fmt, packet);
      if (rc < 0) Fail("cannot write " + options.path + ": " + AvError(rc));
    }
  }

  void Send(AVCodecContext* ctx, AVStream* stream, AVFrame* frame) {
    if (failed) return;
    int rc = avcodec_send_frame(ctx, frame);
    if (rc < 0) return Fail("encoding failed: " + AvError(rc));
    Drain(ctx, stream);
  }

  void EncodeFrame(const Job& job) {
    if (failed) return;
    const pc::video::Frame& f = job.frame;
    // The last packet is reused only when it is the last frame's own.
    if (reuse_pictures && last_picture->size &&
        last_picture->pts == static_cast<std::int64_t>(last_frame.number) &&
        hooks.same_picture(f, last_frame)) {
      av_packet_ref(packet, last_picture);
      packet->pts = packet->dts = static_cast<std::int64_t>(f.number);
      av_packet_rescale_ts(packet, video->time_base, vstream->time_base);
      packet->stream_index = vstream->index;
      int rc = av_interleaved_write_frame(fmt, packet);
      if (rc < 0) Fail("cannot write " + options.path + ": " + AvError(rc));
      return;
    }
    if (reuse_pictures) last_frame = f;
    if (av_frame_make_writable(vframe) < 0) return Fail("out of memory");
    if (video->pix_fmt == AV_PIX_FMT_0RGB32) {
      // One 32-bit word a pixel, 0x00RRGGBB: the picture's values as they
      // are (rendered here only when it was the last one again, but that
      // packet could not be used).
      if (!job.rendered) hooks.render_pixels(f, pixels);
      PlacePixels(job.rendered ? job.pixels : pixels, vframe, pic_x, pic_y, pic_w, pic_h);
    } else {
      if (!job.rendered) hooks.render(f, image);
      Place(job.rendered ? job.image : image, canvas.data(), out_w, pic_x, pic_y, pic_w, pic_h);
      to_yuv = sws_getCachedContext(to_yuv, out_w, out_h, AV_PIX_FMT_RGB24, out_w, out_h,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
      const std::uint8_t* src[1] = {canvas.data()};
      const int stride[1] = {out_w * 3};
      sws_scale(to_yuv, src, stride, 0, out_h, vframe->data, vframe->linesize);
    }
    vframe->pts = static_cast<std::int64_t>(f.number);
    Send(video, vstream, vframe);
  }

  // Whole encoder frames of the pending samples (all of them at the end).
  void EncodeAudio(bool last) {
    const std::size_t n = static_cast<std::size_t>(aframe->nb_samples);
    while (pending.size() >= n * 2 || (last && !pending.empty())) {
      std::size_t take = std::min(n, pending.size() / 2);
      if (av_frame_make_writable(aframe) < 0) return Fail("out of memory");
      aframe->nb_samples = static_cast<int>(take);
      if (audio->sample_fmt == AV_SAMPLE_FMT_S16) {
        std::memcpy(aframe->data[0], pending.data(), take * 4);
      } else {
        auto* l = reinterpret_cast<float*>(aframe->data[0]);
        auto* r = reinterpret_cast<float*>(aframe->data[1]);
        for (std::size_t i = 0; i < take; ++i) {
          l[i] = pending[i * 2] / 32768.0f;
          r[i] = pending[i * 2 + 1] / 32768.0f;
        }
      }
      aframe->pts = audio_pts;
      audio_pts += static_cast<std::int64_t>(take);
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(take * 2));
      Send(audio, astream, aframe);
      aframe->nb_samples = static_cast<int>(n);
    }
  }

  // The renderer's thread: the pictures in turn, at most kRenderedAhead
  // ahead of the encoder; of FFV1 not the same one again (its packet is
  // used again).
  void Render() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !jobs.empty() || closing; });
        if (jobs.empty()) break;
        job = std::move(jobs.front());
        jobs.pop_front();
        if (job.is_frame) --queued_frames;
        if (job.is_frame && !spare.empty()) {
          job.pixels = std::move(spare.back().pixels);
          job.image = std::move(spare.back().image);
          spare.pop_back();
        }
      }
      changed.notify_all();
      if (job.is_frame && !pixel_pictures) {
        hooks.render(job.frame, job.image);
        job.rendered = true;
      } else if (job.is_frame) {
        job.rendered =
            !(reuse_pictures && rendered_any && hooks.same_picture(job.frame, rendered_last));
        if (job.rendered) hooks.render_pixels(job.frame, job.pixels);
        rendered_last = job.frame;
        rendered_any = true;
      }
      {
        std::unique_lock lock(mutex);
        if (job.is_frame) {
          changed.wait(lock, [&] { return ready_frames < kRenderedAhead; });
          ++ready_frames;
        }
        ready.push_back(std::move(job));
      }
      changed.notify_all();
    }
    {
      std::lock_guard lock(mutex);
      rendered_all = true;
    }
    changed.notify_all();
  }

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !ready.empty() || rendered_all; });
        if (ready.empty()) return;
        job = std::move(ready.front());
        ready.pop_front();
        if (job.is_frame) --ready_frames;
      }
      changed.notify_all();
      if (job.is_frame) {
        EncodeFrame(job);
        std::lock_guard lock(mutex);
        if (spare.size() < kRenderedAhead + 2) {
          job.frame = {};
          job.samples = {};
          spare.push_back(std::move(job));
        }
      } else {
        pending.insert(pending.end(), job.samples.begin(), job.samples.end());
        EncodeAudio(false);
      }
    }
  }

  void Stop() {
    if (!worker.joinable()) return;
    {
      std::lock_guard lock(mutex);
      closing = true;
    }
    changed.notify_all();
    renderer.join();
    worker.join();
  }
};

class FfmpegRecorder final : public Recorder {
 public:
  explicit FfmpegRecorder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
  void Frame(const pc::video::Frame& frame) override;
  void Audio(const std::int16_t* samples, std::size_t frames) override;
  bool Close(std::string& error, std::string& warning) override;

 private:
  std::unique_ptr<Impl> impl_;
};

Recorder* Open(const RecordOptions& options, const RecorderHooks& hooks, std::string& error,
               int& status) {
  auto impl = std::make_unique<Impl>();
  Impl& m = *impl;
  m.options = options;
  m.hooks = hooks;
  // The encoders' notes (x264 prints a dozen lines a run) are not the
  // user's business; an error line is kept for the failure's one message.
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(QuietLog);
  m.container = ContainerOf(options.path);
  status = 64;
  if (m.container == Container::kUnknown)
    return error = "--record: " + options.path + ": name a .mkv or .mp4 file", nullptr;
  // Every run starts in text mode: its 720x400 is the default picture.
  const int scale = std::max(options.scale, 1);
  m.out_w = options.width ? options.width : 720 * scale;
  m.out_h = options.height ? options.height : 400 * scale;
  if (options.width) {  // square pixels: the 4:3 picture letterboxed
    m.pic_w = std::min(m.out_w, m.out_h * 4 / 3);
    m.pic_h = std::min(m.out_h, m.out_w * 3 / 4);
  } else {
    m.pic_w = m.out_w;
    m.pic_h = m.out_h;
  }
  m.pic_x = (m.out_w - m.pic_w) / 2;
  m.pic_y = (m.out_h - m.pic_h) / 2;
  avformat_alloc_output_context2(&m.fmt, nullptr,
                                 m.container == Container::kMatroska ? "matroska" : "mp4",
                                 options.path.c_str());
  if (!m.fmt) return error = "--record: cannot make " + options.path, nullptr;
  m.fmt->flags |= AVFMT_FLAG_BITEXACT;
  status = 73;
  if (!m.OpenStreams(error)) return nullptr;
  const std::string& file = options.file.empty() ? options.path : options.file;
  int rc = avio_open(&m.fmt->pb, file.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) return error = "cannot write " + options.path + ": " + AvError(rc), nullptr;
  rc = avformat_write_header(m.fmt, nullptr);
  if (rc < 0) return error = "cannot write " + options.path + ": " + AvError(rc), nullptr;
  m.packet = av_packet_alloc();
  m.last_picture = av_packet_alloc();
  // FFV1 key frames stand alone, and each leaves the encoder as it is sent
  // (it claims a delay only for the statistics of two-pass runs, not used).
  m.reuse_pictures = m.video->codec_id == AV_CODEC_ID_FFV1;
  m.pixel_pictures = m.video->pix_fmt == AV_PIX_FMT_0RGB32;
  m.renderer = std::thread([&m] { m.Render(); });
  m.worker = std::thread([&m] { m.Work(); });
  return new FfmpegRecorder(std::move(impl));
}

void FfmpegRecorder::Frame(const pc::video::Frame& frame) {
  Impl& m = *impl_;
  std::unique_lock lock(m.mutex);
  ++m.frames;
  if (m.queued_frames >= kQueuedFrames) {
    if (!m.options.wait_for_encoder) {
      ++m.dropped;
      return;
    }
    m.changed.wait(lock, [&] { return m.queued_frames < kQueuedFrames; });
  }
  Impl::Job job;
  job.is_frame = true;
  job.frame = frame;
  m.jobs.push_back(std::move(job));
  ++m.queued_frames;
  lock.unlock();
  m.changed.notify_all();
}

void FfmpegRecorder::Audio(const std::int16_t* samples, std::size_t frames) {
  Impl& m = *impl_;
  Impl::Job job;
  job.samples.assign(samples, samples + frames * 2);
  {
    std::lock_guard lock(m.mutex);
    m.jobs.push_back(std::move(job));
  }
  m.changed.notify_all();
}

bool FfmpegRecorder::Close(std::string& error, std::string& warning) {
  Impl& m = *impl_;
  m.Stop();
  m.EncodeAudio(true);
  m.Send(m.video, m.vstream, nullptr);
  m.Send(m.audio, m.astream, nullptr);
  int rc = av_write_trailer(m.fmt);
  if (rc < 0) m.Fail("cannot write " + m.options.path + ": " + AvError(rc));
  rc = avio_closep(&m.fmt->pb);
  if (rc < 0) m.Fail("cannot write " + m.options.path + ": " + AvError(rc));
  if (m.dropped)
    warning = "the recording lacks " + std::to_string(m.dropped) + " of " +
              std::to_string(m.frames) + " frames: the encoder fell behind";
  if (m.failed) return error = m.failure, false;
  return true;
}

}  // namespace
}  // namespace frontend

// The module's entry point (the executable looks it up by this name).
extern "C" __attribute__((visibility("default"))) frontend::Recorder* QbOpenRecorder(
    const frontend::RecordOptions& options, const frontend::RecorderHooks& hooks,
    std::string& error, int& status) {
  return frontend::Open(options, hooks, error, status);
}
