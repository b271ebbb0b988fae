// --record: the video file holds every virtual frame as the screenshots
// show it and the audio as --audio-out writes it.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <csignal>
#include <cstring>
#include <map>

#include "e2e.h"
#include "gif/picture_test_support.h"

namespace e2e {
namespace {

struct Decoded {
  std::map<std::int64_t, Rgb> frames;  // by frame number (1/70 s)
  std::vector<std::int16_t> samples;   // interleaved stereo
  int sar_num = 0, sar_den = 0, width = 0, height = 0;
};

// Decodes every video frame (as RGB) and all audio of a recording.
Decoded Decode(const fs::path& path) {
  Decoded out;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(fmt, nullptr);
  AVCodecContext* ctx[2] = {};
  int index[2] = {av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0),
                  av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)};
  for (int k = 0; k < 2; ++k) {
    if (index[k] < 0) continue;
    AVStream* st = fmt->streams[index[k]];
    ctx[k] = avcodec_alloc_context3(avcodec_find_decoder(st->codecpar->codec_id));
    avcodec_parameters_to_context(ctx[k], st->codecpar);
    avcodec_open2(ctx[k], ctx[k]->codec, nullptr);
  }
  AVStream* vs = fmt->streams[index[0]];
  out.sar_num = vs->sample_aspect_ratio.num;
  out.sar_den = vs->sample_aspect_ratio.den;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&](int k) {
    while (avcodec_receive_frame(ctx[k], frame) == 0) {
      if (k == 0) {
        // bgr0: B, G, R, 0 in memory.
        Rgb rgb;
        rgb.width = static_cast<unsigned>(frame->width);
        rgb.height = static_cast<unsigned>(frame->height);
        for (int y = 0; y < frame->height; ++y)
          for (int x = 0; x < frame->width; ++x) {
            const std::uint8_t* p = frame->data[0] + y * frame->linesize[0] + x * 4;
            rgb.pixels.insert(rgb.pixels.end(), {p[2], p[1], p[0]});
          }
        std::int64_t ms = av_rescale_q(frame->best_effort_timestamp, vs->time_base, {1, 1000});
        out.frames[(ms * 70 + 500) / 1000] = std::move(rgb);
        out.width = frame->width;
        out.height = frame->height;
      } else {
        auto* s = reinterpret_cast<const std::int16_t*>(frame->data[0]);
        out.samples.insert(out.samples.end(), s, s + frame->nb_samples * 2);
      }
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    for (int k = 0; k < 2; ++k)
      if (ctx[k] && pkt->stream_index == index[k] && avcodec_send_packet(ctx[k], pkt) == 0) take(k);
    av_packet_unref(pkt);
  }
  for (int k = 0; k < 2; ++k)
    if (ctx[k]) {
      avcodec_send_packet(ctx[k], nullptr);
      take(k);
      avcodec_free_context(&ctx[k]);
    }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return out;
}

// The number of the frame a screenshot at `ms` shows: the last one whose
// retrace (64 us) has ended.
std::int64_t FrameAt(std::int64_t ms) { return (ms * 1000 - 64) * 70 / 1000000; }

class RecordE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // A long coloured file to scroll through.
    std::string ans;
    for (int i = 1; i <= 80; ++i)
      ans += "\x1b[" + std::to_string(31 + i % 7) + "mline " + std::to_string(i) + " \xdb\xdb\r\n";
    pack_.Write("LONG.ANS", ans);
  }
  // Opens the file, pages down, and takes screenshots while it glides,
  // each named by its time.
  static Session Script(const std::vector<int>& shots) {
    Session s;
    s.Wait(1200).Key("End").Wait(100).Key("Enter").Wait(300).Key("PgDn");
    int t = 1600;
    for (int at : shots) {
      s.Wait(at - t).Screenshot(std::to_string(at));
      t = at;
    }
    s.Wait(2000 - t);
    return s;
  }
  Scratch pack_, out_;
};

TEST_F(RecordE2E, EveryFrameAsTheScreenshotsShowItAndTheAudioAsTheWav) {
  const std::vector<int> shots = {1650, 1700, 1800, 1950};
  const Session s = Script(shots);
  auto r = s.Run({"--drive=C=" + pack_.path().string(), "--record=" + (out_ / "a.mkv").string(),
                  "--audio-out=" + (out_ / "a.wav").string()},
                 pack_.path());
  ASSERT_EQ(r.status, 75) << r.err;  // the script ends while the viewer runs
  Decoded d = Decode(out_ / "a.mkv");
  ASSERT_EQ(d.frames.size(), 140u);  // 2 s at 70 a second
  EXPECT_EQ(d.frames.begin()->first, 0);
  EXPECT_EQ(d.frames.rbegin()->first, 139);
  EXPECT_EQ(d.width, 720);
  EXPECT_EQ(d.height, 400);
  EXPECT_EQ(d.sar_num * 720 * 3, d.sar_den * 400 * 4) << "shown at 4:3";
  for (int at : shots) {
    Rgb shot = s.png(std::to_string(at));
    ASSERT_EQ(shot.width, 720u);
    EXPECT_TRUE(d.frames[FrameAt(at)].pixels == shot.pixels) << "frame at " << at << " ms";
  }
  // The glide shows on the frames: the picture moves between screenshots.
  EXPECT_FALSE(d.frames[FrameAt(1650)].pixels == d.frames[FrameAt(1950)].pixels);
  std::vector<std::int16_t> wav = WavSamples(ReadFile(out_ / "a.wav"));
  ASSERT_FALSE(wav.empty());
  EXPECT_TRUE(d.samples == wav) << d.samples.size() << " vs " << wav.size();
}

TEST_F(RecordE2E, TheSameRunGivesTheSameFile) {
  for (const char* name : {"1.mkv", "2.mkv"})
    Script({}).Run({"--drive=C=" + pack_.path().string(), "--record=" + (out_ / name).string()},
                   pack_.path());
  std::string a = ReadFile(out_ / "1.mkv"), b = ReadFile(out_ / "2.mkv");
  ASSERT_GT(a.size(), 1000u);
  EXPECT_TRUE(a == b);
}

TEST_F(RecordE2E, ASizeOfItsOwnLetterboxesTheFourToThreePicture) {
  Session s;
  s.Wait(1000).Screenshot("s");
  auto r = s.Run({"--drive=C=" + pack_.path().string(), "--record=" + (out_ / "w.mkv").string(),
                  "--record-size=960x400"},
                 pack_.path());
  Decoded d = Decode(out_ / "w.mkv");
  ASSERT_EQ(d.width, 960);
  EXPECT_EQ(d.sar_num, d.sar_den);
  Rgb shot = s.png("s");
  const Rgb& f = d.frames[FrameAt(1000)];
  // 533x400 in the middle, black bars beside it; the picture scaled by whole
  // source pixels (nearest neighbour).
  const int pw = 533, x0 = (960 - pw) / 2;
  for (unsigned y : {0u, 199u, 399u}) {
    EXPECT_EQ(f.At(x0 - 1, y)[0] + f.At(x0 - 1, y)[1] + f.At(x0 - 1, y)[2], 0);
    EXPECT_EQ(f.At(x0 + pw, y)[0] + f.At(x0 + pw, y)[1] + f.At(x0 + pw, y)[2], 0);
    for (int x = 0; x < pw; x += 13)
      ASSERT_TRUE(std::equal(f.At(x0 + x, y), f.At(x0 + x, y) + 3, shot.At(x * 720 / pw, y)))
          << x << "," << y;
  }
}

// The true-colour screen records as it shows: at 640x480, frame for
// screenshot, while a tall picture glides.
TEST_F(RecordE2E, TrueColourPicturesRecordAsShown) {
  const gif::test_support::Bytes png = gif::test_support::RgbPng(
      640, 1500,
      [](std::uint32_t x, std::uint32_t y) { return (x * 0x010101u) ^ (y * 0x030507u); });
  pack_.Write("TALL.PNG", std::string(png.begin(), png.end()));
  Session s;
  s.Wait(1200).Key("End").Wait(100).Key("Enter").Wait(1500).Key("End").Wait(500);
  s.Screenshot("a").Wait(300).Screenshot("b");
  auto r = s.Run({"--drive=C=" + pack_.path().string(), "--record=" + (out_ / "p.mkv").string(),
                  "--record-size=640x480", "/nosound"},
                 pack_.path());
  ASSERT_EQ(r.status, 75) << r.err;
  Decoded d = Decode(out_ / "p.mkv");
  ASSERT_EQ(d.width, 640);
  ASSERT_EQ(d.height, 480);
  const Rgb a = s.png("a"), b = s.png("b");
  EXPECT_TRUE(d.frames[FrameAt(3300)].pixels == a.pixels);
  EXPECT_TRUE(d.frames[FrameAt(3600)].pixels == b.pixels);
  EXPECT_FALSE(a.pixels == b.pixels) << "it glides";
}

// The duration a player reads from the file's own index, in ms; -1 when it
// cannot be opened or has none.
std::int64_t DurationMs(const fs::path& path) {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
  std::int64_t ms = -1;
  if (avformat_find_stream_info(fmt, nullptr) >= 0 && fmt->duration != AV_NOPTS_VALUE)
    ms = fmt->duration / 1000;
  avformat_close_input(&fmt);
  return ms;
}

TEST_F(RecordE2E, ASignalFinishesTheVideoAndTheWav) {
  const struct {
    int signal;
    const char* video;
  } cases[] = {{SIGTERM, "t.mp4"}, {SIGHUP, "h.mkv"}, {SIGINT, "i.mkv"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.video);
    Conditions when;
    when.signal = c.signal;
    when.signal_after_ms = 1500;
    const fs::path video = out_ / c.video, wav = out_ / (std::string(c.video) + ".wav");
    // An hour of virtual time: far from ended when the signal comes.
    auto r =
        Session().Wait(3600000).Run(QB_QUILLBEAM,
                                    {"--drive=C=" + pack_.path().string(),
                                     "--record=" + video.string(), "--audio-out=" + wav.string()},
                                    pack_.path(), when);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_GT(DurationMs(video), 100);
    const std::string w = ReadFile(wav);
    ASSERT_GT(w.size(), 80u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    std::uint32_t data = 0;
    std::memcpy(&data, w.data() + 76, 4);
    EXPECT_EQ(data, w.size() - 80) << "the header counts every sample";
    EXPECT_FALSE(WavSamples(w).empty());
  }
}

TEST(RecordErrors, UnknownContainerAndUnwritableFileStopBeforeTheProgram) {
  Scratch dir;
  struct Case {
    std::string target;
    int status;
  } cases[] = {{(dir / "x.avi").string(), 64}, {(dir / "no/such/x.mkv").string(), 73}};
  for (const auto& c : cases) {
    auto r = Session().Wait(100).Run({"--record=" + c.target}, dir.path());
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_TRUE(r.err.starts_with("quillbeam: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(c.target));
  }
}

// The recorder is a module loaded for --record only: a copy of the
// executable without it records nothing, says so in one line, and does
// everything else as before.
TEST(RecordModule, WithoutItOnlyRecordingFails) {
  Scratch dir;
  const fs::path exe = dir / "quillbeam";
  fs::copy_file(QB_QUILLBEAM, exe);
  const fs::path module = fs::path(QB_QUILLBEAM).parent_path() / "quillbeam-record.so";
  ASSERT_TRUE(fs::exists(module)) << "the build tree holds the module";
  dir.Write("A.ANS", "\x1b[1;31mred\r\n");
  Session shot;
  shot.Wait(1500).Screenshot("s");

  auto r = shot.Run(exe.string(), {"--record=" + (dir / "a.mkv").string()}, dir.path());
  EXPECT_EQ(r.status, 69);
  EXPECT_TRUE(r.err.starts_with("quillbeam: --record: ")) << r.err;
  EXPECT_NE(r.err.find("quillbeam-record.so"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(fs::exists(dir / "a.mkv"));
  EXPECT_FALSE(fs::exists(shot.Dump("s", ".png"))) << "nothing ran";

  r = shot.Run(exe.string(), {"--audio-out=" + (dir / "a.wav").string()}, dir.path());
  EXPECT_EQ(r.status, 75) << r.err;
  EXPECT_GT(ReadFile(dir / "a.wav").size(), 44u);
  EXPECT_EQ(shot.png("s").width, 720u);
  r = e2e::Run(exe.string(), {"--export=" + (dir / "a.png").string(), (dir / "A.ANS").string()}, "",
               dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadPng(dir / "a.png").width, 720u);
  r = e2e::Run(exe.string(), {"--version"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("quillbeam ")) << r.out;
}

// An H.264 recording prints nothing of the encoders' notes: a run that
// ends by itself says nothing at all.
TEST(Record, Mp4RunSaysNothing) {
  Scratch dir;
  const Result r = Session().Wait(500).Key("Esc").WaitExit(5000).Run(
      {"--record=" + (dir / "a.mp4").string()}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_GT(fs::file_size(dir / "a.mp4"), 0u);
}

}  // namespace
}  // namespace e2e
