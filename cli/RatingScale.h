#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>

#include "cli/FileWarnings.h"
#include "editing/BaseDocument.h"

namespace kelo {

// Every grid rating beyond -100..100, each at its file line and its place in
// the line ("hodnota 3"), as `check` reports them. Reads the grid file again.
void CheckRatingRange(const std::filesystem::path& gridFile, std::size_t objectCount, CheckProblems& problems);

// True when the ratings `parts` opened in `document` keep to -100..100.
// Otherwise reports them in `check`'s words and returns false: nothing is
// computed on a value beyond the scale. Only a base found off the scale in
// memory has its grid file read again, for the lines to name.
bool RatingsOnScaleOrReport(const BaseDocument& document, BaseParts parts, std::ostream& err);

}  // namespace kelo
