#pragma once

#include <QString>
#include <QStringList>

namespace kelo::ui {

// The knowledge bases opened or saved last, newest first, kept in the user's
// settings (QSettings, "KELO/KELO.ini"). A missing, unreadable or broken
// settings file reads as an empty list and a failed write is let go: the list
// is a convenience, never a reason to stop the user.
namespace RecentBases {

constexpr int kMaxCount = 5;

QStringList Load();
// Puts `gridFile` (an absolute path) first, without duplicates, keeping five.
void Remember(const QString& gridFile);
void Forget(const QString& gridFile);

}  // namespace RecentBases
}  // namespace kelo::ui
