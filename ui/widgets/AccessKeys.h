#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QAction;

namespace kelo::ui {

// The text with "&" before the first letter that none of `taken` holds (case
// ignored), that letter then added to `taken`; unchanged when the text has
// an access key already or no letter is free.
QString WithAccessKey(const QString& text, QString& taken);

// Gives every item without an access key the first letter of its text that
// no other item of the row has, so each row of a menu bar, or of answers,
// is reached by Alt and a letter in either language.
void GiveAccessKeys(const QList<QAction*>& row);
void GiveAccessKeys(const QList<QAbstractButton*>& row);

// The text shown, without the access key's mark.
QString WithoutAccessKey(QString text);

}  // namespace kelo::ui
