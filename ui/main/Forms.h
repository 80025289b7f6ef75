#pragma once

#include <memory>

namespace kelo::ui {

class UserDialogs;
class THlavni;
class TNovy;
class TZadejTab;
class TZahaj;
class TOprKon;
class TAboutBox;
class TDopln;
class TPrirucka;
class TImpl;
class TShody;
class TSloucen;
class TKonzul;
class TDoporu;
class TVysvetli;
class TMrizka;
class TStatistika;
class TPorovnani;
class SimilarWarning;

// The program's windows, created once at start in a fixed order and alive
// until the end; each window reaches the others through here.
struct Forms {
  UserDialogs* dialogs = nullptr;
  THlavni* Hlavni = nullptr;
  TZahaj* Zahaj = nullptr;
  TNovy* Novy = nullptr;
  TZadejTab* ZadejTab = nullptr;
  TOprKon* OprKon = nullptr;
  TAboutBox* AboutBox = nullptr;
  TDopln* Dopln = nullptr;
  TPrirucka* Prirucka = nullptr;
  TImpl* Impl = nullptr;
  TShody* Shody = nullptr;
  TSloucen* Sloucen = nullptr;
  TKonzul* Konzul = nullptr;
  TDoporu* Doporu = nullptr;
  TVysvetli* Vysvetli = nullptr;
  TMrizka* Mrizka = nullptr;
  TStatistika* Statistika = nullptr;
  TPorovnani* Porovnani = nullptr;
  SimilarWarning* Warning = nullptr;
};

// Creates every window, the main window first; the main window owns the
// others. The returned main window is not shown yet.
std::unique_ptr<THlavni> CreateForms(Forms& forms, UserDialogs& dialogs);

}  // namespace kelo::ui
