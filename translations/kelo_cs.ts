<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>kelo::ui::GridPicture</name>
    <message numerus="yes">
        <source>↔ obráceně (póly prohozeny): %n konstruktů</source>
        <translation>
            <numerusform>↔ obráceně (póly prohozeny): %n konstrukt</numerusform>
            <numerusform>↔ obráceně (póly prohozeny): %n konstrukty</numerusform>
            <numerusform>↔ obráceně (póly prohozeny): %n konstruktů</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kelo::ui::TImpl</name>
    <message numerus="yes">
        <source>… a dalších %Ln implikací vynecháno</source>
        <translation>
            <numerusform>… a další %Ln implikace vynechána</numerusform>
            <numerusform>… a další %Ln implikace vynechány</numerusform>
            <numerusform>… a dalších %Ln implikací vynecháno</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kelo::ui::TShody</name>
    <message numerus="yes">
        <source>… a dalších %Ln dvojic vynecháno</source>
        <translation>
            <numerusform>… a další %Ln dvojice vynechána</numerusform>
            <numerusform>… a další %Ln dvojice vynechány</numerusform>
            <numerusform>… a dalších %Ln dvojic vynecháno</numerusform>
        </translation>
    </message>
</context>
</TS>
