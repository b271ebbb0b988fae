/*
 * Scales a picture into a 32-bit framebuffer, redoing as little as it can. Draw compares sizes,
 * scaling and target with those of the last call and has Prepare rebuild the plan, the taps and
 * the buffers when any differ. It then walks the output rows and passes those whose taps read a
 * changed source row to OutputRow, which copies or blends source rows that Scaled has stretched
 * across. Rows skipped keep their old pixels, so the target must hold its contents between calls.
 */
#include "frontend/window/cpu_scaler.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace frontend {
namespace {

// A tap whose two samples are one reads it alone.
void Simplify(std::vector<Tap>& taps) {
  // Blending a sample with itself gives the sample back, so the result stays the same, and a zero
  // weight can then stand for "copy" in every later test.
  for (Tap& t : taps)
    if (t.a == t.b) t.weight = 0;
}

// Steps by the pitch in bytes, which may be larger than width * 4.
std::uint8_t* RowBytes(const PixelTarget& out, int y) {
  return reinterpret_cast<std::uint8_t*>(out.pixels) + static_cast<std::size_t>(y) * out.pitch;
}

// The sample loops stay in 16-bit lanes, which the vectoriser packs widest.
// Weights along an axis sum to 256; the rounding is that of one filter step
// over both axes (ScaleImage).

// Across: a*(256-w) + b*w of 8-bit samples, kept whole for a blend of rows,
// and rounded to 8 bits.
void Across(std::uint16_t* __restrict sums, std::uint8_t* __restrict out,
            const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
            const std::uint16_t* __restrict w, int n) {
  for (int i = 0; i < n; ++i) {
    // Fits 16 bits even at the extremes: 255 * 256 = 65280. With a = 100, b = 200 and w = 64 the
    // sum is 32000, which rounds to 125.
    const std::uint16_t s = static_cast<std::uint16_t>(a[i] * (256 - w[i]) + b[i] * w[i]);
    sums[i] = s;
    out[i] = static_cast<std::uint8_t>((s + 128) >> 8);
  }
}

// Down, from 8-bit samples.
void Blend8(std::uint8_t* __restrict to, const std::uint8_t* __restrict a,
            const std::uint8_t* __restrict b, int wa, int wb, int n) {
  for (int i = 0; i < n; ++i)
    to[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * wa + b[i] * wb + 128) >> 8);
}

// Down, from the sums across: (a*wa + b*wb + 32768) >> 16 split into the
// sums' high and low bytes so that no lane needs more than 16 bits (the
// total over 256 never exceeds 65280, so the high part cannot overflow).
void Blend16(std::uint8_t* __restrict to, const std::uint16_t* __restrict a,
             const std::uint16_t* __restrict b, int wa, int wb, int n) {
  for (int i = 0; i < n; ++i) {
    // With a = 25700, b = 51400 and both weights 128, high and low are both 38400; 38400 + 150 +
    // 128 = 38678, and >> 8 gives 151, as the undivided formula does.
    const std::uint16_t high = static_cast<std::uint16_t>((a[i] >> 8) * wa + (b[i] >> 8) * wb);
    const std::uint16_t low = static_cast<std::uint16_t>((a[i] & 255) * wa + (b[i] & 255) * wb);
    to[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(high + (low >> 8) + 128) >> 8);
  }
}

}  // namespace

void CpuScaler::Prepare(const pc::video::PixelImage& src, Scaling scaling, const PixelTarget& out) {
  src_w_ = src.width;
  src_h_ = src.height;
  scaling_ = scaling;
  target_ = out;
  // An empty picture or target gives a 0x0 destination and so no taps; Draw returns before using
  // them.
  plan_ = PlanScaling(scaling, src_w_, src_h_, out.width, out.height);
  tx_ = Taps(src_w_, plan_.enlarge_x, plan_.dst.w, plan_.linear_last);
  ty_ = Taps(src_h_, plan_.enlarge_y, plan_.dst.h, plan_.linear_last);
  Simplify(tx_);
  Simplify(ty_);
  columns_single_ = std::all_of(tx_.begin(), tx_.end(), [](const Tap& t) { return !t.weight; });
  // A 720-wide picture in a 720-wide destination qualifies: each column reads its own sample, so
  // source rows need no scaled copy.
  columns_identity_ = columns_single_ && plan_.dst.w == src_w_;
  for (int x = 0; columns_identity_ && x < plan_.dst.w; ++x) columns_identity_ = tx_[x].a == x;
  for (ScaledRow& r : rows_) {
    r.source = -1;
    r.pixels.assign(columns_identity_ ? 0 : static_cast<std::size_t>(plan_.dst.w), 0);
    r.sums.assign(columns_single_ ? 0 : static_cast<std::size_t>(plan_.dst.w) * 4, 0);
  }
  left_.assign(static_cast<std::size_t>(plan_.dst.w), 0);
  right_.assign(left_.size(), 0);
  weights_.clear();
  for (const Tap& t : tx_) weights_.insert(weights_.end(), 4, static_cast<std::uint16_t>(t.weight));
  // The borders are blackened only here; later partial draws never write them.
  for (int y = 0; y < out.height; ++y) std::memset(RowBytes(out, y), 0, out.width * 4u);
  valid_ = true;
}

const CpuScaler::ScaledRow& CpuScaler::Scaled(const pc::video::PixelImage& src, int row) {
  // A blended output row reads source rows r and r + 1, whose parities differ, so both stay cached
  // at once and neither overwrites the other.
  ScaledRow& r = rows_[row & 1];
  if (r.source == row) return r;
  r.source = row;
  const int w = plan_.dst.w;
  const std::uint32_t* in = src.pixels.data() + static_cast<std::size_t>(row) * src_w_;
  // The sums stay empty in this case; OutputRow blends the 8-bit pixels instead.
  if (columns_single_) {
    for (int x = 0; x < w; ++x) r.pixels[x] = in[tx_[x].a];
    return r;
  }
  // Gathering the scattered samples first lets Across run over consecutive bytes.
  for (int x = 0; x < w; ++x) {
    left_[x] = in[tx_[x].a];
    right_[x] = in[tx_[x].b];
  }
  Across(r.sums.data(), reinterpret_cast<std::uint8_t*>(r.pixels.data()),
         reinterpret_cast<const std::uint8_t*>(left_.data()),
         reinterpret_cast<const std::uint8_t*>(right_.data()), weights_.data(), w * 4);
  return r;
}

void CpuScaler::OutputRow(int y, const pc::video::PixelImage& src, const PixelTarget& out) {
  const int w = plan_.dst.w, n = w * 4;
  std::uint8_t* to = RowBytes(out, plan_.dst.y + y) + static_cast<std::size_t>(plan_.dst.x) * 4;
  const Tap& t = ty_[y];
  auto row8 = [&](int r) {
    return reinterpret_cast<const std::uint8_t*>(
        columns_identity_ ? src.pixels.data() + static_cast<std::size_t>(r) * w
                          : Scaled(src, r).pixels.data());
  };
  if (!t.weight) {
    std::memcpy(to, row8(t.a), static_cast<std::size_t>(n));
    return;
  }
  const int wa = 256 - t.weight, wb = t.weight;
  // With single columns each sum would be 256 times its sample, so blending the samples directly
  // rounds the same. Otherwise the unrounded sums are used, to round once rather than twice.
  if (columns_single_)
    Blend8(to, row8(t.a), row8(t.b), wa, wb, n);
  else
    Blend16(to, Scaled(src, t.a).sums.data(), Scaled(src, t.b).sums.data(), wa, wb, n);
}

RowSpan CpuScaler::Draw(const pc::video::PixelImage& src, RowSpan changed, Scaling scaling,
                        const PixelTarget& out) {
  const bool full = !valid_ || src.width != src_w_ || src.height != src_h_ || scaling != scaling_ ||
                    out.pixels != target_.pixels || out.width != target_.width ||
                    out.height != target_.height || out.pitch != target_.pitch;
  if (full) Prepare(src, scaling, out);
  // Prepare has already blackened the target if this was a full redraw, so all its rows count as
  // written.
  if (src_w_ <= 0 || src_h_ <= 0 || plan_.dst.w <= 0 || plan_.dst.h <= 0)
    return full ? RowSpan{0, out.height - 1} : RowSpan{1, 0};
  if (full) changed = {0, src_h_ - 1};
  changed.first = std::max(changed.first, 0);
  changed.last = std::min(changed.last, src_h_ - 1);
  // The cache is keyed by row number alone and would otherwise return the previous picture's
  // pixels.
  for (ScaledRow& r : rows_) r.source = -1;  // the picture is new
  auto hit = [&](int r) { return r >= changed.first && r <= changed.last; };
  RowSpan written{INT_MAX, -1};
  for (int y = 0; y < plan_.dst.h; ++y) {
    // With 200 source rows sharp-scaled to 540, a change in source row 1 redraws output rows 2 to
    // 5: rows 2 and 5 blend it with a neighbour, 3 and 4 copy it.
    if (!hit(ty_[y].a) && !hit(ty_[y].b)) continue;
    OutputRow(y, src, out);
    written.first = std::min(written.first, plan_.dst.y + y);
    written.last = std::max(written.last, plan_.dst.y + y);
  }
  // Includes the borders, which Prepare has just cleared.
  if (full) return {0, out.height - 1};
  return written.last < 0 ? RowSpan{1, 0} : written;
}

}  // namespace frontend
