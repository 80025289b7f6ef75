<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="cs_CZ">
<context>
    <name>kelo::ui::Application</name>
    <message>
        <source>Nedostatek paměti pro tuto akci.</source>
        <translation>Not enough memory for this action.</translation>
    </message>
    <message>
        <source>Neznámá chyba.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>kelo::ui::CommandLine</name>
    <message>
        <source>Báze znalostí metodou repertoárové mřížky: získání znalostí od experta a konzultace.</source>
        <translation>A knowledge base by the repertory-grid method: acquiring an expert&apos;s knowledge and consulting it.</translation>
    </message>
    <message>
        <source>jazyk oken: cs (čeština) nebo en (angličtina)</source>
        <translation>language of the windows: cs (Czech) or en (English)</translation>
    </message>
    <message>
        <source>soubor.tab</source>
        <translation>file.tab</translation>
    </message>
    <message>
        <source>báze znalostí, která se otevře</source>
        <translation>the knowledge base to open</translation>
    </message>
    <message>
        <source>[soubor.tab]</source>
        <translation>[file.tab]</translation>
    </message>
</context>
<context>
    <name>kelo::ui::ConstructSearch</name>
    <message>
        <source>Vyhledat konstrukt podle čísla nebo části jména</source>
        <translation>Find a construct by its number or part of its name</translation>
    </message>
</context>
<context>
    <name>kelo::ui::ConstructSpreadModel</name>
    <message>
        <source>Konstrukt</source>
        <translation>Construct</translation>
    </message>
    <message>
        <source>Průměr</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Směrodatná odchylka</source>
        <translation>Standard deviation</translation>
    </message>
    <message>
        <source>Podíl variability (%)</source>
        <translation>Share of variability (%)</translation>
    </message>
</context>
<context>
    <name>kelo::ui::GridPicture</name>
    <message>
        <source>přibližné pořadí: </source>
        <translation>approximate order: </translation>
    </message>
    <message>
        <source>Pořadí: podle podobnosti</source>
        <translation>Order: by similarity</translation>
    </message>
    <message>
        <source>Pořadí: abecedně</source>
        <translation>Order: alphabetical</translation>
    </message>
    <message>
        <source>1. osa: </source>
        <translation>Axis 1: </translation>
    </message>
    <message>
        <source>2. osa: </source>
        <translation>Axis 2: </translation>
    </message>
    <message>
        <source>Hodnocení se neliší: mapa nemá osy.</source>
        <translation>The ratings do not differ: the map has no axes.</translation>
    </message>
    <message numerus="yes">
        <source>↔ obráceně (póly prohozeny): %n konstruktů</source>
        <translation>
            <numerusform>↔ reversed (poles swapped): %n construct</numerusform>
            <numerusform>↔ reversed (poles swapped): %n constructs</numerusform>
        </translation>
    </message>
    <message>
        <source>Nezadaná hodnocení doplněná průměrem konstruktu: %1</source>
        <translation>Unrated cells filled with their construct&apos;s mean: %1</translation>
    </message>
</context>
<context>
    <name>kelo::ui::LanguageMenu</name>
    <message>
        <source>Jazyk oken se změní při příštím spuštění programu KELO.</source>
        <translation>The windows&apos; language changes the next time KELO starts.</translation>
    </message>
</context>
<context>
    <name>kelo::ui::ObjectDistanceModel</name>
    <message>
        <source>Objekt</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Eukleidovská vzdálenost</source>
        <translation>Euclidean distance</translation>
    </message>
    <message>
        <source>Slaterova vzdálenost</source>
        <translation>Slater distance</translation>
    </message>
</context>
<context>
    <name>kelo::ui::RunWithProgress</name>
    <message>
        <source>Storno</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TAboutBox</name>
    <message>
        <source>O programu</source>
        <translation>About KELO</translation>
    </message>
    <message>
        <source>Verze 3.1</source>
        <translation>Version 3.1</translation>
    </message>
    <message>
        <source>Získávání znalostí od experta metodou repertoárových mřížek</source>
        <translation>Acquiring an expert&apos;s knowledge by the repertory-grid method</translation>
    </message>
    <message>
        <source>Báze znalostí, její rozbor a konzultace nad ní</source>
        <translation>A knowledge base, its analysis and consultations on it</translation>
    </message>
    <message>
        <source>Uživatelské rozhraní v češtině, soubory v kódování Windows-1250</source>
        <translation>User interface in English, files in the Windows-1250 encoding</translation>
    </message>
    <message>
        <source>Sestaveno s knihovnou Qt %1 a ICU</source>
        <translation>Built with Qt %1 and ICU</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TDopln</name>
    <message>
        <source>Než objekt přidáte, měli byste vědět, že máte málo objektů s těmito vlastnostmi :</source>
        <translation>Before you add an object, note that you have few objects with these properties:</translation>
    </message>
    <message>
        <source>pouze</source>
        <translation>only</translation>
    </message>
    <message>
        <source>s vlastností</source>
        <translation>with the property</translation>
    </message>
    <message>
        <source>Storno</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TDoporu</name>
    <message>
        <source>Pokud nesouhlasíte se zařazením objektu do skupiny, přetáhněte jej do jiné.</source>
        <translation>If you disagree with the group an object is in, drag it to another one.</translation>
    </message>
    <message>
        <source>Doporučuji :</source>
        <translation>Recommended:</translation>
    </message>
    <message>
        <source>Nedoporučuji :</source>
        <translation>Not recommended:</translation>
    </message>
    <message>
        <source>Žádný konstrukt nemá v této konzultaci váhu nad 20, o žádném objektu proto nelze rozhodnout.</source>
        <translation>No construct has a weight above 20 in this consultation, so no object can be decided on.</translation>
    </message>
    <message>
        <source>Hotovo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Tisk</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Konzultace %1</source>
        <translation>Consultation %1</translation>
    </message>
    <message>
        <source>%1 se hodí jako %2?</source>
        <translation>Is %1 suitable as %2?</translation>
    </message>
    <message>
        <source>%1 se nehodí jako %2?</source>
        <translation>Is %1 not suitable as %2?</translation>
    </message>
    <message>
        <source>stejné hodnoty jako u konzultace.</source>
        <translation>the same values as in the consultation.</translation>
    </message>
    <message>
        <source>opačné hodnoty než u konzultace.</source>
        <translation>values opposite to those in the consultation.</translation>
    </message>
    <message>
        <source>Zprávu nelze vytisknout na tiskárně </source>
        <translation>The report cannot be printed on the printer </translation>
    </message>
    <message>
        <source>Není nastavena žádná tiskárna. Uložit zprávu jako soubor PDF?</source>
        <translation>No printer is set up. Save the report as a PDF file?</translation>
    </message>
    <message>
        <source>Uložit zprávu jako PDF</source>
        <translation>Save the report as PDF</translation>
    </message>
    <message>
        <source>Dokument PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Ukládám zprávu...</source>
        <translation>Saving the report...</translation>
    </message>
    <message>
        <source>Přesunout mezi nedoporučené</source>
        <translation>Move to not recommended</translation>
    </message>
    <message>
        <source>Přesunout mezi doporučené</source>
        <translation>Move to recommended</translation>
    </message>
</context>
<context>
    <name>kelo::ui::THlavni</name>
    <message>
        <source>Báze znalostí KELO (*.tab)</source>
        <translation>KELO knowledge bases (*.tab)</translation>
    </message>
    <message>
        <source>;;Mřížky jiných programů (*.txt *.xlsx *.xml *.dat *.grd *.csv);;Všechny soubory (*)</source>
        <translation>;;Grids of other programs (*.txt *.xlsx *.xml *.dat *.grd *.csv);;All files (*)</translation>
    </message>
    <message>
        <source>&amp;Soubor</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Nový</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Otevřít</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Uložit</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Konec</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Úp&amp;ravy</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Přejmenovat objekt…</source>
        <translation>&amp;Rename object…</translation>
    </message>
    <message>
        <source>&amp;Odstranit objekt…</source>
        <translation>&amp;Delete object…</translation>
    </message>
    <message>
        <source>Přejmenovat &amp;konstrukt…</source>
        <translation>Rename &amp;construct…</translation>
    </message>
    <message>
        <source>Odstranit kon&amp;strukt…</source>
        <translation>Delete co&amp;nstruct…</translation>
    </message>
    <message>
        <source>&amp;Zpět</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Z&amp;novu</source>
        <translation>R&amp;edo</translation>
    </message>
    <message>
        <source>&amp;Implikace</source>
        <translation>&amp;Implications</translation>
    </message>
    <message>
        <source>&amp;Podobnost</source>
        <translation>&amp;Similarity</translation>
    </message>
    <message>
        <source>&amp;objektů</source>
        <translation>&amp;Objects</translation>
    </message>
    <message>
        <source>&amp;konstruktů</source>
        <translation>&amp;Constructs</translation>
    </message>
    <message>
        <source>&amp;Statistika</source>
        <translation>&amp;Statistics</translation>
    </message>
    <message>
        <source>&amp;Konzultace</source>
        <translation>&amp;Consultation</translation>
    </message>
    <message>
        <source>&amp;Doplnění</source>
        <translation>Com&amp;pletion</translation>
    </message>
    <message>
        <source>&amp;objektu</source>
        <translation>&amp;Object</translation>
    </message>
    <message>
        <source>&amp;konstruktu</source>
        <translation>&amp;Construct</translation>
    </message>
    <message>
        <source>&amp;Mřížka</source>
        <translation>&amp;Grid</translation>
    </message>
    <message>
        <source>Nápověda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Nápověda (F1)</source>
        <translation>Help (F1)</translation>
    </message>
    <message>
        <source>&amp;O programu</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Uložit bázi znalostí?</source>
        <translation>Save the knowledge base?</translation>
    </message>
    <message>
        <source>Báze je otevřena v jiném okně programu KELO. Zavřete ji tam a pak ji otevřete znovu; dvě okna by si navzájem přepsala změny.</source>
        <translation>The base is open in another KELO window. Close it there and then open it again; two windows would overwrite each other&apos;s changes.</translation>
    </message>
    <message>
        <source>KELO – %1[*]</source>
        <translation>KELO – %1[*]</translation>
    </message>
    <message>
        <source>Báze znalostí %1 už neexistuje, byla odebrána ze seznamu.</source>
        <translation>The knowledge base %1 no longer exists; it has been removed from the list.</translation>
    </message>
    <message>
        <source>Soubor %1 neexistuje.</source>
        <translation>The file %1 does not exist.</translation>
    </message>
    <message>
        <source>Soubor %1 nelze číst.</source>
        <translation>The file %1 cannot be read.</translation>
    </message>
    <message>
        <source>Vyberte soubor nebo vpište nový.</source>
        <translation>Choose a file or type a new name.</translation>
    </message>
    <message>
        <source>Přepsat bázi znalostí?</source>
        <translation>Overwrite the knowledge base?</translation>
    </message>
    <message>
        <source>Vyberte uložený soubor</source>
        <translation>Choose a saved file</translation>
    </message>
    <message>
        <source>Načítám bázi znalostí...</source>
        <translation>Loading the knowledge base...</translation>
    </message>
    <message>
        <source>Počet objektů: </source>
        <translation>Objects: </translation>
    </message>
    <message>
        <source>Počet konstruktů: </source>
        <translation>Constructs: </translation>
    </message>
    <message>
        <source>Vyberte objekt v seznamu objektů.</source>
        <translation>Select an object in the list of objects.</translation>
    </message>
    <message>
        <source>Vyberte konstrukt v seznamu konstruktů.</source>
        <translation>Select a construct in the list of constructs.</translation>
    </message>
    <message>
        <source>Odstranit objekt %1?</source>
        <translation>Delete the object %1?</translation>
    </message>
    <message>
        <source>odstranění objektu %1</source>
        <translation>deleting object %1</translation>
    </message>
    <message>
        <source>Odstranit konstrukt %1 i s jeho hodnocením?</source>
        <translation>Delete the construct %1 with its ratings?</translation>
    </message>
    <message>
        <source>odstranění konstruktu %1</source>
        <translation>deleting construct %1</translation>
    </message>
    <message>
        <source>&amp;Upozorňovat na podobné při hodnocení</source>
        <translation>&amp;Warn of look-alikes while rating</translation>
    </message>
    <message>
        <source>&amp;Porovnat s jinou bází…</source>
        <translation>Com&amp;pare with another base…</translation>
    </message>
    <message>
        <source>Nezadáno: </source>
        <translation>Not rated: </translation>
    </message>
</context>
<context>
    <name>kelo::ui::TImpl</name>
    <message>
        <source>Vyberte implikaci, která vám připadá pravdivá nebo nepravdivá.</source>
        <translation>Select an implication that seems true or false to you.</translation>
    </message>
    <message>
        <source>Zdá se, že mezi konstrukty platí následující souvislosti. Možná se všemi nesouhlasíte.</source>
        <translation>The following links seem to hold between the constructs. You may not agree with all of them.</translation>
    </message>
    <message>
        <source>Tato vazba se dá&#xa0;odstranit. Znáte objekt, který má vlastnost</source>
        <translation>This link can be broken. Do you know an object that has the property</translation>
    </message>
    <message>
        <source>a zároveň vlastnost</source>
        <translation>and also the property</translation>
    </message>
    <message>
        <source>ano</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>ne</source>
        <translation>no</translation>
    </message>
    <message>
        <source>platí</source>
        <translation>it holds</translation>
    </message>
    <message>
        <source>Hotovo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Hledám implikace mezi konstrukty...</source>
        <translation>Looking for implications between the constructs...</translation>
    </message>
    <message>
        <source>Mezi konstrukty nejsou žádné implikace.</source>
        <translation>There are no implications between the constructs.</translation>
    </message>
    <message>
        <source>Počet platných implikací: </source>
        <translation>Implications that hold: </translation>
    </message>
    <message>
        <source>Nadto dalších implikací: </source>
        <translation>Further implications: </translation>
    </message>
    <message>
        <source>uznaná implikace %1</source>
        <translation>accepted implication %1</translation>
    </message>
    <message>
        <source>zrušená implikace %1</source>
        <translation>withdrawn implication %1</translation>
    </message>
    <message numerus="yes">
        <source>… a dalších %Ln implikací vynecháno</source>
        <translation>
            <numerusform>… and %Ln more implication left out</numerusform>
            <numerusform>… and %Ln more implications left out</numerusform>
        </translation>
    </message>
    <message>
        <source>Když %1, tedy %2, a když %3, tedy %4.</source>
        <translation>If %1, then %2, and if %3, then %4.</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TKonzul</name>
    <message>
        <source>Zadejte název konzultace nebo vyberte. Potom na něj dvakrát klikněte.</source>
        <translation>Type a name for the consultation or choose one. Then double-click it.</translation>
    </message>
    <message>
        <source>Konzultace bude mít název :</source>
        <translation>The consultation will be named:</translation>
    </message>
    <message>
        <source>V tomto případě je</source>
        <translation>In this case it is</translation>
    </message>
    <message>
        <source>velmi důležité</source>
        <translation>very important</translation>
    </message>
    <message>
        <source>trochu důležité</source>
        <translation>somewhat important</translation>
    </message>
    <message>
        <source>vůbec nedůležité</source>
        <translation>not important at all</translation>
    </message>
    <message>
        <source>Báze nemá žádný konstrukt, podle kterého by šlo konzultovat.</source>
        <translation>The base has no construct to consult by.</translation>
    </message>
    <message>
        <source>konzultace %1</source>
        <translation>consultation %1</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TMrizka</name>
    <message>
        <source>
Zobrazen obráceně: póly prohozeny</source>
        <translation>
Shown reversed: poles swapped</translation>
    </message>
    <message>
        <source>Mřížka</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>abecedně</source>
        <translation>alphabetical</translation>
    </message>
    <message>
        <source>podle podobnosti</source>
        <translation>by similarity</translation>
    </message>
    <message>
        <source>Pořadí:</source>
        <translation>Order:</translation>
    </message>
    <message>
        <source>Mapa</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Hotovo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Uložit obrázek…</source>
        <translation>Save picture…</translation>
    </message>
    <message>
        <source>Exportovat mřížku…</source>
        <translation>Export grid…</translation>
    </message>
    <message>
        <source>Řadím mřížku podle podobnosti...</source>
        <translation>Ordering the grid by similarity...</translation>
    </message>
    <message>
        <source>Počítám mapu...</source>
        <translation>Computing the map...</translation>
    </message>
    <message>
        <source>Uložit mapu jako obrázek</source>
        <translation>Save the map as a picture</translation>
    </message>
    <message>
        <source>Uložit mřížku jako obrázek</source>
        <translation>Save the grid as a picture</translation>
    </message>
    <message>
        <source>Obrázek PNG (*.png);;Obrázek SVG (*.svg);;Dokument PDF (*.pdf)</source>
        <translation>PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Exportovat mřížku pro jiný program</source>
        <translation>Export the grid for another program</translation>
    </message>
    <message>
        <source>OpenRepGrid (*.txt);;GridSuite XML (*.xml);;CSV (*.csv);;Sešit Excelu (*.xlsx)</source>
        <translation>OpenRepGrid (*.txt);;GridSuite XML (*.xml);;CSV (*.csv);;Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>nezadáno</source>
        <translation>not rated</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TNovy</name>
    <message>
        <source>dva mají a jeden nemá :</source>
        <translation>two have and one has not:</translation>
    </message>
    <message>
        <source>Název opačné vlastnosti :</source>
        <translation>Name of the opposite property:</translation>
    </message>
    <message>
        <source>Storno</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Zadejte nějakou významnou vlastnost, kterou z objektů</source>
        <translation>Enter an important property which, of the objects</translation>
    </message>
    <message>
        <source>Zadejte nový objekt :</source>
        <translation>Enter a new object:</translation>
    </message>
    <message>
        <source>Zadejte nový konstrukt :</source>
        <translation>Enter a new construct:</translation>
    </message>
    <message>
        <source>Opravte jméno konstruktu :</source>
        <translation>Correct the construct&apos;s name:</translation>
    </message>
    <message>
        <source>Opravte jméno objektu :</source>
        <translation>Correct the object&apos;s name:</translation>
    </message>
    <message>
        <source>nový objekt %1</source>
        <translation>new object %1</translation>
    </message>
    <message>
        <source>přejmenování konstruktu %1 na %2</source>
        <translation>renaming construct %1 to %2</translation>
    </message>
    <message>
        <source>přejmenování objektu %1 na %2</source>
        <translation>renaming object %1 to %2</translation>
    </message>
    <message>
        <source>nový konstrukt %1</source>
        <translation>new construct %1</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TOprKon</name>
    <message>
        <source>Klepnutím opravíte jméno konstruktu</source>
        <translation>Click to correct the construct&apos;s name</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TPorovnani</name>
    <message>
        <source>Báze</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Konstrukt</source>
        <translation>Construct</translation>
    </message>
    <message>
        <source>Protějšek</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>Podobnost</source>
        <translation>Similarity</translation>
    </message>
    <message>
        <source>Směr</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Druh</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Objekt</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Průměrná změna</source>
        <translation>Mean change</translation>
    </message>
    <message>
        <source>Porovnání dvou bází</source>
        <translation>Two bases compared</translation>
    </message>
    <message>
        <source>Konstrukty</source>
        <translation>Constructs</translation>
    </message>
    <message>
        <source>Společné objekty</source>
        <translation>Shared objects</translation>
    </message>
    <message>
        <source>Uložit…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Hotovo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Vyberte bázi k porovnání</source>
        <translation>Choose the base to compare with</translation>
    </message>
    <message>
        <source>Báze znalostí KELO (*.tab)</source>
        <translation>KELO knowledge bases (*.tab)</translation>
    </message>
    <message>
        <source>Porovnávám báze...</source>
        <translation>Comparing the bases...</translation>
    </message>
    <message>
        <source>Báze mají společných objektů %1: k porovnání jsou potřeba alespoň dva.</source>
        <translation>The bases share %1 objects: a comparison needs at least two.</translation>
    </message>
    <message>
        <source>1: %1    2: %2</source>
        <translation>1: %1    2: %2</translation>
    </message>
    <message>
        <source>Společných objektů: %1 (jen v 1: %2, jen ve 2: %3) · shoda: %4 · konflikt: %5 · korespondence: %6 · kontrast: %7</source>
        <translation>Shared objects: %1 (only in 1: %2, only in 2: %3) · consensus: %4 · conflict: %5 · correspondence: %6 · contrast: %7</translation>
    </message>
    <message>
        <source>shoda</source>
        <translation>consensus</translation>
    </message>
    <message>
        <source>konflikt</source>
        <translation>conflict</translation>
    </message>
    <message>
        <source>korespondence</source>
        <translation>correspondence</translation>
    </message>
    <message>
        <source>kontrast</source>
        <translation>contrast</translation>
    </message>
    <message>
        <source>(neuložená báze)</source>
        <translation>(unsaved base)</translation>
    </message>
    <message>
        <source>obrácený</source>
        <translation>reversed</translation>
    </message>
    <message>
        <source>přímý</source>
        <translation>direct</translation>
    </message>
    <message>
        <source>&amp;Převzít konstrukt</source>
        <translation>&amp;Take construct over</translation>
    </message>
    <message>
        <source>převzetí konstruktu %1</source>
        <translation>taking over construct %1</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TPrirucka</name>
    <message>
        <source>Návod k postupu</source>
        <translation>Step-by-step guide</translation>
    </message>
    <message>
        <source>Zahájení</source>
        <translation>Starting</translation>
    </message>
    <message>
        <source>Implikace</source>
        <translation>Implications</translation>
    </message>
    <message>
        <source>Podobnost</source>
        <translation>Similarity</translation>
    </message>
    <message>
        <source>Doplnění</source>
        <translation>Completion</translation>
    </message>
    <message>
        <source>Konzultace</source>
        <translation>Consultation</translation>
    </message>
    <message>
        <source>Návod k postupu se nepodařilo načíst.

</source>
        <translation>The guide could not be read.

</translation>
    </message>
    <message>
        <source>Úpravy</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>Mřížka</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Statistika</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Nezadáno</source>
        <translation>Unrated</translation>
    </message>
    <message>
        <source>Ukládání</source>
        <translation>Saving</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TShody</name>
    <message>
        <source>Vyberte řádek, který chcete prozkoumat blíže.</source>
        <translation>Select a row to look at more closely.</translation>
    </message>
    <message>
        <source>Našla se ...</source>
        <translation>Found ...</translation>
    </message>
    <message>
        <source>Znáte konstrukt, který by od sebe objekty</source>
        <translation>Do you know a construct that would tell the objects</translation>
    </message>
    <message>
        <source>a</source>
        <translation>and</translation>
    </message>
    <message>
        <source>odlišil ?</source>
        <translation>apart?</translation>
    </message>
    <message>
        <source>Znáte objekt, který by měl zároveň vlastnost</source>
        <translation>Do you know an object that would have both the property</translation>
    </message>
    <message>
        <source>nebo</source>
        <translation>or</translation>
    </message>
    <message>
        <source>ano</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>ne</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Hotovo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Hledám podobné dvojice...</source>
        <translation>Looking for similar pairs...</translation>
    </message>
    <message>
        <source>Mezi objekty si žádné dva nejsou příliš podobné.</source>
        <translation>No two objects are too similar.</translation>
    </message>
    <message>
        <source>Mezi konstrukty si žádné dva nejsou příliš podobné.</source>
        <translation>No two constructs are too similar.</translation>
    </message>
    <message>
        <source>Počet podobných dvojic: </source>
        <translation>Similar pairs: </translation>
    </message>
    <message numerus="yes">
        <source>… a dalších %Ln dvojic vynecháno</source>
        <translation>
            <numerusform>… and %Ln more pair left out</numerusform>
            <numerusform>… and %Ln more pairs left out</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 % shoda mezi %2 a %3</source>
        <translation>%1 % match between %2 and %3</translation>
    </message>
    <message>
        <source>%1% shoda mezi %2 a %3</source>
        <translation>%1% match between %2 and %3</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TSloucen</name>
    <message>
        <source>Mají se tedy konstrukty</source>
        <translation>So should the constructs</translation>
    </message>
    <message>
        <source>sloučit do jednoho ?</source>
        <translation>be merged into one?</translation>
    </message>
    <message>
        <source>Jak se bude  sloučený konstrukt jmenovat ?</source>
        <translation>What shall the merged construct be called?</translation>
    </message>
    <message>
        <source>Ano</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Ne</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Mezitím byla otevřena jiná báze znalostí. Konstrukty se nesloučily.</source>
        <translation>Another knowledge base was opened in the meantime. The constructs were not merged.</translation>
    </message>
    <message>
        <source>sloučení konstruktů %1 a %2</source>
        <translation>merging constructs %1 and %2</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TStatistika</name>
    <message>
        <source>Statistika</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Konstrukty</source>
        <translation>Constructs</translation>
    </message>
    <message>
        <source>abecedně</source>
        <translation>alphabetical</translation>
    </message>
    <message>
        <source>podle podobnosti</source>
        <translation>by similarity</translation>
    </message>
    <message>
        <source>Korelace</source>
        <translation>Correlations</translation>
    </message>
    <message>
        <source>Vzdálenosti objektů</source>
        <translation>Object distances</translation>
    </message>
    <message>
        <source>Uložit…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Hotovo</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Počítám statistiku...</source>
        <translation>Computing the statistics...</translation>
    </message>
    <message>
        <source>Intenzita (průměr |r|): %1 · 1. osa mapy: %2 %</source>
        <translation>Intensity (mean |r|): %1 · map axis 1: %2 %</translation>
    </message>
    <message>
        <source>Uložit tabulku</source>
        <translation>Save the table</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Objekt vyhledáte napsáním části jeho jména</source>
        <translation>Find an object by typing part of its name</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TVysvetli</name>
    <message>
        <source>Poměr shodných hodnocení ku opačným je</source>
        <translation>The ratio of matching ratings to opposite ones is</translation>
    </message>
    <message>
        <source>Objekt</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Konzultace</source>
        <translation>Consultation</translation>
    </message>
    <message>
        <source>Rozdíl</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Náprava je možná buď opravou u objektu, nebo u zadání konzultace. </source>
        <translation>It can be put right either at the object or in the consultation. </translation>
    </message>
    <message>
        <source>Ledaže byste znali konstrukt,  který by u objektu nabýval   </source>
        <translation>Unless you know a construct on which the object would take </translation>
    </message>
    <message>
        <source>hodnoty.</source>
        <translation>values.</translation>
    </message>
    <message>
        <source>Znáte ?</source>
        <translation>Do you?</translation>
    </message>
    <message>
        <source>ano</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>ne</source>
        <translation>no</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TZadejTab</name>
    <message>
        <source>Báze nemá žádný konstrukt, na kterém by šlo objekt hodnotit.</source>
        <translation>The base has no construct to rate the object on.</translation>
    </message>
    <message>
        <source>Objekt k hodnocení v bázi není.</source>
        <translation>The object to rate is not in the base.</translation>
    </message>
    <message>
        <source>Objekt</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>hodnocení %1 / %2</source>
        <translation>rating %1 / %2</translation>
    </message>
    <message>
        <source>&amp;Nezadáno</source>
        <translation>&amp;Not rated</translation>
    </message>
    <message>
        <source>Storno</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>nezadáno</source>
        <translation>not rated</translation>
    </message>
    <message>
        <source>nezadané hodnocení %1 / %2</source>
        <translation>unrated %1 / %2</translation>
    </message>
</context>
<context>
    <name>kelo::ui::TZahaj</name>
    <message>
        <source>Zahájíme tím, že zadáme 5 objektů :</source>
        <translation>We begin by entering 5 objects:</translation>
    </message>
    <message>
        <source>%1. objekt :</source>
        <translation>Object %1:</translation>
    </message>
    <message>
        <source>Storno</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Jméno chybí.</source>
        <translation>The name is missing.</translation>
    </message>
    <message>
        <source>Stejné jméno jako %1. objekt.</source>
        <translation>The same name as object %1.</translation>
    </message>
    <message>
        <source>Nyní doporučuji zadané údaje uložit.</source>
        <translation>I recommend saving what you have entered now.</translation>
    </message>
</context>
</TS>
