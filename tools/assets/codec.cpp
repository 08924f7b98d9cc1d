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

std::uint8_t to8(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void png_append(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), len);
}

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
    rows[i * 4 + 0] = a ? to8(p.r * inv) : 0;
    rows[i * 4 + 1] = a ? to8(p.g * inv) : 0;
    rows[i * 4 + 2] = a ? to8(p.b * inv) : 0;
    rows[i * 4 + 3] = a;
  }
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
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

std::string encode_mp3(const Sound& s, int kbps) {
  lame_global_flags* gf = lame_init();
  lame_set_in_samplerate(gf, s.rate);
  lame_set_out_samplerate(gf, s.rate);
  lame_set_num_channels(gf, s.channels);
  lame_set_mode(gf, s.channels == 2 ? JOINT_STEREO : MONO);
  lame_set_brate(gf, kbps);
  lame_set_quality(gf, 2);
  lame_set_bWriteVbrTag(gf, 1);  // the info frame carries the encoder delay and padding
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    throw std::runtime_error("LAME refused the parameters");
  }
  size_t frames = s.samples.size() / s.channels;
  std::vector<short> left(frames), right(frames);
  for (size_t i = 0; i < frames; ++i) {
    left[i] = to16(s.samples[i * s.channels]);
    right[i] = to16(s.samples[i * s.channels + (s.channels - 1)]);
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

}  // namespace vxa
