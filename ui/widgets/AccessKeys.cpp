/*
 * Gives every action or button in a row its own keyboard access key, marked by a lone "&".
 * GiveKeys first collects the keys the texts already mark, so those are kept. Each unmarked text
 * then gets its first letter not yet taken, and that letter is added to the taken ones so later
 * items avoid it. WithoutAccessKey removes the marks again.
 */
#include "AccessKeys.h"

#include <QAbstractButton>
#include <QAction>

namespace kelo::ui {
namespace {

// The letter after a lone "&", or a null character.
QChar AccessKeyOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1].toLower();
    ++i;  // "&&" is a plain ampersand
  }
  return QChar();
}

template <typename Item>
void GiveKeys(const QList<Item*>& row) {
  QString taken;
  for (Item* item : row)
    if (const QChar key = AccessKeyOf(item->text()); !key.isNull()) taken += key;
  for (Item* item : row)
    if (!item->text().isEmpty()) item->setText(WithAccessKey(item->text(), taken));
}

}  // namespace

// Letters are compared in lower case. For example, with "o" taken, "Open" becomes "O&pen" and "p"
// joins the taken letters. A text with no free letter comes back unmarked.
QString WithAccessKey(const QString& text, QString& taken) {
  if (!AccessKeyOf(text).isNull()) return text;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar letter = text[i].toLower();
    if (!letter.isLetter() || taken.contains(letter)) continue;
    taken += letter;
    QString marked = text;
    marked.insert(i, u'&');
    return marked;
  }
  return text;
}

void GiveAccessKeys(const QList<QAction*>& row) { GiveKeys(row); }
void GiveAccessKeys(const QList<QAbstractButton*>& row) { GiveKeys(row); }

QString WithoutAccessKey(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == u'&') text.remove(i, 1);  // the next character, also a second "&", stays
  return text;
}

}  // namespace kelo::ui
