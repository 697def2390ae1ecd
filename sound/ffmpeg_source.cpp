/*
 * Opens a sound file, or bytes in memory, through libavformat and decodes its first audio stream
 * with libavcodec into interleaved doubles. Demuxer owns the container and, for bytes, the custom
 * I/O context. FfmpegSource adds the decoder, packet and frame, and read() pulls values through
 * decodeMore, sendPacket and takeFrame, holding decoded values in pending_ until the caller takes
 * them. Problems met while decoding are stored in damage_ and reported by endError once reading
 * stops. open() must succeed before read() is called.
 */
#include "sound/ffmpeg_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <vector>

namespace sound {
namespace {

constexpr int kIoBufferBytes = 1 << 16;

// FFmpeg logs to standard error by default; its texts are not ours to show.
void quietenFfmpeg() {
  // Runs once per process, because FFmpeg's log level and callback are global.
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_QUIET);
    av_log_set_callback([](void*, int, const char*, std::va_list) {});
  });
}

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's I/O over bytes in memory.
struct MemoryInput {
  const unsigned char* data;
  std::int64_t size;
  std::int64_t position = 0;
};

int readMemory(void* opaque, std::uint8_t* into, int size) {
  auto* input = static_cast<MemoryInput*>(opaque);
  // Returns at most what is left. At the end it returns AVERROR_EOF, which is how a read callback
  // reports the end of data.
  const std::int64_t n = std::min<std::int64_t>(size, input->size - input->position);
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(into, input->data + input->position, static_cast<std::size_t>(n));
  input->position += n;
  return static_cast<int>(n);
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
  auto* input = static_cast<MemoryInput*>(opaque);
  // AVSEEK_SIZE asks for the total size rather than a move.
  if ((whence & AVSEEK_SIZE) != 0) return input->size;
  // AVSEEK_FORCE is only a hint. What remains is SEEK_SET, SEEK_CUR or SEEK_END, and SEEK_SET
  // keeps base at 0.
  whence &= ~AVSEEK_FORCE;
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = input->position;
  if (whence == SEEK_END) base = input->size;
  // Offsets outside ±size are refused before the sum, which keeps base + offset from overflowing.
  // The target must then lie within 0..size, where size itself means end of data.
  if (offset > input->size || offset < -input->size) return AVERROR(EINVAL);
  const std::int64_t target = base + offset;
  if (target < 0 || target > input->size) return AVERROR(EINVAL);
  input->position = target;
  return target;
}

// The container: a file opened by FFmpeg, or bytes read through MemoryInput.
class Demuxer {
 public:
  Demuxer() = default;
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;
  ~Demuxer() {
    // The format context is closed first; with custom I/O it leaves the I/O context for us to
    // free. The buffer is freed through io_->buffer because FFmpeg may have replaced the buffer
    // first given.
    avformat_close_input(&format_);
    if (io_ != nullptr) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }

  // An error text, empty when the container's streams are known.
  std::string open(const SoundInput& input) {
    quietenFfmpeg();
    format_ = avformat_alloc_context();
    if (format_ == nullptr) return "out of memory";
    AVDictionary* options = nullptr;
    std::string url;
    // A container may name further files or addresses (playlists): only
    // local files are followed, and nothing from bytes in memory.
    if (input.inMemory) {
      // memory_ is a member because the I/O context keeps its address for every later read and
      // seek.
      memory_ = {input.bytes.data(), static_cast<std::int64_t>(input.bytes.size())};
      auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
      io_ =
          avio_alloc_context(buffer, kIoBufferBytes, 0, &memory_, readMemory, nullptr, seekMemory);
      if (io_ == nullptr) {
        av_free(buffer);
        return "out of memory";
      }
      format_->pb = io_;
      av_dict_set(&options, "protocol_whitelist", "none", 0);
    } else {
      // The file: prefix makes FFmpeg treat the path as a local file even if it contains a colon.
      url = "file:" + input.path;
      av_dict_set(&options, "protocol_whitelist", "file", 0);
    }
    // With custom I/O the URL stays empty. On failure, avformat_open_input frees the context and
    // sets format_ to null, so the destructor then has nothing to close.
    int code = avformat_open_input(&format_, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    // Stream info is probed only after a successful open, and either failure becomes FFmpeg's
    // error text.
    if (code >= 0) code = avformat_find_stream_info(format_, nullptr);
    return code < 0 ? ffmpegError(code) : std::string();
  }

  AVFormatContext* format() const { return format_; }

  // The first audio stream; the others are not read. -1 when there is none.
  int keepFirstAudioStream() {
    int found = -1;
    // Every stream except the first audio one is marked for discarding, so the demuxer can drop
    // its packets.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      AVStream* stream = format_->streams[i];
      if (found < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        found = static_cast<int>(i);
      else
        stream->discard = AVDISCARD_ALL;
    }
    return found;
  }

 private:
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  MemoryInput memory_{};
};

struct FreeCodec {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FreePacket {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeFrame {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// The length the container gives, in frames at `rate`; 0 when it gives none.
std::int64_t declaredFrames(const AVFormatContext* format, const AVStream* stream, int rate) {
  // The stream's own duration is tried first, in its time base: 441,000 at 1/44,100 gives 441,000
  // frames at 44,100 Hz. Otherwise the container's duration in microseconds is used: 10 s at
  // 48,000 Hz gives 480,000.
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    return av_rescale(format->duration, rate, AV_TIME_BASE);
  return 0;
}

// A frame's samples, of any of FFmpeg's sample formats, packed or planar,
// appended as interleaved values in -1..1. Written out rather than through
// libswresample, as the conversion is one multiplication per value.
template <typename Sample>
void appendValues(const AVFrame& frame, int channels, int from, double scale, double offset,
                  std::vector<double>& values) {
  // Planar formats keep one plane per channel with stride 1. Packed formats interleave all
  // channels in plane 0 with stride `channels`.
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format)) != 0;
  const std::size_t start = values.size();
  values.resize(start + static_cast<std::size_t>(frame.nb_samples - from) * channels);
  double* out = values.data() + start;
  for (int c = 0; c < channels; ++c) {
    const auto* plane = reinterpret_cast<const Sample*>(frame.extended_data[planar ? c : 0]);
    const std::size_t step = planar ? 1 : static_cast<std::size_t>(channels);
    // Skips the first `from` frames: packed stereo with from = 2 starts channel 1 at value index
    // 5.
    const Sample* in = plane + (planar ? 0 : c) + static_cast<std::size_t>(from) * step;
    for (int f = from; f < frame.nb_samples; ++f, in += step)
      out[static_cast<std::size_t>(f - from) * channels + c] =
          (static_cast<double>(*in) - offset) * scale;
  }
}

bool appendFrame(const AVFrame& frame, int channels, int from, std::vector<double>& values) {
  // Each planar kind is mapped to its packed kind, so one case serves both layouts. Unsigned 8-bit
  // is centred on 128, so 0 gives -1 and 255 gives about 0.992. Float and double pass through
  // unchanged.
  switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame.format))) {
    case AV_SAMPLE_FMT_U8:
      appendValues<std::uint8_t>(frame, channels, from, 1.0 / 128, 128, values);
      return true;
    case AV_SAMPLE_FMT_S16:
      appendValues<std::int16_t>(frame, channels, from, 1.0 / 32'768, 0, values);
      return true;
    case AV_SAMPLE_FMT_S32:
      appendValues<std::int32_t>(frame, channels, from, 1.0 / 2'147'483'648.0, 0, values);
      return true;
    case AV_SAMPLE_FMT_S64:
      appendValues<std::int64_t>(frame, channels, from, 1.0 / 9'223'372'036'854'775'808.0, 0,
                                 values);
      return true;
    case AV_SAMPLE_FMT_FLT:
      appendValues<float>(frame, channels, from, 1.0, 0, values);
      return true;
    case AV_SAMPLE_FMT_DBL:
      appendValues<double>(frame, channels, from, 1.0, 0, values);
      return true;
    default:
      return false;
  }
}

class FfmpegSource final : public SampleSource {
 public:
  std::string open(const SoundInput& input) {
    if (std::string error = demuxer_.open(input); !error.empty()) return error;
    // Set as soon as the container opens, so the caller can tell a container that opened but could
    // not be decoded from one that did not open at all.
    recognised_ = true;
    stream_ = demuxer_.keepFirstAudioStream();
    if (stream_ < 0) return "it holds no sound";
    const AVStream* stream = demuxer_.format()->streams[stream_];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
      return std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
    codec_.reset(avcodec_alloc_context3(codec));
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!codec_ || !packet_ || !frame_) return "out of memory";
    int code = avcodec_parameters_to_context(codec_.get(), stream->codecpar);
    codec_->pkt_timebase = stream->time_base;
    if (code >= 0) code = avcodec_open2(codec_.get(), codec, nullptr);
    if (code < 0) return ffmpegError(code);
    describe(*codec);
    // Only a bare MP3 container gets the delay handling in notePacketDelay.
    bareMp3_ = std::strcmp(demuxer_.format()->iformat->name, "mp3") == 0;
    return {};
  }

  bool recognised() const { return recognised_; }
  const SoundDescription& description() const override { return description_; }

  // Returns fewer than `frames` only once decodeMore fails, either at the end of the sound or on
  // damage; endError tells which.
  std::int64_t read(double* values, std::int64_t frames) override {
    const auto channels = static_cast<std::size_t>(description_.channels);
    std::int64_t given = 0;
    while (given < frames) {
      // Fully taken values are cleared before decoding more, so pending_ holds at most one frame's
      // values.
      if (pendingAt_ == pending_.size()) {
        pending_.clear();
        pendingAt_ = 0;
        if (!decodeMore()) break;
        continue;
      }
      // Copies whole frames only: the remaining values divided by the channel count.
      const auto n = std::min<std::int64_t>(
          frames - given, static_cast<std::int64_t>((pending_.size() - pendingAt_) / channels));
      std::copy_n(pending_.data() + pendingAt_, n * channels, values + given * channels);
      pendingAt_ += static_cast<std::size_t>(n) * channels;
      given += n;
    }
    return given;
  }

  // Compressed sound has no exact place to go to: the caller decodes up to it.
  bool seek(std::int64_t) override { return false; }

  std::string endError(std::int64_t position) override {
    if (!damage_.empty()) return damage_;
    // A container that knows its length exactly (not one estimated from the
    // bit rate) and holds less: the rest of the file is missing. The
    // tolerance covers the padding of the last block and rounding.
    const AVFormatContext* format = demuxer_.format();
    const std::int64_t declared = description_.frames;
    // At 44,100 Hz with 441,000 frames declared, the tolerance is max(4,410, 8,820) = 8,820, so
    // stopping before frame 432,180 counts as early. A declared length of 0 never triggers this.
    const std::int64_t tolerance =
        std::max<std::int64_t>(description_.sampleRate / 10, declared / 50);
    if (format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
        position + tolerance < declared)
      return "the sound file ends early at " + timeText(position) + ": it declares " +
             timeText(declared);
    return {};
  }

 private:
  void describe(const AVCodec& codec) {
    const AVFormatContext* format = demuxer_.format();
    const AVStream* stream = format->streams[stream_];
    description_.container =
        format->iformat->long_name != nullptr ? format->iformat->long_name : format->iformat->name;
    description_.sampleFormat = codec.long_name != nullptr ? codec.long_name : codec.name;
    description_.sampleRate = stream->codecpar->sample_rate;
    description_.channels = stream->codecpar->ch_layout.nb_channels;
    // With no sample rate, frames keeps its default.
    if (description_.sampleRate > 0)
      description_.frames = declaredFrames(format, stream, description_.sampleRate);
    const AVCodecDescriptor* kind = avcodec_descriptor_get(codec.id);
    // Lossy codecs, and codecs FFmpeg has no descriptor for, mark the length as an estimate.
    description_.lengthIsEstimate = kind == nullptr || (kind->props & AV_CODEC_PROP_LOSSY) != 0;
  }

  std::string timeText(std::int64_t frame) const {
    // max(1, ...) keeps an unknown rate from causing a division by zero.
    return lengthText(static_cast<double>(frame) / std::max(1, description_.sampleRate));
  }

  void noteDamage(const std::string& reason) {
    // framesDecoded_ places the damage after the frames kept so far.
    damage_ = "the sound file is damaged at " + timeText(framesDecoded_) + ": " + reason;
  }

  // Decodes until some frames are pending; false at the end of the sound or
  // on damage.
  bool decodeMore() {
    for (;;) {
      const int code = avcodec_receive_frame(codec_.get(), frame_.get());
      if (code == 0) {
        const bool taken = takeFrame();
        av_frame_unref(frame_.get());
        if (!taken) return false;
        // A frame can add nothing when all its samples are dropped, and decoding then continues.
        if (!pending_.empty()) return true;
        continue;
      }
      // EOF after draining is the end of the sound. EAGAIN asks for another packet. Anything else
      // is damage.
      if (code == AVERROR_EOF) return false;
      if (code != AVERROR(EAGAIN)) {
        noteDamage(ffmpegError(code));
        return false;
      }
      // Once draining has started, EAGAIN cannot be answered with more packets, so decoding stops.
      if (draining_ || !sendPacket()) return false;
    }
  }

  // Gives the decoder the next packet of the stream, or tells it the stream
  // has ended; false on damage.
  bool sendPacket() {
    for (;;) {
      const int code = av_read_frame(demuxer_.format(), packet_.get());
      if (code == AVERROR_EOF) {
        draining_ = true;
        // A null packet asks the decoder to give out the frames it still holds.
        avcodec_send_packet(codec_.get(), nullptr);
        return true;
      }
      if (code < 0) {
        noteDamage(ffmpegError(code));
        return false;
      }
      // Packets of discarded streams can still arrive, and they are dropped here.
      if (packet_->stream_index != stream_) {
        av_packet_unref(packet_.get());
        continue;
      }
      // Only the first packet of the kept stream decides the delay.
      if (firstPacket_) notePacketDelay();
      const bool cut = (packet_->flags & AV_PKT_FLAG_CORRUPT) != 0;
      // A packet marked corrupt is never sent. A send that returns EAGAIN is not counted as
      // damage.
      const int sent = cut ? 0 : avcodec_send_packet(codec_.get(), packet_.get());
      av_packet_unref(packet_.get());
      if (cut) {
        noteDamage("a part of it is missing");
        return false;
      }
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        noteDamage(ffmpegError(sent));
        return false;
      }
      return true;
    }
  }

  // A bare MP3 states its encoder's delay in its first frame, which FFmpeg
  // passes on as samples to skip; one that does not gets the usual delay taken.
  void notePacketDelay() {
    firstPacket_ = false;
    // Side data means FFmpeg skips the delay itself. Only without it are kUsualMp3Delay frames
    // dropped here.
    if (bareMp3_ &&
        av_packet_get_side_data(packet_.get(), AV_PKT_DATA_SKIP_SAMPLES, nullptr) == nullptr)
      dropFrames_ = kUsualMp3Delay;
  }

  bool takeFrame() {
    const AVFrame& frame = *frame_;
    // Every frame must match the rate and channel count in description_, which read() and endError
    // rely on.
    if (frame.ch_layout.nb_channels != description_.channels ||
        frame.sample_rate != description_.sampleRate) {
      noteDamage("its rate or channels change part-way");
      return false;
    }
    // The drop spreads across frames: with 1,500 to drop and 1,152-sample frames, the first frame
    // gives nothing and the second starts at 348.
    const auto from = static_cast<int>(std::min<std::int64_t>(dropFrames_, frame.nb_samples));
    dropFrames_ -= from;
    if (!appendFrame(frame, description_.channels, from, pending_)) {
      noteDamage("its samples are of an unknown kind");
      return false;
    }
    // Only kept frames are counted, so positions match what read() returns.
    framesDecoded_ += frame.nb_samples - from;
    return true;
  }

  Demuxer demuxer_;
  int stream_ = -1;
  std::unique_ptr<AVCodecContext, FreeCodec> codec_;
  std::unique_ptr<AVPacket, FreePacket> packet_;
  std::unique_ptr<AVFrame, FreeFrame> frame_;
  SoundDescription description_;
  bool recognised_ = false;
  bool bareMp3_ = false;
  bool firstPacket_ = true;
  bool draining_ = false;
  std::int64_t dropFrames_ = 0;
  std::int64_t framesDecoded_ = 0;
  std::vector<double> pending_;
  std::size_t pendingAt_ = 0;
  std::string damage_;
};

}  // namespace

OpenedSource openWithFfmpeg(const SoundInput& input) {
  auto source = std::make_unique<FfmpegSource>();
  // The error keeps the recognised flag, so the caller can tell which kind of failure occurred.
  if (std::string error = source->open(input); !error.empty())
    return {nullptr, "cannot read this sound file: " + error, source->recognised()};
  return {std::move(source), {}, true};
}

// Opens its own demuxer and reads only up to the first packet of the audio stream. It returns true
// when that packet carries no skip-samples side data, and false when it does or when the input
// cannot be opened, is not MP3 or has no audio.
bool mp3LeavesDelayUnstated(const SoundInput& input) {
  Demuxer demuxer;
  if (!demuxer.open(input).empty()) return false;
  if (std::strcmp(demuxer.format()->iformat->name, "mp3") != 0) return false;
  const int stream = demuxer.keepFirstAudioStream();
  if (stream < 0) return false;
  std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
  // Packets of other streams are passed over until the audio stream's first packet arrives.
  while (packet && av_read_frame(demuxer.format(), packet.get()) >= 0) {
    const bool ours = packet->stream_index == stream;
    const bool stated =
        av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, nullptr) != nullptr;
    av_packet_unref(packet.get());
    if (ours) return !stated;
  }
  return false;
}

}  // namespace sound
