#pragma once

#include <filesystem>
#include <ostream>

#include "editing/BaseDocument.h"

namespace kelo {

// kelo-cli export FILE.tab OUT.csv|OUT.xlsx: the grid as CSV (model/GridCsv.h)
// or as an Excel workbook (model/GridXlsx.h), by the extension.
// Returns 0, or 1 when the base cannot be opened or the file not written.
int ExportCommand(const std::filesystem::path& gridFile, const std::filesystem::path& out, std::ostream& err);

// kelo-cli import [--force] IN.csv OUT.tab: a new knowledge base from CSV,
// saved as OUT.tab and its object-name file. Refuses, writing nothing, when
// the CSV has any problem (each reported by line and column) or when OUT.tab
// or its object-name file exists and `force` is not given, and (exit 1) when
// a window or another kelo-cli change holds the base (TakeForEdit).
int ImportCommand(const std::filesystem::path& csvFile, const std::filesystem::path& gridFile, bool force,
                  std::ostream& out, std::ostream& err);

// True, after reporting it to `err`, when OUT.tab or any of its companion
// files exists: an import makes a base whole, and without --force it
// replaces nothing.
bool RefuseExistingBase(const std::filesystem::path& gridFile, std::ostream& err);

// Writes an imported `base` as the new base `gridFile` through `document`
// (which holds its editing lock), in one save that also removes any
// consultations or implications file lying there.
Status SaveImported(BaseDocument& document, KnowledgeBase base, const std::filesystem::path& gridFile);

}  // namespace kelo
