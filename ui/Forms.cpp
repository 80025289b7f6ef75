/*
 * Builds the program's windows: the main window, owned by the returned pointer, and the dialogs as
 * its Qt children, each recorded in Forms together with the user dialogs so the windows reach one
 * another through it.
 */
#include "Forms.h"

#include "Nkon.h"
#include "Unit1.h"
#include "ZadejTab.h"
#include "Zahaj.h"
#include "Udoporu.h"
#include "Ukonzul.h"
#include "Uvysvetli.h"

namespace kelo::ui {

std::unique_ptr<THlavni> CreateForms(Forms& forms, UserDialogs& dialogs) {
  forms.dialogs = &dialogs;
  auto hlavni = std::make_unique<THlavni>(forms);
  forms.Hlavni = hlavni.get();
  forms.Zahaj = new TZahaj(forms, hlavni.get());
  forms.Novy = new TNovy(forms, hlavni.get());
  forms.ZadejTab = new TZadejTab(forms, hlavni.get());
  forms.Konzul = new TKonzul(forms, hlavni.get());
  forms.Doporu = new TDoporu(forms, hlavni.get());
  forms.Vysvetli = new TVysvetli(forms, hlavni.get());
  return hlavni;
}

}  // namespace kelo::ui
