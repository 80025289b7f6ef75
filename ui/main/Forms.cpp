/*
 * Builds every window in one pass. The main window is made first and stored in the shared Forms
 * table. Each later window is created with that table and the main window as its Qt parent, so the
 * windows reach one another through the table and are destroyed along with the main window.
 */
#include "Forms.h"

#include "BlockedWindowKeys.h"

#include "Nkon.h"
#include "Sloucen.h"
#include "Uimpl.h"
#include "Ushoda.h"
#include "Unit1.h"
#include "ZadejTab.h"
#include "Zahaj.h"
#include "About.h"
#include "Udopl.h"
#include "Unapoveda.h"
#include "Uoprkon.h"
#include "Udoporu.h"
#include "Ukonzul.h"
#include "Uvysvetli.h"
#include "Umrizka.h"
#include "Ustatistika.h"
#include "Uporovnani.h"
#include "SimilarWarning.h"

namespace kelo::ui {

std::unique_ptr<THlavni> CreateForms(Forms& forms, UserDialogs& dialogs) {
  // The dialogs pointer is stored before any window is constructed, so every constructor already
  // finds it set.
  forms.dialogs = &dialogs;
  auto hlavni = std::make_unique<THlavni>(forms);
  forms.Hlavni = hlavni.get();
  forms.Zahaj = new TZahaj(forms, hlavni.get());
  forms.Novy = new TNovy(forms, hlavni.get());
  forms.ZadejTab = new TZadejTab(forms, hlavni.get());
  forms.OprKon = new TOprKon(forms, hlavni.get());
  forms.AboutBox = new TAboutBox(hlavni.get());
  forms.Dopln = new TDopln(forms, hlavni.get());
  forms.Prirucka = new TPrirucka(forms, hlavni.get());
  forms.Impl = new TImpl(forms, hlavni.get());
  forms.Shody = new TShody(forms, hlavni.get());
  forms.Sloucen = new TSloucen(forms, hlavni.get());
  forms.Konzul = new TKonzul(forms, hlavni.get());
  forms.Doporu = new TDoporu(forms, hlavni.get());
  forms.Vysvetli = new TVysvetli(forms, hlavni.get());
  forms.Mrizka = new TMrizka(forms, hlavni.get());
  forms.Statistika = new TStatistika(forms, hlavni.get());
  forms.Porovnani = new TPorovnani(forms, hlavni.get());
  forms.Warning = new SimilarWarning(forms, hlavni.get());
  // Runs only after every window exists as a child of the main window.
  HandBlockedWindowsKeysToTheirDialog(hlavni.get());
  return hlavni;
}

}  // namespace kelo::ui
