// Gridcor's layout, imported as a new base. Property: see ForeignFuzz.h.
#include "ForeignFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kelo::fuzz::CheckForeignReader(kelo::ForeignFormat::Gridcor, "in.dat", data, size);
}
