#include "RecentBases.h"

#include <QSettings>

#include <memory>

#include "Settings.h"

namespace kelo::ui::RecentBases {
namespace {

const QString kKey = QStringLiteral("recent/bases");

void Store(const QStringList& files) {
  const auto settings = OpenSettings();
  settings->setValue(kKey, files);
  settings->sync();
}

}  // namespace

QStringList Load() {
  const auto settings = OpenSettings();
  // A value of another type, empty entries or duplicates from an edited file
  // are dropped rather than shown.
  QStringList files;
  for (const QString& file : settings->value(kKey).toStringList())
    if (!file.isEmpty() && !files.contains(file) && files.size() < kMaxCount) files << file;
  return files;
}

void Remember(const QString& gridFile) {
  QStringList files = Load();
  files.removeAll(gridFile);
  files.prepend(gridFile);
  while (files.size() > kMaxCount) files.removeLast();
  Store(files);
}

void Forget(const QString& gridFile) {
  QStringList files = Load();
  if (files.removeAll(gridFile) > 0) Store(files);
}

}  // namespace kelo::ui::RecentBases
