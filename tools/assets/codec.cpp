/*
 * Turns painted images and sample buffers into finished file bytes in memory, using libpng,
 * libjpeg and LAME for the compressed formats and a hand-written header for WAV. Pixels arrive
 * premultiplied by alpha: the PNG path divides that back out, the JPEG path uses it as it stands.
 * WAV and MP3 share one 16-bit sample conversion. Looping music takes three steps in order: it is
 * padded with its own ends, encoded, and then has its info frame patched, which relies on that
 * frame being first in the bytes.
 */
#include "tools/assets/codec.h"

#include <jpeglib.h>
#include <lame/lame.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace vxa {

namespace {

// Clamping comes before the cast, so a value above 1 saturates at 255 instead of wrapping.
// Rounding is to nearest: 0.5 gives 127.5 and so 128.
std::uint8_t to8(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void png_append(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), len);
}

// A real function is needed although there is nothing to flush: given null, libpng falls back to
// its own flush, which treats the io pointer as a FILE.
void png_no_flush(png_structp) {}

std::int16_t to16(float v) {
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

}  // namespace

std::string encode_png(const Image& img) {
  std::vector<std::uint8_t> rows(static_cast<size_t>(img.width) * img.height * 4);
  for (size_t i = 0; i < img.px.size(); ++i) {
    const Rgba& p = img.px[i];
    std::uint8_t a = to8(p.a);
    // Fully transparent pixels store black so equal images give equal bytes.
    float inv = a ? 1.f / p.a : 0.f;
    // Undoes the premultiplication: red 0.25 at alpha 0.5 is stored as 0.5, that is 128. The test
    // uses the rounded alpha, so p.a is at least about 0.002 wherever it divides.
    rows[i * 4 + 0] = a ? to8(p.r * inv) : 0;
    rows[i * 4 + 1] = a ? to8(p.g * inv) : 0;
    rows[i * 4 + 2] = a ? to8(p.b * inv) : 0;
    rows[i * 4 + 3] = a;
  }
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this setjmp, so a failure in the calls below also
  // ends in this cleanup and throw.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, png_append, png_no_flush);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y) png_write_row(png, &rows[static_cast<size_t>(y) * img.width * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string encode_jpeg(const Image& img, int quality, bool grey) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  jpeg_mem_dest(&cinfo, &buf, &len);
  cinfo.image_width = img.width;
  cinfo.image_height = img.height;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space set above and reset the other options, so
  // quality and coding choices must follow them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  int comps = grey ? 1 : 3;
  std::vector<std::uint8_t> row(static_cast<size_t>(img.width) * comps);
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < img.width; ++x) {
      const Rgba& p = img.at(x, y);  // premultiplied: the same as drawn over black
      if (grey) {
        row[x] = to8(0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b);
      } else {
        row[x * 3 + 0] = to8(p.r);
        row[x * 3 + 1] = to8(p.g);
        row[x * 3 + 2] = to8(p.b);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  // libjpeg sets the final buffer and length when it finishes, and destroying the compressor does
  // not free that buffer, hence the copy and the separate free.
  std::string out(reinterpret_cast<const char*>(buf), len);
  jpeg_destroy_compress(&cinfo);
  free(buf);
  return out;
}

std::string encode_wav(const Sound& s) {
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  std::uint32_t data_bytes = static_cast<std::uint32_t>(s.samples.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36. One second of
  // 44100 Hz mono has 88200 data bytes and stores 88236 here.
  u32(36 + data_bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(static_cast<std::uint16_t>(s.channels));
  u32(static_cast<std::uint32_t>(s.rate));
  u32(static_cast<std::uint32_t>(s.rate * s.channels * 2));
  u16(static_cast<std::uint16_t>(s.channels * 2));
  u16(16);
  out += "data";
  u32(data_bytes);
  for (float v : s.samples) u16(static_cast<std::uint16_t>(to16(v)));
  return out;
}

namespace {

std::uint16_t crc16(const unsigned char* p, size_t n) {
  // CRC-16/ARC, the checksum of the encoder's info frame.
  std::uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

// Tells gapless decoders to drop extra samples at both ends, by raising the delay and padding
// the info frame records (and fixing its checksum).
void extend_trim(std::string& mp3, int more_delay, int more_padding) {
  size_t tag = mp3.find("Info");
  if (tag == std::string::npos || tag > 64) throw std::runtime_error("no info frame");
  size_t lame = tag + 120;
  if (mp3.size() < lame + 36 || mp3.compare(lame, 4, "LAME") != 0) throw std::runtime_error("no encoder tag");
  auto* b = reinterpret_cast<unsigned char*>(mp3.data());
  // Delay and padding are 12 bits each, packed into three bytes with the middle one shared. Delay
  // 576 and padding 1000 are 24 03 E8 in hex; adding 2048 and 1152 gives 2624 and 2152, written
  // back as A4 08 68.
  int delay = (b[lame + 21] << 4) | (b[lame + 22] >> 4);
  int padding = ((b[lame + 22] & 0x0f) << 8) | b[lame + 23];
  delay += more_delay;
  padding += more_padding;
  if (delay > 4095 || padding > 4095) throw std::runtime_error("trim does not fit the info frame");
  b[lame + 21] = static_cast<unsigned char>(delay >> 4);
  b[lame + 22] = static_cast<unsigned char>(((delay & 0x0f) << 4) | (padding >> 8));
  b[lame + 23] = static_cast<unsigned char>(padding & 0xff);
  // The checksum runs from the first byte of the file up to its own two bytes, so it must come
  // after the new values are in place and needs the info frame at offset 0.
  std::uint16_t crc = crc16(b, lame + 34);
  b[lame + 34] = static_cast<unsigned char>(crc >> 8);
  b[lame + 35] = static_cast<unsigned char>(crc & 0xff);
}

std::string lame_encode(const std::vector<float>& samples, int rate, int channels, int kbps) {
  lame_global_flags* gf = lame_init();
  lame_set_in_samplerate(gf, rate);
  lame_set_out_samplerate(gf, rate);
  lame_set_num_channels(gf, channels);
  lame_set_mode(gf, channels == 2 ? JOINT_STEREO : MONO);
  lame_set_brate(gf, kbps);
  lame_set_quality(gf, 2);
  lame_set_bWriteVbrTag(gf, 1);  // the info frame carries the encoder delay and padding
  // No ID3 tag may come first, since extend_trim looks for the info frame near the start and sums
  // from byte 0.
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    throw std::runtime_error("LAME refused the parameters");
  }
  size_t frames = samples.size() / channels;
  std::vector<short> left(frames), right(frames);
  for (size_t i = 0; i < frames; ++i) {
    left[i] = to16(samples[i * channels]);
    // Mono has channels - 1 equal to 0, so both sides get the same sample.
    right[i] = to16(samples[i * channels + (channels - 1)]);
  }
  std::string out;
  std::vector<unsigned char> buf(frames * 5 / 4 + 7200);
  constexpr size_t kChunk = 8192;
  for (size_t at = 0; at < frames; at += kChunk) {
    int n = static_cast<int>(std::min(kChunk, frames - at));
    int got = lame_encode_buffer(gf, &left[at], &right[at], n, buf.data(), static_cast<int>(buf.size()));
    if (got < 0) throw std::runtime_error("LAME encoding failed");
    out.append(reinterpret_cast<const char*>(buf.data()), got);
  }
  int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
  if (got > 0) out.append(reinterpret_cast<const char*>(buf.data()), got);
  // LAME left room for its info frame at the start; fill it now that the totals are known.
  size_t tag = lame_get_lametag_frame(gf, buf.data(), buf.size());
  if (tag > 0 && tag <= out.size()) std::memcpy(out.data(), buf.data(), tag);
  lame_close(gf);
  return out;
}

}  // namespace

std::string encode_mp3(const Sound& s, int kbps) {
  // The music loops, so it is encoded with the loop's own end before its start and its start
  // after its end: the codec's overlapping frames then see the real neighbours at the seam, and
  // the info frame tells the decoder to drop that context again.
  constexpr size_t kBefore = 2048, kAfter = 1152;
  size_t frames = s.samples.size() / s.channels;
  if (frames < kBefore + kAfter) throw std::runtime_error("too short to loop");
  std::vector<float> wrapped;
  wrapped.reserve(s.samples.size() + (kBefore + kAfter) * s.channels);
  // Offsets count samples, so frames are multiplied by the channels. For 10000 stereo frames this
  // copies samples 15904 to 19999, then all 20000, then the first 2304: 13200 frames, of which the
  // trim leaves the middle 10000.
  wrapped.insert(wrapped.end(), s.samples.end() - kBefore * s.channels, s.samples.end());
  wrapped.insert(wrapped.end(), s.samples.begin(), s.samples.end());
  wrapped.insert(wrapped.end(), s.samples.begin(), s.samples.begin() + kAfter * s.channels);
  std::string out = lame_encode(wrapped, s.rate, s.channels, kbps);
  extend_trim(out, static_cast<int>(kBefore), static_cast<int>(kAfter));
  return out;
}

}  // namespace vxa
