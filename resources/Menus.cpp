#include "resources/Menus.h"

using namespace Qt::StringLiterals;

namespace {

MenuItem Cmd(int id, const QString &text)
{
    return {id, text, {}};
}

MenuItem Sep()
{
    return {};
}

MenuItem Popup(const QString &text, std::vector<MenuItem> items)
{
    return {0, text, std::move(items)};
}

// The "&Datei" popup; the document menus add close, save and (for track
// plans) printing.
MenuItem FileMenu(int menuId)
{
    std::vector<MenuItem> items{Cmd(57600, u"&Neu\tStrg+N"_s), Cmd(57601, u"Ö&ffnen...\tStrg+O"_s)};
    if (menuId != 101) {
        items.push_back(Cmd(57602, u"&Schließen"_s));
        items.push_back(Cmd(57603, u"S&peichern\tStrg+S"_s));
        items.push_back(Cmd(57604, u"Speichern &unter..."_s));
    }
    items.push_back(Sep());
    if (menuId == 102) {
        items.push_back(Cmd(57607, u"&Drucken...\tStrg+P"_s));
        items.push_back(Cmd(57609, u"Sei&tenansicht"_s));
    }
    items.push_back(Cmd(57606, u"Drucker&einrichtung..."_s));
    items.push_back(Sep());
    items.push_back(Cmd(32828, u"Einstellungen ..."_s));
    items.push_back(Cmd(32837, u"Verbindung &wiederherstellen"_s));
    items.push_back(Sep());
    items.push_back(Cmd(57616, u"Letzte Datei"_s));
    items.push_back(Sep());
    items.push_back(Cmd(57665, u"&Beenden"_s));
    return Popup(u"&Datei"_s, std::move(items));
}

MenuItem EditMenu(int menuId)
{
    std::vector<MenuItem> items{Cmd(57643, u"&Rückgängig\tStrg+Z"_s), Sep(),
                                Cmd(57635, u"&Ausschneiden\tStrg+X"_s), Cmd(57634, u"&Kopieren\tStrg+C"_s),
                                Cmd(57637, u"E&infügen\tStrg+V"_s)};
    if (menuId == 102) {
        items.push_back(Sep());
        items.push_back(Cmd(32831, u"&Weiche schalten\tw"_s));
    }
    return Popup(u"&Bearbeiten"_s, std::move(items));
}

MenuItem ViewMenu(int menuId)
{
    if (menuId == 101) {
        return Popup(u"&Ansicht"_s, {Cmd(59393, u"S&tatusleiste"_s), Cmd(108, u"Übersichts-Fenster"_s),
                                     Cmd(111, u"&Protokoll-Fenster"_s)});
    }
    return Popup(u"&Ansicht"_s,
                 {Cmd(59393, u"&Statusleiste"_s), Cmd(108, u"Übersichts-Fenster"_s),
                  Cmd(111, u"&Protokoll-Fenster"_s), Popup(u"&Toolbars"_s, {Cmd(32801, u"Toolbars"_s)})});
}

MenuItem WindowMenu()
{
    return Popup(u"&Fenster"_s, {Cmd(57648, u"Neues &Fenster"_s), Cmd(57650, u"Über&lappend"_s),
                                 Cmd(57651, u"&Nebeneinander"_s), Cmd(57649, u"&Symbole anordnen"_s)});
}

MenuItem HelpMenu()
{
    return Popup(u"&?"_s, {Cmd(57664, u"Inf&o über Quendrix..."_s)});
}

MenuItem ModeMenu()
{
    return Popup(u"&Mode"_s, {Cmd(32785, u"&Gleisbildeditor"_s), Cmd(32786, u"&Digitaleditor"_s),
                              Cmd(32788, u"&Blockstrecken"_s), Cmd(32787, u"Fahr&strassen"_s), Sep(),
                              Cmd(32789, u"&Fahrbetrieb"_s)});
}

MenuItem TrackMenu()
{
    return Popup(u"&Gleise"_s,
                 {Cmd(32775, u"&Leer"_s), Cmd(32771, u"&Gerade"_s), Cmd(32772, u"Ge&bogen"_s),
                  Cmd(32773, u"&Weiche"_s), Cmd(32774, u"&3-Weg-Weiche"_s), Cmd(32853, u"&Kreuzung"_s),
                  Cmd(32783, u"Gleis&ende"_s), Cmd(32835, u"&Signal"_s), Sep(), Cmd(32777, u"L&öschen"_s),
                  Sep(), Cmd(32804, u"Grö&ße einstellen"_s),
                  Popup(u"Spalte einfügen"_s, {Cmd(32818, u"&links von der Markierten"_s),
                                               Cmd(32819, u"&rechts von der Markierten"_s)}),
                  Popup(u"&Zeile einfügen"_s, {Cmd(32823, u"&oberhalb der Markierten"_s),
                                               Cmd(32822, u"&unterhalb der Markierten"_s)}),
                  Cmd(32829, u"S&palte löschen"_s), Cmd(32830, u"Zeile lös&chen"_s)});
}

MenuItem DigitalMenu()
{
    return Popup(u"Digi&tal"_s,
                 {Cmd(32814, u"&Prüfen auf doppelte Weichennummern"_s), Sep(),
                  Cmd(32825, u"2 Weichen &verknüpfen"_s), Cmd(32826, u"&Weichenverknüpfung aufheben"_s),
                  Cmd(32827, u"Verknüpfungen &anzeigen..."_s), Sep(), Cmd(32832, u"&Rückmelder einrichten"_s),
                  Cmd(32833, u"Rück&melder anzeigen ..."_s), Sep(), Cmd(32834, u"&Eigenschaften ..."_s)});
}

MenuItem LocoMenu()
{
    std::vector<MenuItem> items{Cmd(32840, u"&Anfahren\tF5"_s),
                                Cmd(32841, u"Anhalten\tF4"_s),
                                Cmd(32843, u"&Fahrtrichtung ändern"_s),
                                Cmd(32842, u"&Notstop\tESC"_s),
                                Sep(),
                                Cmd(32839, u"&Eigenschaften ...\tALT + Enter"_s),
                                Sep()};
    for (int f = 0; f <= 8; ++f)
        items.push_back(Cmd(32844 + f, u"F&%1\t%1"_s.arg(f)));
    return Popup(u"&Lok"_s, std::move(items));
}

std::vector<MenuItem> ToolbarListMenu()
{
    std::vector<MenuItem> items{Cmd(59392, u"Standard Toolbar"_s), Cmd(32802, u"&Gleise Toolbar"_s)};
    for (int id = 32791; id <= 32800; ++id)
        items.push_back(Cmd(id, u"<User Toolbar>"_s));
    items.push_back(Sep());
    items.push_back(Cmd(32790, u"Customize..."_s));
    return {Popup(u"Toolbars"_s, std::move(items))};
}

} // namespace

std::vector<MenuItem> ResMenu(int id)
{
    switch (id) {
    case 101:
        return {FileMenu(101), ViewMenu(101), HelpMenu()};
    case 102:
        return {FileMenu(102), EditMenu(102), ModeMenu(),   TrackMenu(),
                DigitalMenu(), ViewMenu(102), WindowMenu(), HelpMenu()};
    case 179:
        return {FileMenu(179), EditMenu(179), LocoMenu(), ViewMenu(179), WindowMenu(), HelpMenu()};
    case 121:
        return ToolbarListMenu();
    default:
        return {};
    }
}

std::vector<Accelerator> ResAccelerators(int id)
{
    switch (id) {
    case 101:
        return {{QKeySequence(Qt::CTRL | Qt::Key_C), 57634},
                {QKeySequence(Qt::CTRL | Qt::Key_N), 57600},
                {QKeySequence(Qt::CTRL | Qt::Key_O), 57601},
                {QKeySequence(Qt::CTRL | Qt::Key_P), 57607},
                {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
                {QKeySequence(Qt::CTRL | Qt::Key_V), 57637},
                {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
                {QKeySequence(Qt::SHIFT | Qt::Key_Delete), 57635},
                {QKeySequence(Qt::Key_F6), 57680},
                {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681},
                {QKeySequence(Qt::CTRL | Qt::Key_Insert), 57634},
                {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 57637},
                {QKeySequence(Qt::Key_W), 32831},
                {QKeySequence(Qt::CTRL | Qt::Key_X), 57635},
                {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643}};
    case 102:
        return {{QKeySequence(Qt::CTRL | Qt::Key_N), 57600},
                {QKeySequence(Qt::CTRL | Qt::Key_O), 57601},
                {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
                {QKeySequence(Qt::Key_Delete), 32777},
                {QKeySequence(Qt::Key_F6), 57680},
                {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681},
                {QKeySequence(Qt::Key_W), 32831}};
    case 179: {
        std::vector<Accelerator> table{{QKeySequence(Qt::Key_0), 32844},
                                       {QKeySequence(Qt::CTRL | Qt::Key_N), 57600},
                                       {QKeySequence(Qt::CTRL | Qt::Key_O), 57601},
                                       {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
                                       {QKeySequence(Qt::Key_Escape), 32842},
                                       {QKeySequence(Qt::Key_F4), 32841},
                                       {QKeySequence(Qt::Key_F5), 32840},
                                       {QKeySequence(Qt::Key_F6), 57680},
                                       {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681}};
        for (int f = 0; f <= 8; ++f)
            table.push_back({QKeySequence(Qt::KeypadModifier | Qt::Key(Qt::Key_0 + f)), 32844 + f});
        table.push_back({QKeySequence(Qt::ALT | Qt::Key_Return), 32839});
        table.push_back({QKeySequence(Qt::ALT | Qt::Key_Enter), 32839});
        return table;
    }
    default:
        return {};
    }
}

std::vector<int> ResToolbar(int id)
{
    switch (id) {
    case 101:
        return {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 57664};
    case 120:
        return {32803, 0, 32775, 32771, 32772, 32773, 32774, 32853, 32783, 32835, 0, 32804};
    case 121:
        return {32789, 32785, 32786, 32788, 32787};
    default:
        return {};
    }
}
