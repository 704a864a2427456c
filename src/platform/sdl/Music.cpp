// The music control: FFmpeg opens and decodes the file on a decoder thread into a queue that the
// shared SDL audio device mixes in; the end of a play is announced on the UI thread.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <deque>
#include <mutex>
#include <memory>
#include <thread>
#include "platform/Files.h"
#include "platform/Music.h"
#include "platform/Window.h"
#include "platform/sdl/AudioDevice.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace torvane {

namespace {

using sdlaudio::outputRate;
constexpr size_t queueAhead = outputRate * 2 / 2;  // half a second of stereo samples

// Decoded sound waiting to be heard: the decoder thread adds, the audio callback takes. Empty
// whenever no play runs.
struct SoundQueue {
  std::mutex lock;
  std::deque<int16_t> samples;
  size_t Size() {
    std::lock_guard<std::mutex> g(lock);
    return samples.size();
  }
};
SoundQueue heard;

struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFreer {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// One opened file with its audio decoder and the converter to the device's format.
struct Decoder {
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  std::unique_ptr<AVCodecContext, CodecFreer> codec;
  std::unique_ptr<SwrContext, SwrFreer> resampler;
  int stream = -1;
};

// FFmpeg asks this between reads: a stopped play ends at once, and so does a file that has
// given no sound in its first silentReadLimit bytes (a gigabyte of zeros, say), which the mp3
// parser would otherwise read to its end looking for a frame.
constexpr int64_t silentReadLimit = int64_t(16) << 20;

struct ReadGuard {
  const std::atomic<bool>& stop;
  AVFormatContext* format = nullptr;
  bool sounding = false;  // a frame has been decoded
};

int Interrupted(void* opaque) {
  const ReadGuard& g = *static_cast<const ReadGuard*>(opaque);
  if (g.stop) return 1;
  const AVIOContext* io = g.format ? g.format->pb : nullptr;
  return !g.sounding && io && io->bytes_read > silentReadLimit;
}

// The probe looks at no more than a megabyte and two seconds of sound: the streams of an mp3 or
// wma file are known from their first frames.
bool OpenInput(const std::string& path, Decoder& d, ReadGuard& guard) {
  AVFormatContext* f = avformat_alloc_context();
  if (!f) return false;
  f->interrupt_callback = AVIOInterruptCB{Interrupted, &guard};
  guard.format = f;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "probesize", "1048576", 0);
  av_dict_set(&options, "analyzeduration", "2000000", 0);
  const int opened = avformat_open_input(&f, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  guard.format = f;  // null when the open failed (the context is freed then)
  if (opened < 0) return false;
  d.format.reset(f);
  return avformat_find_stream_info(f, nullptr) >= 0;
}

bool OpenDecoder(const std::string& path, Decoder& d, ReadGuard& guard) {
  av_log_set_level(AV_LOG_QUIET);  // the game logs nothing; damaged frames are skipped silently
  if (!OpenInput(path, d, guard)) return false;
  AVFormatContext* f = d.format.get();
  const AVCodec* codec = nullptr;
  d.stream = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (d.stream < 0 || !codec) return false;
  d.codec.reset(avcodec_alloc_context3(codec));
  if (!d.codec || avcodec_parameters_to_context(d.codec.get(), f->streams[d.stream]->codecpar) < 0) return false;
  if (avcodec_open2(d.codec.get(), codec, nullptr) < 0) return false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* s = nullptr;
  if (swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_S16, outputRate, &d.codec->ch_layout, d.codec->sample_fmt,
                          d.codec->sample_rate, 0, nullptr) < 0)
    return false;
  d.resampler.reset(s);
  return swr_init(s) >= 0;
}

// A play in progress and its decoder thread.
struct Playback {
  std::atomic<bool> stop{false};
  std::thread thread;
  ~Playback() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

struct MusicControl {
  std::string fileName, lastCommand;
  bool opened = false;
  uint64_t play = 0;  // the play an end notification belongs to
  std::unique_ptr<Playback> playback;
};
// One player for the process, as the device it plays on; the sound's Reset closes the music, so
// no play outlives a game.
MusicControl control;

void Notify(int16_t code) {
  if (platform.onMusicDone) platform.onMusicDone(code);
}

// Waits while enough sound is waiting; false when the play was stopped meanwhile.
bool WaitForRoom(Playback& p, size_t limit) {
  while (!p.stop && heard.Size() > limit) SDL_Delay(10);
  return !p.stop;
}

bool QueueFrame(Playback& p, Decoder& d, const AVFrame* frame) {
  const int room = swr_get_out_samples(d.resampler.get(), frame ? frame->nb_samples : 0);
  if (room <= 0) return true;
  std::vector<int16_t> out(size_t(room) * 2);
  uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(out.data())};
  const uint8_t** in = frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
  const int n = swr_convert(d.resampler.get(), outPlanes, room, in, frame ? frame->nb_samples : 0);
  if (n < 0) return false;
  {
    std::lock_guard<std::mutex> g(heard.lock);
    heard.samples.insert(heard.samples.end(), out.begin(), out.begin() + ptrdiff_t(n) * 2);
  }
  return WaitForRoom(p, queueAhead);
}

// Queues what the decoder has to be heard; notes when sound first comes. A frame that does not
// decode is skipped, as players do. False when the sound could not be converted.
bool DrainDecoder(Playback& p, Decoder& d, AVFrame* frame, ReadGuard& guard) {
  for (;;) {
    int r = avcodec_receive_frame(d.codec.get(), frame);
    if (r < 0) return r == AVERROR(EAGAIN) || r == AVERROR_EOF || r == AVERROR_INVALIDDATA;
    guard.sounding = true;
    bool ok = QueueFrame(p, d, frame);
    av_frame_unref(frame);
    if (!ok) return false;
  }
}

// Opens, decodes the whole file into the queue and waits until it has been heard, all on the
// decoder thread; the end's code.
int16_t DecodeInto(Playback& p, const std::string& path) {
  ReadGuard guard{p.stop};
  Decoder d;
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  bool ok = packet && frame && OpenDecoder(path, d, guard);
  while (ok && !p.stop && av_read_frame(d.format.get(), packet.get()) >= 0) {
    if (packet->stream_index == d.stream && avcodec_send_packet(d.codec.get(), packet.get()) >= 0)
      ok = DrainDecoder(p, d, frame.get(), guard);
    av_packet_unref(packet.get());
  }
  if (ok && !p.stop && avcodec_send_packet(d.codec.get(), nullptr) >= 0) ok = DrainDecoder(p, d, frame.get(), guard);
  if (ok && !p.stop) ok = QueueFrame(p, d, nullptr) && WaitForRoom(p, 0);
  if (p.stop) return mciNotifySuperseded;
  return ok && guard.sounding ? mciNotifySuccessful : mciNotifyFailure;
}

// Ends the play in progress, if any; true when there was one.
bool StopPlayback() {
  if (!control.playback) return false;
  std::unique_ptr<Playback> p = std::move(control.playback);
  p->stop = true;
  if (p->thread.joinable()) p->thread.join();
  {
    std::lock_guard<std::mutex> g(heard.lock);
    heard.samples.clear();
  }
  sdlaudio::LeaveDevice();
  ++control.play;
  return true;
}

void EndOfPlay(uint64_t play, int16_t code) {
  if (play != control.play || !control.playback) return;  // stopped first: already announced
  StopPlayback();
  Notify(code);
}

void Play() {
  if (StopPlayback()) Notify(mciNotifySuperseded);
  if (!control.opened) return Notify(mciNotifyFailure);
  if (!sdlaudio::JoinDevice()) return Notify(mciNotifyFailure);
  auto p = std::make_unique<Playback>();
  Playback* raw = p.get();
  control.playback = std::move(p);
  const uint64_t play = control.play;
  raw->thread = std::thread([raw, play, path = RealPath(control.fileName)] {
    const int16_t code = DecodeInto(*raw, path);
    if (code != mciNotifySuperseded) PostToUiThread([play, code] { EndOfPlay(play, code); });
  });
}

// Whether the file is there to be read; what it holds is found out by the play, off this thread,
// so that no music file ever keeps the game waiting.
bool CanOpen(const std::string& gamePath) {
  if (gamePath.empty() || !FileExists(gamePath)) return false;
  const int fd = ::open(RealPath(gamePath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

size_t sdlaudio::MixMusic(int32_t* mix, int frames) {
  std::lock_guard<std::mutex> g(heard.lock);
  const size_t n = std::min(heard.samples.size(), size_t(frames) * 2);
  for (size_t i = 0; i < n; ++i) mix[i] += heard.samples[i];
  heard.samples.erase(heard.samples.begin(), heard.samples.begin() + ptrdiff_t(n));
  return n;
}

void MusicSetFileName(const std::string& gamePath) { control.fileName = gamePath; }

void MusicCommand(const std::string& command) {
  control.lastCommand = command;
  if (command == "open") {
    if (StopPlayback()) Notify(mciNotifySuperseded);
    control.opened = CanOpen(control.fileName);
    Notify(control.opened ? mciNotifySuccessful : mciNotifyFailure);
  } else if (command == "play") {
    Play();
  } else if (command == "close") {
    if (StopPlayback()) Notify(mciNotifySuperseded);
    control.opened = false;
    Notify(mciNotifySuccessful);
  }
}

std::string MusicLastCommand() { return control.lastCommand; }

}  // namespace torvane
