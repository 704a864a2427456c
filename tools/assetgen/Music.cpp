// The soundtrack: original synthesised tunes (drums, bass, chord pad, arpeggio and lead over a
// loop of four chords), encoded as mp3 with FFmpeg's mp3 encoder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <stdexcept>
#include <vector>
#include "AssetGen.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace assetgen {

namespace {

constexpr int rate = 44100;
constexpr double pi = 3.14159265358979323846;

// The tempo of the song being made: a beat, a bar of four and an eighth note, in seconds.
double beat = 0.5, bar = 2.0, step = 0.25;

// Both channels must have the same length: Add and Master take the size from left and index right
// with it.
struct Stereo {
  std::vector<float> left, right;
};

// Note 69 is the A at 440 Hz and twelve notes make an octave, so 57 gives 220 Hz.
double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a mono voice at time t with a left/right balance (-1 left .. 1 right).
template <class Voice>
void Add(Stereo& mix, double t, double length, float pan, float gain, Voice voice) {
  // The voice is called once per sample, in order, with the seconds since its own start; the
  // filters and noise inside the voices depend on that. Samples past the end of the mix are
  // dropped, and t must not be negative because it becomes an unsigned index.
  const size_t start = size_t(t * rate);
  const size_t count = size_t(length * rate);
  // Square roots keep the combined power the same wherever the voice sits: pan 0 gives each side
  // about 0.707 of the gain, pan -1 gives the left all of it.
  const float l = gain * std::sqrt(0.5f * (1 - pan)), r = gain * std::sqrt(0.5f * (1 + pan));
  for (size_t i = 0; i < count && start + i < mix.left.size(); ++i) {
    const float v = voice(double(i) / rate);
    mix.left[start + i] += v * l;
    mix.right[start + i] += v * r;
  }
}

// Deterministic white noise.
struct Noise {
  uint32_t state = 0x1234567u;
  float operator()() {
    state = state * 1664525u + 1013904223u;
    return float(int32_t(state)) / 2147483648.0f;
  }
};

// Rises over attack, holds at 1, then falls to 0 at length. For a bass note 0.2 long with a
// release of 0.03, the value at 0.185 is 0.5. The attack is tested first, so a length below attack
// plus release makes the level jump where the two meet.
float Envelope(double t, double length, double attack, double release) {
  if (t < attack) return float(t / attack);
  if (t > length - release) return float(std::max(0.0, (length - t) / release));
  return 1.0f;
}

// Phase here counts cycles, not radians. The saw goes from 0 at phase 0 up to 1 and drops to -1 at
// the half cycle; the triangle starts at 1, crosses 0 at a quarter and reaches -1 at the half.
double Saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }
double Triangle(double phase) { return 1.0 - 4.0 * std::abs(phase - std::floor(phase + 0.5)); }

void Kick(Stereo& mix, double t) {
  Add(mix, t, 0.35, 0, 0.9f, [](double s) {
    // This is the integral of a pitch that falls from 120 Hz to 45 Hz with a time constant of 0.04
    // s. Multiplying a changing frequency by s instead would bend the sweep wrongly.
    const double phase = 2 * pi * (45 * s + (120 - 45) * 0.04 * (1 - std::exp(-s / 0.04)));
    return float(std::sin(phase) * std::exp(-s / 0.12));
  });
}

// The noise comes by reference, so each hit carries on the sequence and sounds slightly different.
// The hi-hat draws from the same generator, so adding or removing a snare also changes the samples
// of the hats after it.
void Snare(Stereo& mix, double t, Noise& noise) {
  Add(mix, t, 0.22, 0.1f, 0.35f, [&noise](double s) {
    return float((0.7 * noise() + 0.5 * std::sin(2 * pi * 185 * s)) * std::exp(-s / 0.06));
  });
}

void HiHat(Stereo& mix, double t, Noise& noise, float gain) {
  float previous = 0;
  Add(mix, t, 0.06, 0.45f, gain, [&noise, &previous](double s) {
    const float n = noise();
    const float high = n - previous;  // a first difference keeps the hiss, drops the body
    previous = n;
    return float(high * std::exp(-s / 0.015));
  });
}

void Bass(Stereo& mix, double t, int midi, double length) {
  const double f = Frequency(midi);
  float low = 0;
  Add(mix, t, length, 0, 0.32f, [f, length, &low](double s) {
    const float raw = float(Saw(f * s) * 0.6 + std::sin(2 * pi * f * s) * 0.6);
    // A one-pole low-pass that takes the edge off the saw, at roughly 1.4 kHz. The coefficient is
    // applied per sample, so the cutoff would move with the sample rate.
    low += 0.18f * (raw - low);
    return low * Envelope(s, length, 0.005, 0.03);
  });
}

void PadChord(Stereo& mix, double t, const std::vector<int>& notes, double length, float gain) {
  for (size_t k = 0; k < notes.size(); ++k) {
    const double f = Frequency(notes[k]);
    // Each note is played twice, 0.35% flat on the left and 0.35% sharp on the right. At 220 Hz
    // the pair lies about 1.5 Hz apart, and that slow beating gives the pad its width. The filter
    // state low starts afresh for each voice.
    for (int side = -1; side <= 1; side += 2) {
      float low = 0;
      const double detuned = f * (1 + side * 0.0035);
      Add(mix, t, length, 0.6f * side, gain, [detuned, length, &low](double s) {
        low += 0.06f * (float(Saw(detuned * s)) - low);
        return low * Envelope(s, length, 0.25, 0.35);
      });
    }
  }
}

void Lead(Stereo& mix, double t, int midi, double length, float gain) {
  const double f = Frequency(midi);
  // The extra 0.15 s lets the release ring on under the next note, so the melody stays connected.
  Add(mix, t, length + 0.15, -0.25f, gain, [f, length](double s) {
    // The vibrato grows to full depth over the first 0.3 s, which leaves short notes almost
    // straight.
    const double vibrato = 1 + 0.004 * std::sin(2 * pi * 5.5 * s) * std::min(1.0, s / 0.3);
    const double phase = f * vibrato * s;
    // As phase is in cycles, the sine at 4 pi runs twice per cycle and adds the octave above.
    const double tone = 0.65 * Triangle(phase) + 0.35 * std::sin(4 * pi * phase);
    return float(tone * Envelope(s, length + 0.15, 0.01, 0.2) * (0.8 + 0.2 * std::exp(-s / 0.15)));
  });
}

void Pluck(Stereo& mix, double t, int midi, float pan, float gain) {
  const double f = Frequency(midi);
  // By the cut at 0.3 s the decay has brought the level below 4%, so no release is needed.
  Add(mix, t, 0.3, pan, gain, [f](double s) { return float(Triangle(f * s) * std::exp(-s / 0.09)); });
}

// Steps are eighth notes counted from 0 to 31 over the phrase: {8, 77, 3} starts on the first beat
// of the second bar, plays note 77 and lasts three eighths.
struct Note {
  int stepInPhrase, midi, steps;
};
using Phrase = std::vector<Note>;  // four bars of the lead, in eighth notes

// What plays in each bar of a section of the arrangement.
struct Section {
  int bars;
  bool kick, snare, hats, bass, pad, arp;
  const Phrase* lead;   // played from the section's first bar, repeated every 4 bars
  const Phrase* lead2;  // the second four bars, when the section has eight
};

// A song: a loop of four chords (one a bar) with their bass roots, and its arrangement. The title is
// the file's name, which the race screen shows as the song starts, at the start of the race too:
// words of the race ("giro", "via", "box") would read as a message of the game.
struct Song {
  std::string title;
  double bpm;
  // Entry i of chords goes with entry i of bassRoots. Both need four entries, as the bar number is
  // taken modulo 4, and each chord at least three notes, as the arpeggio indexes 0 to 2.
  std::vector<std::vector<int>> chords;
  std::vector<int> bassRoots;
  std::vector<Section> sections;
};

// "Luci della sera": A minor - F - C - G at 126 bpm.
const Phrase phraseA = {{0, 76, 2},  {2, 74, 1},  {3, 72, 1},  {4, 74, 2},  {6, 76, 2},  {8, 77, 3},
                        {11, 76, 1}, {12, 72, 4}, {16, 72, 2}, {18, 74, 1}, {19, 76, 1}, {20, 79, 3},
                        {23, 76, 1}, {24, 74, 4}, {28, 71, 2}, {30, 74, 2}};
const Phrase phraseB = {{0, 81, 2},  {2, 79, 1},  {3, 76, 1},  {4, 79, 2},  {6, 81, 2},  {8, 77, 2},
                        {10, 76, 1}, {11, 77, 1}, {12, 81, 4}, {16, 79, 2}, {18, 76, 2}, {20, 72, 2},
                        {22, 76, 2}, {24, 74, 3}, {27, 72, 1}, {28, 71, 4}};
// "Vento d'estate": D - A - B minor - G at 138 bpm.
const Phrase phraseC = {{0, 78, 2},  {2, 76, 1},  {3, 74, 1},  {4, 76, 2},  {6, 69, 2},  {8, 73, 3},
                        {11, 74, 1}, {12, 76, 4}, {16, 74, 2}, {18, 73, 1}, {19, 71, 1}, {20, 74, 2},
                        {22, 78, 2}, {24, 79, 3}, {27, 78, 1}, {28, 76, 4}};
const Phrase phraseD = {{0, 81, 3},  {3, 78, 1},  {4, 76, 2},  {6, 74, 2},  {8, 73, 2},  {10, 76, 2},
                        {12, 81, 2}, {14, 79, 2}, {16, 78, 2}, {18, 74, 1}, {19, 76, 1}, {20, 78, 3},
                        {23, 76, 1}, {24, 74, 4}, {28, 74, 2}, {30, 76, 2}};

// Section lengths are multiples of four bars, so every section starts on the first chord and the
// phrases stay in step with the harmony. Each song here adds up to 40 bars: at 126 bpm a bar lasts
// about 1.905 s, which makes 76.2 s before the closing chord.
const std::vector<Song> songs = {
    {"Luci della sera",
     126,
     {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}},
     {33, 29, 36, 31},
     {
         {4, false, false, true, false, true, false, nullptr, nullptr},  // intro
         {4, true, true, true, true, true, false, nullptr, nullptr},     // groove
         {8, true, true, true, true, true, false, &phraseA, &phraseA},   // verse
         {8, true, true, true, true, true, true, &phraseA, &phraseB},    // chorus
         {4, false, false, false, true, true, true, &phraseB, nullptr},  // break
         {8, true, true, true, true, true, true, &phraseA, &phraseB},    // chorus
         {4, true, false, true, true, true, false, nullptr, nullptr},    // outro
     }},
    {"Vento d'estate",
     138,
     {{62, 66, 69}, {61, 64, 69}, {59, 62, 66}, {59, 62, 67}},
     {38, 33, 35, 31},
     {
         {4, true, false, true, true, false, false, nullptr, nullptr},   // drums and bass
         {8, true, true, true, true, true, true, &phraseC, &phraseC},    // verse
         {8, true, true, true, true, true, true, &phraseC, &phraseD},    // chorus
         {4, false, false, true, false, true, true, &phraseD, nullptr},  // break
         {4, true, true, true, true, true, false, nullptr, nullptr},     // build
         {8, true, true, true, true, true, true, &phraseC, &phraseD},    // chorus
         {4, true, false, true, true, true, true, nullptr, nullptr},     // outro
     }},
};

// Adds one bar, starting at t seconds, on top of what is already in the mix. It reads the tempo
// globals, so Compose must have set them for this song.
void RenderBar(Stereo& mix, const Song& song, const Section& s, int barInSection, int chordIndex, double t,
               Noise& noise) {
  for (int b = 0; b < 4; ++b) {
    const double bt = t + b * beat;
    if (s.kick) Kick(mix, bt);
    // Counting from 0, beats 1 and 3 are the second and fourth of the bar, the usual backbeat.
    if (s.snare && (b == 1 || b == 3)) Snare(mix, bt, noise);
    // The hat between the beats (h == 1) is the louder one, which gives the off-beat its push.
    if (s.hats)
      for (int h = 0; h < 2; ++h) HiHat(mix, bt + h * step, noise, h == 1 ? 0.16f : 0.09f);
  }
  if (s.bass)
    for (int e = 0; e < 8; ++e) {
      // The fourth and the last eighth jump up an octave. Each note lasts 0.9 of a step, so a
      // short gap separates repeated notes.
      const int octave = (e == 3 || e == 7) ? 12 : 0;
      Bass(mix, t + e * step, song.bassRoots[size_t(chordIndex)] + octave, step * 0.9);
    }
  // The extra 0.2 s overlaps the next bar's slow attack, so the chord change has no hole in it.
  if (s.pad) PadChord(mix, t, song.chords[size_t(chordIndex)], bar + 0.2, 0.05f);
  if (s.arp)
    for (int e = 0; e < 16; ++e) {
      const std::vector<int>& c = song.chords[size_t(chordIndex)];
      // Climbs the chord an octave up, then again another octave higher, in sixteenths. With 57,
      // 60, 64 that is 69, 72, 76, 81, 84, 88, after which it starts over.
      const int n = c[size_t(e % 3)] + 12 + (e % 6 >= 3 ? 12 : 0);
      Pluck(mix, t + e * step / 2, n, (e % 2) ? 0.5f : -0.5f, 0.06f);
    }
  // Bars 0 to 3 of each eight take lead and bars 4 to 7 take lead2; without a lead2 the first
  // phrase repeats.
  const Phrase* phrase = (barInSection % 8 < 4 || !s.lead2) ? s.lead : s.lead2;
  if (!phrase) return;
  // Only notes that start in this bar are played, so each sounds once even if it lasts past the
  // bar line. Bar 5 of a section gives first = 8 and so plays steps 8 to 15.
  const int first = (barInSection % 4) * 8;
  for (const Note& n : *phrase)
    if (n.stepInPhrase >= first && n.stepInPhrase < first + 8)
      Lead(mix, t + (n.stepInPhrase - first) * step, n.midi, n.steps * step * 0.92, 0.16f);
}

Stereo Compose(const Song& song) {
  // The tempo has to be set before anything below is computed, since the length of the mix and all
  // the note times derive from it. At 126 bpm a beat is about 0.476 s. The values are shared, so
  // songs can only be composed one after another.
  beat = 60.0 / song.bpm;
  bar = 4 * beat;
  step = beat / 2;
  int totalBars = 0;
  for (const Section& s : song.sections) totalBars += s.bars;
  Stereo mix;
  // The 3 s at the end hold the closing chord of 2.8 s.
  const size_t length = size_t((totalBars * bar + 3.0) * rate);
  mix.left.assign(length, 0);
  mix.right.assign(length, 0);
  Noise noise;
  int barIndex = 0;
  // barIndex runs on across sections, so both the time and the chord loop continue where the
  // previous section stopped.
  for (const Section& s : song.sections)
    for (int b = 0; b < s.bars; ++b, ++barIndex) RenderBar(mix, song, s, b, barIndex % 4, barIndex * bar, noise);
  PadChord(mix, totalBars * bar, song.chords[0], 2.8, 0.06f);  // the closing chord rings out
  Kick(mix, totalBars * bar);
  return mix;
}

// Gentle saturation and a fade at both ends, peaking just under full scale.
void Master(Stereo& mix) {
  // The scale depends on the peak after saturation, so a full pass must finish before any sample
  // is scaled. The tanh rounds off loud moments where several voices add up, rather than clipping
  // them.
  float peak = 0;
  for (size_t i = 0; i < mix.left.size(); ++i) {
    mix.left[i] = std::tanh(mix.left[i] * 1.2f);
    mix.right[i] = std::tanh(mix.right[i] * 1.2f);
    peak = std::max({peak, std::abs(mix.left[i]), std::abs(mix.right[i])});
  }
  // A silent mix has no peak to divide by and keeps a scale of 1. Otherwise the loudest sample
  // lands at 0.89, about 1 dB below full scale, which leaves the mp3 some room to overshoot.
  const float scale = peak > 0 ? 0.89f / peak : 1.0f;
  const size_t fade = size_t(2.5 * rate), n = mix.left.size();
  for (size_t i = 0; i < n; ++i) {
    float g = scale;
    // The fade in takes 882 samples, or 20 ms, just enough to avoid a click.
    if (i < rate / 50) g *= float(i) / (rate / 50);
    // Written as a sum because n - fade would wrap round for a mix shorter than the fade.
    if (i + fade > n) g *= float(n - i) / float(fade);
    mix.left[i] *= g;
    mix.right[i] *= g;
  }
}

// Owns everything FFmpeg allocates for one file. The destructor also runs when a Check throws
// halfway through opening; the free functions accept null members. The output file is closed
// before the format context that holds its handle is freed.
struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Encoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};

void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("mp3 encoding: ") + what);
}

// The order matters: the codec is opened before its parameters are copied to the stream, and the
// header needs both those parameters and an open file.
void OpenEncoder(Encoder& e, const std::string& path) {
  Check(avformat_alloc_output_context2(&e.format, nullptr, "mp3", path.c_str()), "no mp3 muxer");
  // Together with the codec flag below, this keeps library version strings out of the file, so the
  // output doesn't vary for that reason.
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* mp3 = avcodec_find_encoder_by_name("libmp3lame");
  if (!mp3) mp3 = avcodec_find_encoder(AV_CODEC_ID_MP3);
  if (!mp3) throw std::runtime_error("mp3 encoding: no mp3 encoder");
  e.codec = avcodec_alloc_context3(mp3);
  e.codec->sample_rate = rate;
  e.codec->bit_rate = 160000;
  // Planar floats: each channel has its own plane, which lets EncodeMp3 copy left and right
  // straight into data[0] and data[1].
  e.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  Check(av_channel_layout_copy(&e.codec->ch_layout, &stereo), "channel layout");
  Check(avcodec_open2(e.codec, mp3, nullptr), "cannot open the mp3 encoder");
  e.stream = avformat_new_stream(e.format, nullptr);
  if (!e.stream) throw std::runtime_error("mp3 encoding: no stream");
  e.stream->time_base = AVRational{1, rate};
  Check(avcodec_parameters_from_context(e.stream->codecpar, e.codec), "stream parameters");
  Check(avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot write the mp3 file");
  Check(avformat_write_header(e.format, nullptr), "mp3 header");
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
}

// Takes out whatever packets are ready. EAGAIN means the encoder wants more samples and EOF that
// it has been drained after the flush; both are normal ends, anything else negative throws.
void WritePackets(Encoder& e) {
  for (;;) {
    int r = avcodec_receive_packet(e.codec, e.packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    Check(r, "encoder");
    // Writing the header may have changed the stream's time base, so timestamps are converted from
    // the codec's units.
    av_packet_rescale_ts(e.packet, e.codec->time_base, e.stream->time_base);
    e.packet->stream_index = e.stream->index;
    Check(av_interleaved_write_frame(e.format, e.packet), "writing a frame");
  }
}

void EncodeMp3(const std::string& path, const Stereo& mix) {
  Encoder e;
  OpenEncoder(e, path);
  // A frame size of 0 means the encoder accepts any number of samples; 1152 is then used, the
  // length of an MPEG-1 Layer III frame.
  const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 1152;
  for (size_t at = 0; at < mix.left.size(); at += size_t(frameSize)) {
    const int n = int(std::min<size_t>(size_t(frameSize), mix.left.size() - at));
    // The encoder may still hold the previous buffer, so the frame lets go of it and gets a new
    // one each time. Sample count, format and layout must be set before av_frame_get_buffer, which
    // sizes the planes from them.
    av_frame_unref(e.frame);
    e.frame->nb_samples = n;
    e.frame->format = e.codec->sample_fmt;
    e.frame->sample_rate = rate;
    Check(av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout), "frame layout");
    Check(av_frame_get_buffer(e.frame, 0), "frame buffer");
    std::copy_n(&mix.left[at], n, reinterpret_cast<float*>(e.frame->data[0]));
    std::copy_n(&mix.right[at], n, reinterpret_cast<float*>(e.frame->data[1]));
    // Timestamps count samples from the start of the song.
    e.frame->pts = int64_t(at);
    Check(avcodec_send_frame(e.codec, e.frame), "sending samples");
    WritePackets(e);
  }
  // The encoder holds back samples between frames; a null frame makes it release them. They must
  // be written before the trailer closes the file, or the end of the song would be lost.
  Check(avcodec_send_frame(e.codec, nullptr), "flushing");
  WritePackets(e);
  Check(av_write_trailer(e.format), "mp3 trailer");
}

}  // namespace

void WriteMusic() {
  // The songs' earlier titles: a build folder made before they were renamed would play them still.
  for (const char* old : {"soundtracks/Ultimo Giro.mp3", "soundtracks/Rettilineo.mp3"})
    std::filesystem::remove(OutPath(old));
  for (const Song& song : songs) {
    Stereo mix = Compose(song);
    Master(mix);
    EncodeMp3(OutPath("soundtracks/" + song.title + ".mp3"), mix);
  }
}

}  // namespace assetgen
