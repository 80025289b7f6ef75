/*
 * Sums of absolute byte differences between two rows (and from one row to two others in a single
 * pass) are computed here in scalar, SSE2 and AVX2 forms, in a plain form and a masked form that
 * skips cells holding the hole byte 0 in either row. Each public entry checks HasAvx2 on every
 * call, while the ...Kernel functions return a function pointer to be fetched once before a hot
 * loop. The vector loops have no tail step, so callers pass n as a whole number of steps, which
 * the stride from MakeByteRows guarantees. Bit rows for pole membership, the test of which pole
 * combinations two rows share, and an index-sharing thread pool round the file out.
 */
#include "analysis/PairKernels.h"

#include <algorithm>
#include <atomic>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set only on x86 targets: everything using intrinsics below is compiled only then, and other
// targets fall back to the scalar loops.
#define KELO_X86 1
#endif

namespace kelo::pairs {
namespace {

// Rounds n up to a multiple of `to`, e.g. RoundUp(300, 64) = 363 / 64 * 64 = 320.
std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// The portable reference for the masked kernels: a cell counts only when neither a nor b holds the
// hole byte.
MaskedSum MaskedScalar(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  MaskedSum r;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == kHoleByte || b[i] == kHoleByte) continue;
    r.sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    ++r.cells;
  }
  return r;
}

// Holes are tested in a and b only, so c is read at every cell b rates; the outputs are
// overwritten, not added to.
void Masked2Scalar(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                   std::uint64_t& sumB, std::uint64_t& sumC, std::uint64_t& cells) {
  sumB = sumC = cells = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == kHoleByte || b[i] == kHoleByte) continue;
    sumB += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    sumC += a[i] > c[i] ? a[i] - c[i] : c[i] - a[i];
    ++cells;
  }
}

#if KELO_X86
// psadbw sums the absolute differences of 8 bytes into one 64-bit lane.
std::uint64_t SumAbsDiffSse2(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  __m128i acc = _mm_setzero_si128();
  // Steps of 16 bytes with no remainder loop: n must be a multiple of 16 or bytes past n are read.
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // psadbw gives two 64-bit partial sums, one per 8-byte half, added into the matching lanes of
    // acc.
    acc = _mm_add_epi64(acc, _mm_sad_epu8(x, y));
  }
  // The two lanes are added to give the whole sum.
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(acc)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
}

void SumAbsDiff2Sse2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                     std::uint64_t& sumB, std::uint64_t& sumC) {
  __m128i accB = _mm_setzero_si128(), accC = _mm_setzero_si128();
  // x is loaded once and compared against both b and c.
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    accB = _mm_add_epi64(accB, _mm_sad_epu8(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    accC = _mm_add_epi64(accC, _mm_sad_epu8(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i))));
  }
  sumB = static_cast<std::uint64_t>(_mm_cvtsi128_si64(accB)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(accB, accB)));
  sumC = static_cast<std::uint64_t>(_mm_cvtsi128_si64(accC)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(accC, accC)));
}

// Folds the four 64-bit lanes: the high 128-bit half is added onto the low one, then its two lanes
// are added.
__attribute__((target("avx2"))) std::uint64_t Sum4(__m256i acc) {
  const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(s)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
}

__attribute__((target("avx2"))) std::uint64_t SumAbsDiffAvx2(const std::uint8_t* a, const std::uint8_t* b,
                                                            std::size_t n) {
  __m256i acc0 = _mm256_setzero_si256(), acc1 = _mm256_setzero_si256();
  // 64 bytes per iteration in two separate accumulators, so n must be a multiple of 64
  // (kByteAlign).
  for (std::size_t i = 0; i < n; i += 64) {
    const auto* pa = reinterpret_cast<const __m256i*>(a + i);
    const auto* pb = reinterpret_cast<const __m256i*>(b + i);
    acc0 = _mm256_add_epi64(acc0, _mm256_sad_epu8(_mm256_loadu_si256(pa), _mm256_loadu_si256(pb)));
    acc1 = _mm256_add_epi64(acc1, _mm256_sad_epu8(_mm256_loadu_si256(pa + 1), _mm256_loadu_si256(pb + 1)));
  }
  return Sum4(_mm256_add_epi64(acc0, acc1));
}

__attribute__((target("avx2"))) void SumAbsDiff2Avx2(const std::uint8_t* a, const std::uint8_t* b,
                                                    const std::uint8_t* c, std::size_t n, std::uint64_t& sumB,
                                                    std::uint64_t& sumC) {
  __m256i accB = _mm256_setzero_si256(), accC = _mm256_setzero_si256();
  // Steps of 32 bytes here, so n must be a multiple of 32.
  for (std::size_t i = 0; i < n; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    accB = _mm256_add_epi64(accB, _mm256_sad_epu8(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
    accC = _mm256_add_epi64(accC, _mm256_sad_epu8(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i))));
  }
  sumB = Sum4(accB);
  sumC = Sum4(accC);
}

// A cell left out (a hole on either side: their minimum is 0) is zeroed on
// both sides, adding nothing to the sum. The holes are counted per byte
// lane (a mask byte is −1) and summed before a lane can pass 255.
constexpr std::size_t kLaneSteps = 255;

// Adds the two 64-bit lanes of an SSE accumulator.
std::uint64_t Sum2(__m128i acc) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(acc)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
}

MaskedSum MaskedSse2(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  __m128i acc = zero, holes = zero;
  // Blocks of 16 × kLaneSteps = 4080 bytes, so each byte lane of `lanes` counts at most 255 holes
  // before it is flushed.
  for (std::size_t from = 0; from < n; from += 16 * kLaneSteps) {
    __m128i lanes = zero;
    for (std::size_t i = from; i < std::min(n, from + 16 * kLaneSteps); i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      // Unsigned bytes have minimum 0 exactly when either is the hole byte, so a mask byte is 0xFF
      // (−1) for a cell to skip.
      const __m128i hole = _mm_cmpeq_epi8(_mm_min_epu8(x, y), zero);
      // Both sides zeroed at a hole give |0 − 0| = 0, leaving the sum untouched.
      acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_andnot_si128(hole, x), _mm_andnot_si128(hole, y)));
      // Subtracting the −1 mask adds one per hole to that byte lane.
      lanes = _mm_sub_epi8(lanes, hole);
    }
    // psadbw against zero adds up the 16 lane counts into 64-bit totals without overflow.
    holes = _mm_add_epi64(holes, _mm_sad_epu8(lanes, zero));
  }
  // Rated-in-both cells are n minus holes; padding bytes are holes too, e.g. n = 64 with 3 cells
  // rated in both gives 64 − 61 = 3.
  return {Sum2(acc), n - Sum2(holes)};
}

void Masked2Sse2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                 std::uint64_t& sumB, std::uint64_t& sumC, std::uint64_t& cells) {
  const __m128i zero = _mm_setzero_si128();
  __m128i accB = zero, accC = zero, holes = zero;
  for (std::size_t from = 0; from < n; from += 16 * kLaneSteps) {
    __m128i lanes = zero;
    for (std::size_t i = from; i < std::min(n, from + 16 * kLaneSteps); i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
      // The mask comes from a and b alone and is applied to c as well, which holds only when c has
      // b's holes.
      const __m128i hole = _mm_cmpeq_epi8(_mm_min_epu8(x, y), zero);
      const __m128i kept = _mm_andnot_si128(hole, x);
      accB = _mm_add_epi64(accB, _mm_sad_epu8(kept, _mm_andnot_si128(hole, y)));
      accC = _mm_add_epi64(accC, _mm_sad_epu8(kept, _mm_andnot_si128(hole, z)));
      lanes = _mm_sub_epi8(lanes, hole);
    }
    holes = _mm_add_epi64(holes, _mm_sad_epu8(lanes, zero));
  }
  sumB = Sum2(accB);
  sumC = Sum2(accC);
  cells = n - Sum2(holes);
}

// The AVX2 form of MaskedSse2, with 32-byte steps and blocks of 32 × 255 bytes.
__attribute__((target("avx2"))) MaskedSum MaskedAvx2(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i acc = zero, holes = zero;
  for (std::size_t from = 0; from < n; from += 32 * kLaneSteps) {
    __m256i lanes = zero;
    for (std::size_t i = from; i < std::min(n, from + 32 * kLaneSteps); i += 32) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
      const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
      const __m256i hole = _mm256_cmpeq_epi8(_mm256_min_epu8(x, y), zero);
      acc = _mm256_add_epi64(acc, _mm256_sad_epu8(_mm256_andnot_si256(hole, x), _mm256_andnot_si256(hole, y)));
      lanes = _mm256_sub_epi8(lanes, hole);
    }
    holes = _mm256_add_epi64(holes, _mm256_sad_epu8(lanes, zero));
  }
  return {Sum4(acc), n - Sum4(holes)};
}

// The AVX2 form of Masked2Sse2; again c is masked by the holes of a and b.
__attribute__((target("avx2"))) void Masked2Avx2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                                                 std::size_t n, std::uint64_t& sumB, std::uint64_t& sumC,
                                                 std::uint64_t& cells) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i accB = zero, accC = zero, holes = zero;
  for (std::size_t from = 0; from < n; from += 32 * kLaneSteps) {
    __m256i lanes = zero;
    for (std::size_t i = from; i < std::min(n, from + 32 * kLaneSteps); i += 32) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
      const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
      const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i));
      const __m256i hole = _mm256_cmpeq_epi8(_mm256_min_epu8(x, y), zero);
      const __m256i kept = _mm256_andnot_si256(hole, x);
      accB = _mm256_add_epi64(accB, _mm256_sad_epu8(kept, _mm256_andnot_si256(hole, y)));
      accC = _mm256_add_epi64(accC, _mm256_sad_epu8(kept, _mm256_andnot_si256(hole, z)));
      lanes = _mm256_sub_epi8(lanes, hole);
    }
    holes = _mm256_add_epi64(holes, _mm256_sad_epu8(lanes, zero));
  }
  sumB = Sum4(accB);
  sumC = Sum4(accC);
  cells = n - Sum4(holes);
}

bool HasAvx2() {
  // A function-local static: the processor is queried once, on the first call, and the answer is
  // reused by every later call.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

// Every byte starts as `padding`; the stride is at least kByteAlign even for zero columns, e.g.
// 300 columns give a stride of 320.
ByteRows MakeByteRows(std::size_t rows, std::size_t columns, std::uint8_t padding) {
  ByteRows r;
  r.rows = rows;
  r.stride = RoundUp(std::max<std::size_t>(columns, 1), kByteAlign);
  r.bytes.assign(rows * r.stride, padding);
  return r;
}

std::uint64_t SumAbsDiff(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
#if KELO_X86
  // The processor test runs on every call; hot loops should take SumAbsDiffKernel() instead.
  return HasAvx2() ? SumAbsDiffAvx2(a, b, n) : SumAbsDiffSse2(a, b, n);
#else
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
  return sum;
#endif
}

SumAbsDiffFn SumAbsDiffKernel() {
#if KELO_X86
  return HasAvx2() ? &SumAbsDiffAvx2 : &SumAbsDiffSse2;
#else
  // Off x86 the scalar SumAbsDiff above serves as its own kernel.
  return &SumAbsDiff;
#endif
}

void SumAbsDiff2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                 std::uint64_t& sumB, std::uint64_t& sumC) {
#if KELO_X86
  if (HasAvx2())
    SumAbsDiff2Avx2(a, b, c, n, sumB, sumC);
  else
    SumAbsDiff2Sse2(a, b, c, n, sumB, sumC);
#else
  // Without vectors, two separate passes over a.
  sumB = SumAbsDiff(a, b, n);
  sumC = SumAbsDiff(a, c, n);
#endif
}

MaskedSum MaskedSumAbsDiff(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  // Fetches the kernel on every call, as SumAbsDiff does.
  return MaskedSumAbsDiffKernel()(a, b, n);
}

MaskedSumAbsDiffFn MaskedSumAbsDiffKernel() {
#if KELO_X86
  return HasAvx2() ? &MaskedAvx2 : &MaskedSse2;
#else
  return &MaskedScalar;
#endif
}

void MaskedSumAbsDiff2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                       std::uint64_t& sumB, std::uint64_t& sumC, std::uint64_t& cells) {
#if KELO_X86
  if (HasAvx2())
    Masked2Avx2(a, b, c, n, sumB, sumC, cells);
  else
    Masked2Sse2(a, b, c, n, sumB, sumC, cells);
#else
  Masked2Scalar(a, b, c, n, sumB, sumC, cells);
#endif
}

std::vector<MaskedKernels> MaskedKernelsHere() {
  // The scalar version comes first as the reference; SSE2 is listed on any x86 build, AVX2 only
  // where the processor supports it.
  std::vector<MaskedKernels> kernels{{"scalar", &MaskedScalar, &Masked2Scalar}};
#if KELO_X86
  kernels.push_back({"sse2", &MaskedSse2, &Masked2Sse2});
  if (HasAvx2()) kernels.push_back({"avx2", &MaskedAvx2, &Masked2Avx2});
#endif
  return kernels;
}

BitRows MakeBitRows(std::size_t rows, std::size_t columns) {
  BitRows r;
  r.rows = rows;
  // One bit per column rounded up to whole words, at least one, e.g. 100 columns give 2 words, all
  // zero.
  r.words = std::max<std::size_t>(RoundUp(columns, 64) / 64, 1);
  r.bits.assign(rows * r.words, 0);
  return r;
}

unsigned SeenCombinations(const BitRows* pole, std::size_t a, std::size_t b) {
  const std::uint64_t* a0 = pole[0].row(a);
  const std::uint64_t* a1 = pole[1].row(a);
  const std::uint64_t* b0 = pole[0].row(b);
  const std::uint64_t* b1 = pole[1].row(b);
  // Both pole tables are assumed to share this word count.
  const std::size_t words = pole[0].words;
  std::uint64_t s00 = 0, s01 = 0, s10 = 0, s11 = 0;
  // In blocks, so that a pair whose four combinations all occur early (the
  // usual case) stops after a few words.
  constexpr std::size_t kBlock = 8;
  // The test for all four combinations runs after every 8 words (512 objects), not after each
  // word.
  for (std::size_t w = 0; w < words; w += kBlock) {
    const std::size_t end = std::min(words, w + kBlock);
    for (std::size_t i = w; i < end; ++i) {
      s00 |= a0[i] & b0[i];
      s01 |= a0[i] & b1[i];
      s10 |= a1[i] & b0[i];
      s11 |= a1[i] & b1[i];
    }
    if (s00 && s01 && s10 && s11) break;
  }
  // s00 → bit 1, s01 → 2, s10 → 4, s11 → 8; a zero result means the rows share no object at all.
  return (s00 ? 1u : 0u) | (s01 ? 2u : 0u) | (s10 ? 4u : 0u) | (s11 ? 8u : 0u);
}

// hardware_concurrency may return 0 when unknown, hence the floor of one.
int WorkerCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

int WorkersFor(std::int64_t steps) {
  // A thread takes tens of microseconds to start: about this many steps.
  constexpr std::int64_t kStepsWorthAThread = std::int64_t{1} << 16;
  // Below 1 << 16 = 65536 steps the calling thread works alone.
  return steps < kStepsWorthAThread ? 1 : WorkerCount();
}

void ParallelFor(int count, int workers, const std::function<void(int i, int worker)>& work) {
  // Clamped to 1..count; with count 0 one worker runs, fetches index 0, finds it not below 0 and
  // does nothing.
  workers = std::max(1, std::min(workers, count));
  std::atomic<int> next{0};
  // Each index is taken exactly once by an atomic fetch_add; a relaxed order suffices because
  // results are read only after the joins.
  auto run = [&](int worker) {
    for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
         i = next.fetch_add(1, std::memory_order_relaxed))
      work(i, worker);
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(workers - 1));
  for (int w = 1; w < workers; ++w) threads.emplace_back(run, w);
  // The calling thread takes part as worker 0, so `workers` threads run in all.
  run(0);
  // All threads are joined before return, since `run` refers to `next` and `work` on this stack
  // frame.
  for (auto& t : threads) t.join();
}

}  // namespace kelo::pairs
