#include "Unapoveda.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "AccessKeys.h"
#include "Forms.h"
#include "Look.h"
#include "MenuBarKeys.h"
#include "RtfReader.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "WhenInPlace.h"
#include "foundation/MessageLanguage.h"

namespace kelo::ui {
namespace {

const QString kGuideFile = QStringLiteral("Help.rtf");
const QString kEnglishGuideFile = QStringLiteral("Help.en.rtf");
constexpr int kPictures = 6;

Qt::Alignment ToQt(RtfAlignment alignment) {
  switch (alignment) {
    case RtfAlignment::kCenter:
      return Qt::AlignHCenter;
    case RtfAlignment::kRight:
      return Qt::AlignRight;
    case RtfAlignment::kJustified:
      return Qt::AlignJustify;
    case RtfAlignment::kLeft:
      break;
  }
  return Qt::AlignLeft;
}

// Block margins are in pixels, at 96 per inch.
qreal TwipsToPixels(int twips) { return twips * 96.0 / 1440.0; }

QTextCharFormat ToQt(const RtfRun& run) {
  QTextCharFormat format;
  format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(run.italic);
  format.setFontPointSize(run.halfPoints / 2.0);
  if (run.color) format.setForeground(QColor(run.color->red, run.color->green, run.color->blue));
  return format;
}

}  // namespace

TPrirucka::TPrirucka(Forms& forms, QWidget* parent) : QWidget(parent, Qt::Window), forms_(forms) {
  setObjectName(QStringLiteral("Prirucka"));
  setWindowTitle(tr("Návod k postupu"));
  ApplyBackground(this);
  resize(820, 620);

  MenuTemat = new QMenuBar(this);
  MenuTemat->setObjectName(QStringLiteral("MenuTemat"));
  MenuTemat->setNativeMenuBar(false);
  // A caption without its access key is the text searched for.
  MZahajeni = MenuTemat->addAction(tr("Zahájení"));
  MUpravy = MenuTemat->addAction(tr("Úpravy"));
  MImplikace = MenuTemat->addAction(tr("Implikace"));
  MPodobnost = MenuTemat->addAction(tr("Podobnost"));
  MDoplneni = MenuTemat->addAction(tr("Doplnění"));
  MMrizka = MenuTemat->addAction(tr("Mřížka"));
  MStatistika = MenuTemat->addAction(tr("Statistika"));
  MNezadano = MenuTemat->addAction(tr("Nezadáno"));
  MKonzultace = MenuTemat->addAction(tr("Konzultace"));
  MUkladani = MenuTemat->addAction(tr("Ukládání"));
  for (QAction* topic : Topics())
    connect(topic, &QAction::triggered, this, [this, topic] { Volba(topic); });
  GiveAccessKeys(MenuTemat->actions());
  ReachByAltAndF10(MenuTemat);

  Navod = new QTextEdit(this);
  Navod->setObjectName(QStringLiteral("Navod"));
  Navod->setReadOnly(true);
  // Read-only, yet with a caret the topics can place.
  Navod->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Navod->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman"), 12));

  auto* pictures = new QVBoxLayout;
  for (int i = 0; i < kPictures; ++i) {
    QLabel* picture = EmblemLabel(this, 56);
    picture->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    pictures->addWidget(picture);
  }
  pictures->addStretch();
  auto* body = new QHBoxLayout;
  body->addLayout(pictures);
  body->addWidget(Navod, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(MenuTemat);
  layout->addLayout(body);

  // A reader who came by the keyboard leaves by it, as from the dialogs.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

  LoadGuide(GuideFiles());
}

QStringList TPrirucka::GuideFiles() {
  // The working folder, beside the program (a build), and where an installed
  // kelo keeps its data (bin/../share/kelo).
  const QDir program(QCoreApplication::applicationDirPath());
  const QStringList folders{QString(), program.path(), QDir::cleanPath(program.filePath(QStringLiteral("../share/kelo")))};
  // In English the English guide wherever it is, else the Czech one.
  QStringList names{kGuideFile};
  if (MessageLanguage() == Language::English) names.prepend(kEnglishGuideFile);
  QStringList files;
  for (const QString& name : names)
    for (const QString& folder : folders) files << (folder.isEmpty() ? name : QDir(folder).filePath(name));
  return files;
}

bool TPrirucka::LoadGuide(const QStringList& files) {
  if (files.isEmpty()) return false;
  const auto found = std::find_if(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); });
  const QString& file = found != files.end() ? *found : files.front();
  const auto document = ReadRtfFile(std::filesystem::path(file.toStdString()));
  if (!document) {
    const QString why = QString::fromStdString(document.message());
    // Read while the windows are made, before the main window is shown: the
    // message waits to stand over it.
    THlavni* hlavni = forms_.Hlavni;
    UserDialogs* dialogs = forms_.dialogs;
    if (hlavni->isVisible())
      dialogs->Error(hlavni, why);
    else
      WhenInPlace(hlavni, [hlavni, dialogs, why] { dialogs->Error(hlavni, why); });
    Navod->setPlainText(tr("Návod k postupu se nepodařilo načíst.\n\n") + ErrorDisplayText(why));
    return false;
  }
  Show(*document);
  return true;
}

void TPrirucka::Show(const RtfDocument& document) {
  QTextDocument* target = Navod->document();
  target->clear();
  QTextCursor cursor(target);
  cursor.beginEditBlock();
  bool first = true;
  for (const RtfParagraph& paragraph : document.paragraphs) {
    QTextBlockFormat block;
    block.setAlignment(ToQt(paragraph.alignment));
    block.setTopMargin(TwipsToPixels(paragraph.spaceBefore));
    block.setBottomMargin(TwipsToPixels(paragraph.spaceAfter));
    block.setLeftMargin(TwipsToPixels(paragraph.leftIndent));
    if (first)
      cursor.setBlockFormat(block);
    else
      cursor.insertBlock(block, QTextCharFormat());
    first = false;
    for (const RtfRun& run : paragraph.runs) cursor.insertText(QString::fromStdString(run.text), ToQt(run));
  }
  cursor.endEditBlock();
  Navod->moveCursor(QTextCursor::Start);
}

void TPrirucka::Volba(QAction* topic) {
  Navod->setFocus();
  QTextDocument* text = Navod->document();
  const QTextCursor found = text->find(WithoutAccessKey(topic->text()), 0, QTextDocument::FindCaseSensitively);
  const int at = found.isNull() ? -1 : found.selectionStart();
  // The last valid caret position is before the closing paragraph mark.
  const int end = std::max(0, text->characterCount() - 1);
  QTextCursor caret(text);
  caret.setPosition(std::clamp(at + kCaretOffset, 0, end));
  Navod->setTextCursor(caret);
  if (at >= 0) {
    // The caption's line at the top, so the section is read from its head.
    const QRect caption = Navod->cursorRect(QTextCursor(text->findBlock(at)));
    QScrollBar* scroll = Navod->verticalScrollBar();
    scroll->setValue(scroll->value() + caption.top());
  }
  Navod->ensureCursorVisible();
}

void TPrirucka::ShowModeless() {
  show();
  // Belonging to no window, the guide stays usable while a dialog blocks
  // the main window.
  if (QWindow* window = windowHandle()) window->setTransientParent(nullptr);
  raise();
  activateWindow();
}

}  // namespace kelo::ui
