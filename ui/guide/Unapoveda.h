#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QAction;
class QMenuBar;
class QTextEdit;

namespace kelo {
struct RtfDocument;
}

namespace kelo::ui {

struct Forms;

// The guide window: the step-by-step guide read from "Help.rtf" once at
// start-up, with a menu of five topics that move the caret to each topic's
// place in the text. Shown without blocking the other windows.
class TPrirucka final : public QWidget {
  Q_OBJECT

 public:
  // Loads the guide from GuideFiles(); a failure goes to the error display.
  TPrirucka(Forms& forms, QWidget* parent);
  TPrirucka(const TPrirucka&) = delete;
  TPrirucka& operator=(const TPrirucka&) = delete;

  // "Help.rtf" in the working folder, beside the program, then in
  // "../share/kelo" beside its folder; in English "Help.en.rtf" in each first.
  static QStringList GuideFiles();

  // Reads the first of `files` that exists, or the first of them when none
  // does. On failure the error display says why, once, and the guide's own
  // text says that the guide could not be read. Returns whether it was read.
  bool LoadGuide(const QStringList& files);

  // Moves the caret 120 characters past the first place where `topic`'s
  // caption occurs (case-sensitive), never beyond the end of the text, with
  // the caption's line at the top of the view.
  void Volba(QAction* topic);

  void ShowModeless();

  QMenuBar* MenuTemat = nullptr;
  QAction* MZahajeni = nullptr;
  QAction* MImplikace = nullptr;
  QAction* MPodobnost = nullptr;
  QAction* MDoplneni = nullptr;
  QAction* MKonzultace = nullptr;
  QAction* MUpravy = nullptr;
  QAction* MMrizka = nullptr;
  QAction* MStatistika = nullptr;
  QAction* MNezadano = nullptr;
  QAction* MUkladani = nullptr;
  // Every topic, in the order of the guide's sections.
  QList<QAction*> Topics() const {
    return {MZahajeni, MUpravy, MImplikace, MPodobnost, MDoplneni, MMrizka, MStatistika, MNezadano, MKonzultace, MUkladani};
  }
  QTextEdit* Navod = nullptr;

  // How far past the caption the caret goes.
  static constexpr int kCaretOffset = 120;

 private:
  void Show(const RtfDocument& document);

  Forms& forms_;
};

}  // namespace kelo::ui
