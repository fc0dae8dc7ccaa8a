/*
 * Turns the station's menu-array strings into a tree of MenuItem values and finishes that tree for
 * the window layer. build runs parse over definition(), then swaps each top-level place entry for
 * its popup through popupFor. It then walks every level with forEachItem to set check marks and
 * grey items from MenuInputs. isCheckable fixes, when an item is made, which ids can carry a mark,
 * and find searches a finished model depth-first for a command id.
 */
#include "app/MenuDefinition.h"

#include <functional>
#include <optional>

namespace rufana::menu {

namespace {

// Every command item, whether parsed or from a name list, gets its checkable flag from its id
// here; build later sets checked only where this flag is true.
MenuItem command(int id, const QString& text)
{
    MenuItem item;
    item.id = id;
    item.text = text;
    item.checkable = isCheckable(id);
    return item;
}

// A popup keeps id 0, so neither the dispatcher nor find can reach it by an id.
MenuItem popup(const QString& title, QList<MenuItem> items)
{
    MenuItem p;
    p.kind = MenuItem::Kind::Popup;
    p.text = title;
    p.items = std::move(items);
    return p;
}

// Entries keep the order of list.entries and take their ids from the list; the popup's title comes
// from the list, not from the place it replaces.
MenuItem namePopup(const NamePopup& list)
{
    QList<MenuItem> items;
    for (const auto& [id, name] : list.entries)
        items.append(command(id, name));
    return popup(list.title, std::move(items));
}

// The popup that replaces a place, or nothing when the entry is a plain item.
std::optional<MenuItem> popupFor(const MenuItem& place, const MenuInputs& in)
{
    // The Geber/Auswerter place is recognised by its text, because an entry without "#" parses
    // with id 0; every other place is recognised by id alone.
    if (place.kind == MenuItem::Kind::Popup && place.text == kGeberAuswerterPlace)
        return popup(kGeberAuswerterPlace,
                     {command(kSoundSettings, QStringLiteral("Geber/Auswerter")),
                      command(kDtmf, QStringLiteral("DTMF-Geber")),
                      command(kServiceClient, QStringLiteral("Telnet-Client"))});
    // The switch ignores the place's kind: "#13#Torsteuerungen" and "#16#Info" parse as commands
    // with text, yet they are replaced all the same. For 16 the popup's first command again has id
    // 16 (kAbout), followed by 23 (kManual).
    switch (place.id) {
    case kFeuerPlace:
        return namePopup(in.feuer);
    case kRdhPlace:
        return namePopup(in.rdh);
    case kTorPlace:
        return namePopup(in.tor);
    case kPersonPlace:
        return namePopup(in.person);
    case kInfoPlace:
        return popup(QStringLiteral("Info"), {command(kAbout, QStringLiteral("Info")),
                                              command(kManual, QStringLiteral("Rufana.PDF"))});
    default:
        return std::nullopt;
    }
}

// Pre-order: f sees a popup before its children, and each level is walked in list order.
void forEachItem(QList<MenuItem>& items, const std::function<void(MenuItem&)>& f)
{
    for (MenuItem& item : items) {
        f(item);
        forEachItem(item.items, f);
    }
}

} // namespace

// Titles keep their surrounding blanks, which parse copies into MenuTitle::title unchanged.
const QStringList& definition()
{
    static const QStringList kDefinition = {
        QStringLiteral("  Datei  "),
        QStringLiteral("#11#"),
        QStringLiteral("#12#"),
        QStringLiteral("-"),
        QStringLiteral("#13#Torsteuerungen"),
        QStringLiteral("#14#Einzelpersonen"),
        QStringLiteral("-"),
        QStringLiteral("#17#Dateien anpassen"),
        QStringLiteral("-"),
        QStringLiteral("#16#Info"),
        QStringLiteral("#15#Programm beenden"),
        // Ends without writing ini.dat, for a station whose settings file
        // must not be touched.
        QStringLiteral("#44#Sofort beenden (ohne Speichern)"),
        QString(),
        QStringLiteral(" Einstellungen "),
        QStringLiteral("#211#zus. FMS-Geber"),
        QStringLiteral("#212#Werkstattgeber"),
        QStringLiteral("-"),
        QStringLiteral("#214#Ton-Parameter"),
        QStringLiteral("-"),
        QStringLiteral("Geber/Auswerter"),
        QStringLiteral("-"),
        QStringLiteral("#24#Auswerter-Anzeige EIN"),
        QString(),
        QStringLiteral(" Extras "),
        QStringLiteral("#35#Wecktöne der Auswerter"),
        QStringLiteral("#400#Sirenenauslöser-Überwachung"),
        QStringLiteral("-"),
        QStringLiteral("#3310#Datum und Uhrzeit"),
        QStringLiteral("#3320#Funkuhr"),
        QStringLiteral("-"),
        QStringLiteral("#300#Hilfe"),
        QString(),
    };
    return kDefinition;
}

// 223 is checkable although no entry of the definition carries it.
bool isCheckable(int id)
{
    return id == kFmsPage || id == kWorkshopPage || id == kWakeTones || id == kCheck223;
}

// Two states: outside a menu, empty lines are skipped and the next line becomes a title; inside
// one, an empty line closes it. A list that ends without an empty line still keeps its last menu.
MenuModel parse(const QStringList& lines)
{
    MenuModel model;
    bool inMenu = false;
    for (const QString& line : lines) {
        if (!inMenu) {
            if (line.isEmpty())
                continue;
            model.append(MenuTitle{line, {}});
            inMenu = true;
            continue;
        }
        if (line.isEmpty()) {
            inMenu = false;
            continue;
        }
        // model.last() exists here because inMenu only turns true after a title has been appended.
        QList<MenuItem>& items = model.last().items;
        if (line == QLatin1String("-")) {
            MenuItem separator;
            separator.kind = MenuItem::Kind::Separator;
            items.append(separator);
            continue;
        }
        if (!line.startsWith(QLatin1Char('#'))) {
            // A popup place named by its text.
            items.append(popup(line, {}));
            continue;
        }
        // Example: "#211#zus. FMS-Geber" gives second 4, id 211 from "211" and the text "zus.
        // FMS-Geber". A line with no second "#" gives second -1, so id 0 and empty text; "##x"
        // gives an empty number, which fails toInt and also yields id 0.
        const int second = line.indexOf(QLatin1Char('#'), 1);
        bool ok = false;
        const int id = second > 0 ? line.mid(1, second - 1).toInt(&ok) : 0;
        MenuItem item = command(ok ? id : 0, second > 0 ? line.mid(second + 1) : QString());
        // The id stays on the popup place, and it is what popupFor's switch matches; a line with
        // no closing "#" becomes a place with id 0 that no case matches, so it stays an empty
        // popup.
        if (item.text.isEmpty())
            item.kind = MenuItem::Kind::Popup; // "#11#": a popup place named by its id
        items.append(item);
    }
    return model;
}

MenuModel build(const MenuInputs& in)
{
    MenuModel model = parse(definition());
    for (MenuTitle& title : model) {
        // Only top-level entries are replaced, so a place nested inside a popup would stay as
        // parsed.
        for (MenuItem& item : title.items) {
            if (std::optional<MenuItem> p = popupFor(item, in))
                item = *p;
        }
        // Separators and popups are skipped, but forEachItem still descends into popups, so
        // name-list entries and the Geber/Auswerter commands get marks and greying too.
        forEachItem(title.items, [&](MenuItem& item) {
            if (item.kind != MenuItem::Kind::Command)
                return;
            item.checked = item.checkable && in.checked.count(item.id) > 0;
            // A greyed item also gets a fixed text; for 24 this drops the hyphen of
            // "Auswerter-Anzeige EIN", while 400 keeps its text.
            if (item.id == kToneParameters && !in.toneParametersOffered) {
                item.enabled = false;
                item.text = QStringLiteral("Ton-Parameter");
            } else if (item.id == kEvaluatorDisplay && !in.evaluatorDisplayOffered) {
                item.enabled = false;
                item.text = QStringLiteral("Auswerter Anzeige EIN");
            } else if (item.id == kDtmf && !in.dtmfPresent) {
                item.enabled = false;
                item.text = QStringLiteral("DTMF-Geber");
            } else if (item.id == kSirenSupervision && !in.supervisionOffered) {
                item.enabled = false;
            }
        });
    }
    return model;
}

const MenuItem* find(const MenuModel& model, int id)
{
    // Depth-first in menu order, returning the first command whose id matches; separators and
    // popups are never returned. The pointer points into model and lasts only while that model is
    // neither changed nor destroyed.
    std::function<const MenuItem*(const QList<MenuItem>&)> search =
        [&](const QList<MenuItem>& items) -> const MenuItem* {
        for (const MenuItem& item : items) {
            if (item.kind == MenuItem::Kind::Command && item.id == id)
                return &item;
            if (const MenuItem* inner = search(item.items))
                return inner;
        }
        return nullptr;
    };
    for (const MenuTitle& title : model) {
        if (const MenuItem* item = search(title.items))
            return item;
    }
    return nullptr;
}

} // namespace rufana::menu
