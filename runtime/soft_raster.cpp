#include "runtime/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vx::rt {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// x range (of pixel centres) where f0 + fx * x lies in [0, limit).
void narrow(double f0, double fx, double limit, double& lo, double& hi) {
  if (fx == 0) {
    if (f0 < 0 || f0 >= limit) hi = -inf;
    return;
  }
  double a = -f0 / fx, b = (limit - f0) / fx;
  lo = std::max(lo, std::min(a, b));
  hi = std::min(hi, std::max(a, b));
}

// Content coordinates to texel coordinates of a w x h source stretched over box, through m.
Affine texel_map(const Affine& m, const Bounds& box, double w, double h) {
  Affine to_own = m.inverse();
  double sx = w / box.width(), sy = h / box.height();
  return {to_own.a * sx, to_own.b * sy, to_own.c * sx, to_own.d * sy, (to_own.tx - box.x_min) * sx,
          (to_own.ty - box.y_min) * sy};
}

// Packed arithmetic on 0xAARRGGBB: red with blue and alpha with green share one multiply.
constexpr std::uint32_t rb_mask = 0x00ff00ffu;

// Every channel times k/256, k in 0..256.
inline std::uint32_t scale(std::uint32_t c, std::uint32_t k) {
  return (((c & rb_mask) * k >> 8) & rb_mask) | ((((c >> 8) & rb_mask) * k) & ~rb_mask);
}

// Premultiplied source over an opaque destination.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  std::uint32_t a = src >> 24;
  return (src + scale(dst, 256 - (a + (a >> 7)))) | 0xff000000u;
}

// 0..255 to 0..256, so that 255 scales by exactly one.
inline std::uint32_t unit256(std::uint32_t v) { return v + (v >> 7); }

enum class Mode { copy, plain, faded, tinted };

struct Modulation {
  std::uint32_t r, g, b, a;  // 0..256
};

// One texel, premultiplied, with the span's modulation applied.
template <Mode M>
inline std::uint32_t texel(const std::uint8_t* base, int pitch, std::int64_t u, std::int64_t v, Modulation mod) {
  std::uint32_t s = reinterpret_cast<const std::uint32_t*>(base + (v >> 16) * pitch)[u >> 16];
  if constexpr (M == Mode::tinted) {
    std::uint32_t a = (s >> 24) * mod.a >> 8;
    std::uint32_t r = ((s >> 16) & 0xff) * mod.r >> 8, g = ((s >> 8) & 0xff) * mod.g >> 8, b = (s & 0xff) * mod.b >> 8;
    s = a << 24 | (r * mod.a >> 8) << 16 | (g * mod.a >> 8) << 8 | (b * mod.a >> 8);
  }
  return s;
}

#if defined(__SSE2__)
// Four channels of two pixels (16-bit lanes) times k/256, k given per pixel in both halves of
// each 32-bit lane of k32.
inline __m128i scale16(__m128i c16, __m128i k16) { return _mm_srli_epi16(_mm_mullo_epi16(c16, k16), 8); }

inline __m128i scale4(__m128i c, __m128i k32) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = scale16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi32(k32, k32));
  __m128i hi = scale16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi32(k32, k32));
  return _mm_packus_epi16(lo, hi);
}

// Four premultiplied pixels over four opaque ones.
inline __m128i over4(__m128i src, __m128i dst) {
  __m128i a = _mm_srli_epi32(src, 24);
  a = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
  __m128i k = _mm_sub_epi32(_mm_set1_epi32(256), a);
  k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
  __m128i out = _mm_adds_epu8(src, scale4(dst, k));
  return _mm_or_si128(out, _mm_set1_epi32(static_cast<int>(0xff000000u)));
}
#endif

// One span of texels. copy: an opaque source as it is (over it would give the same);
// plain: as it is (most sprites); faded: one factor on every channel; tinted: a factor per
// channel (coloured beams, texts).
template <Mode M>
void image_span(std::uint32_t* out, int n, const SDL_Surface* src, std::int64_t u, std::int64_t v, std::int64_t du,
                std::int64_t dv, Modulation mod) {
  const auto* base = static_cast<const std::uint8_t*>(src->pixels);
  const int pitch = src->pitch;
  if constexpr (M == Mode::copy) {
    if (dv == 0) {  // a level span reads one row
      const auto* row = reinterpret_cast<const std::uint32_t*>(base + (v >> 16) * pitch);
      for (int i = 0; i < n; ++i, u += du) out[i] = row[u >> 16];
    } else {
      for (int i = 0; i < n; ++i, u += du, v += dv) out[i] = texel<M>(base, pitch, u, v, mod);
    }
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  if constexpr (M != Mode::tinted) {
    const __m128i fade = _mm_set1_epi32(static_cast<int>(mod.a | mod.a << 16));
    for (; i + 4 <= n; i += 4, u += 4 * du, v += 4 * dv) {
      std::uint32_t s0 = texel<M>(base, pitch, u, v, mod), s1 = texel<M>(base, pitch, u + du, v + dv, mod);
      std::uint32_t s2 = texel<M>(base, pitch, u + 2 * du, v + 2 * dv, mod);
      std::uint32_t s3 = texel<M>(base, pitch, u + 3 * du, v + 3 * dv, mod);
      if ((s0 | s1 | s2 | s3) < 0x01000000u) continue;  // all four transparent
      __m128i s = _mm_set_epi32(static_cast<int>(s3), static_cast<int>(s2), static_cast<int>(s1), static_cast<int>(s0));
      if constexpr (M == Mode::faded) s = scale4(s, fade);
      auto* d = reinterpret_cast<__m128i*>(out + i);
      _mm_storeu_si128(d, over4(s, _mm_loadu_si128(d)));
    }
  }
#endif
  for (; i < n; ++i, u += du, v += dv) {
    std::uint32_t s = texel<M>(base, pitch, u, v, mod);
    if (s < 0x01000000u) continue;  // fully transparent
    if constexpr (M == Mode::faded) s = scale(s, mod.a);
    out[i] = over(s, out[i]);
  }
}

// Walks the rows of the mapped rectangle, handing each span to draw(row pixels, n, u, v, du, dv)
// with 16.16 texel coordinates of its first pixel.
inline std::int64_t fixed(double f) { return static_cast<std::int64_t>(std::floor(f * 65536)); }

template <typename Draw>
void for_each_span(SDL_Surface* target, const SDL_Rect& clip, const Affine& m, const Bounds& box, int w, int h,
                   Draw draw) {
  if (box.width() <= 0 || box.height() <= 0 || m.determinant() == 0) return;
  Bounds area = map_box(m, box);
  int y0 = std::max(clip.y, static_cast<int>(std::floor(area.y_min)));
  int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(area.y_max)));
  Affine t = texel_map(m, box, w, h);
  std::int64_t du = fixed(t.a), dv = fixed(t.b);
  // Rounding may put an end pixel a hair outside the source; the span loop reads unchecked.
  auto inside = [&](std::int64_t pu, std::int64_t pv) { return pu >= 0 && pv >= 0 && (pu >> 16) < w && (pv >> 16) < h; };
  for (int y = y0; y < y1; ++y) {
    double cy = y + 0.5;
    double u0 = t.c * cy + t.tx + t.a * 0.5, v0 = t.d * cy + t.ty + t.b * 0.5;  // at x = 0
    double lo = area.x_min - 1, hi = area.x_max + 1;
    narrow(u0, t.a, w, lo, hi);
    narrow(v0, t.b, h, lo, hi);
    if (!(lo < hi)) continue;
    // The whole span, unclipped, so that its texels do not depend on where the clip starts.
    int xs = static_cast<int>(std::ceil(lo - 1e-9)), xe = static_cast<int>(std::ceil(hi - 1e-9));
    std::int64_t u = fixed(u0 + t.a * xs), v = fixed(v0 + t.b * xs);
    while (xs < xe && !inside(u, v)) ++xs, u += du, v += dv;
    while (xe > xs && !inside(u + du * (xe - 1 - xs), v + dv * (xe - 1 - xs))) --xe;
    int x0 = std::max(clip.x, xs), x1 = std::min(clip.x + clip.w, xe);
    if (x0 >= x1) continue;
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) + y * target->pitch);
    draw(row + x0, x1 - x0, u + du * (x0 - xs), v + dv * (x0 - xs), du, dv);
  }
}

std::uint32_t level(double v) { return unit256(static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5)); }

}  // namespace

SDL_Surface* premultiplied_copy(const SDL_Surface* src) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int y = 0; y < src->h; ++y) {
    auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) + y * src->pitch);
    auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < src->w; ++x) {
      std::uint32_t a = from[x] >> 24;
      to[x] = (a << 24) | (scale(from[x], unit256(a)) & 0x00ffffffu);
    }
  }
  return out;
}

bool fully_opaque(const SDL_Surface* src) {
  if (!src || src->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  std::uint32_t all = 0xff000000u;
  for (int y = 0; y < src->h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) + y * src->pitch);
    for (int x = 0; x < src->w; ++x) all &= row[x];
  }
  return (all & 0xff000000u) == 0xff000000u;
}

void soft_image(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* src, bool opaque, const Affine& m,
                const Bounds& box, Color tint, double alpha) {
  if (!src || src->w == 0 || src->h == 0 || src->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  Modulation mod{level(tint.r), level(tint.g), level(tint.b), level(tint.a * alpha)};
  if (mod.a == 0) return;
  bool white = mod.r == 256 && mod.g == 256 && mod.b == 256;
  Mode mode = !white ? Mode::tinted : mod.a != 256 ? Mode::faded : opaque ? Mode::copy : Mode::plain;
  for_each_span(target, clip, m, box, src->w, src->h,
                [&](std::uint32_t* out, int n, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
                  switch (mode) {
                    case Mode::copy: image_span<Mode::copy>(out, n, src, u, v, du, dv, mod); break;
                    case Mode::plain: image_span<Mode::plain>(out, n, src, u, v, du, dv, mod); break;
                    case Mode::faded: image_span<Mode::faded>(out, n, src, u, v, du, dv, mod); break;
                    case Mode::tinted: image_span<Mode::tinted>(out, n, src, u, v, du, dv, mod); break;
                  }
                });
}

void soft_fill(SDL_Surface* target, const SDL_Rect& clip, const Affine& m, const Bounds& box, Color c, double alpha) {
  std::uint32_t a = level(c.a * alpha);
  if (a == 0) return;
  std::uint32_t colour = 0xff000000u | (level(c.r) * 255 >> 8) << 16 | (level(c.g) * 255 >> 8) << 8 | (level(c.b) * 255 >> 8);
  std::uint32_t src = a == 256 ? colour : scale(colour, a);
  for_each_span(target, clip, m, box, 1, 1, [&](std::uint32_t* out, int n, auto, auto, auto, auto) {
    if (a == 256) std::fill(out, out + n, src);
    else
      for (int i = 0; i < n; ++i) out[i] = over(src, out[i]);
  });
}

}  // namespace vx::rt
