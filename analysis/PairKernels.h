#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kelo::pairs {

// Rows of bytes, each padded with a neutral byte to a multiple of kByteAlign
// so the kernels below run whole vector steps; equal padding on both sides of
// a comparison adds nothing to a sum of absolute differences.
inline constexpr std::size_t kByteAlign = 64;
struct ByteRows {
  std::size_t rows = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> bytes;
  const std::uint8_t* row(std::size_t r) const { return bytes.data() + r * stride; }
  std::uint8_t* row(std::size_t r) { return bytes.data() + r * stride; }
};
ByteRows MakeByteRows(std::size_t rows, std::size_t columns, std::uint8_t padding);

// Sum over i < n of |a[i] - b[i]| (n a multiple of kByteAlign).
std::uint64_t SumAbsDiff(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
// The same, as the kernel for this processor, chosen once for a hot loop.
using SumAbsDiffFn = std::uint64_t (*)(const std::uint8_t*, const std::uint8_t*, std::size_t);
SumAbsDiffFn SumAbsDiffKernel();
// The same sum against b and against c in one pass over a.
void SumAbsDiff2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                 std::uint64_t& sumB, std::uint64_t& sumC);

// Rows with holes: a rating is a nonzero byte and byte 0 is a cell nobody
// rated (padding too), so a comparison runs over the cells both rows rated.
inline constexpr std::uint8_t kHoleByte = 0;
struct MaskedSum {
  std::uint64_t sum = 0;    // Σ|a[i] − b[i]| over the cells rated in both
  std::uint64_t cells = 0;  // how many such cells
};
// The same as SumAbsDiff over the cells rated in both rows (n a multiple of
// kByteAlign).
MaskedSum MaskedSumAbsDiff(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
using MaskedSumAbsDiffFn = MaskedSum (*)(const std::uint8_t*, const std::uint8_t*, std::size_t);
MaskedSumAbsDiffFn MaskedSumAbsDiffKernel();
// Against b and against c in one pass over a, where c has its holes where b
// has them (b's ratings negated): one count serves both sums.
void MaskedSumAbsDiff2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::size_t n,
                       std::uint64_t& sumB, std::uint64_t& sumC, std::uint64_t& cells);
using MaskedSumAbsDiff2Fn = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::size_t,
                                     std::uint64_t&, std::uint64_t&, std::uint64_t&);
// Every version this processor can run, the portable one first: the vector
// ones must agree with it.
struct MaskedKernels {
  const char* name;
  MaskedSumAbsDiffFn one;
  MaskedSumAbsDiff2Fn two;
};
std::vector<MaskedKernels> MaskedKernelsHere();

// Bit sets over objects, one per row, 64 objects a word.
struct BitRows {
  std::size_t rows = 0;
  std::size_t words = 0;
  std::vector<std::uint64_t> bits;
  const std::uint64_t* row(std::size_t r) const { return bits.data() + r * words; }
  std::uint64_t* row(std::size_t r) { return bits.data() + r * words; }
};
BitRows MakeBitRows(std::size_t rows, std::size_t columns);

// Which of the four pole combinations some object shows: bit 2i+n is set when
// row a of `pole[i]` and row b of `pole[n]` share an object.
unsigned SeenCombinations(const BitRows* pole, std::size_t a, std::size_t b);

// Runs work(i) for every i in [0, count) on all cores, handing out indices one
// at a time so uneven work (rows of a triangle) stays balanced. `worker` (0..)
// tells the calling thread apart, for per-thread results.
void ParallelFor(int count, int workers, const std::function<void(int i, int worker)>& work);
int WorkerCount();
// The workers for about `steps` steps of work: one, the calling thread alone,
// when starting a thread would cost more than the work; else WorkerCount().
int WorkersFor(std::int64_t steps);

}  // namespace kelo::pairs
