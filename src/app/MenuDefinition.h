#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <set>

namespace rufana {

// One entry of a menu as the window layer shows it.
struct MenuItem
{
    enum class Kind
    {
        Command,
        Separator,
        Popup
    };
    Kind kind = Kind::Command;
    int id = 0; // command id handed to frm1_MenuEvent; 0 for separators and popups
    QString text;
    bool checkable = false;
    bool checked = false;
    bool enabled = true;   // false: shown greyed, cannot be chosen
    QList<MenuItem> items; // Popup only

    bool operator==(const MenuItem&) const = default;
};

struct MenuTitle
{
    QString title;
    QList<MenuItem> items;

    bool operator==(const MenuTitle&) const = default;
};

using MenuModel = QList<MenuTitle>;

// The main window's menu bar in the station's menu-array form: one string per
// line of the menu. A menu starts with its title; each item is "#" + decimal
// command id + "#" + text; "-" is a separator; an empty string ends the menu.
// An entry without "#" inside a menu, or an item without text, is the place
// of a popup (the popup replaces it, keeping its position).
//
// The two menus of the station's definition come first and stand as they
// always have; the third menu, " Extras ", carries the commands that the
// dispatcher knows but the definition does not place (wake tones, date and
// time, radio clock, help) and the immediate end (44) closes "Datei".
namespace menu {

// Popup places by the key of the entry they replace: the id of "#11#" etc.,
// or the text of an entry without id.
inline constexpr int kFeuerPlace = 11;
inline constexpr int kRdhPlace = 12;
inline constexpr int kTorPlace = 13;
inline constexpr int kPersonPlace = 14;
inline constexpr int kInfoPlace = 16;
inline const QString kGeberAuswerterPlace = QStringLiteral("Geber/Auswerter");

// Command ids.
inline constexpr int kShutdown = 15;
inline constexpr int kAbout = 16;
inline constexpr int kAdjustFiles = 17;
inline constexpr int kNothing21 = 21;
inline constexpr int kManual = 23;
inline constexpr int kEvaluatorDisplay = 24;
inline constexpr int kWakeTones = 35;
inline constexpr int kEndAtOnce = 44;
inline constexpr int kFmsPage = 211;
inline constexpr int kWorkshopPage = 212;
inline constexpr int kToneParameters = 214;
inline constexpr int kSoundSettings = 221;
inline constexpr int kServiceClient = 222;
// Opens the siren-trigger supervision frm400; greyed without FAU.DAT. Not an
// id of the station's menus: it takes a free number beside the window's.
inline constexpr int kSirenSupervision = 400;
inline constexpr int kCheck223 = 223;
inline constexpr int kDtmf = 225;
inline constexpr int kHelp = 300;
inline constexpr int kDateTime = 3310;
inline constexpr int kRadioClock = 3320;
inline constexpr int kNothing342 = 342;

// Name-list popups: id = base + line number of the record.
inline constexpr int kFeuerBase = 110;
inline constexpr int kRdhBase = 310;
inline constexpr int kTorBase = 440;
inline constexpr int kPersonBase = 1440;
// Highest record number a name-list id can carry.
inline constexpr int kMaxRecordNumber = 61;

// The definition as the station has it, menu-array form.
const QStringList& definition();

// One name list's popup: its title and its entries (id, name field).
struct NamePopup
{
    QString title;
    QList<QPair<int, QString>> entries;
};

// What the build needs beyond the definition.
struct MenuInputs
{
    NamePopup feuer;
    NamePopup rdh;
    NamePopup tor;
    NamePopup person;
    bool toneParametersOffered = true;   // ini.dat line 31 col 1 is not "0"
    bool evaluatorDisplayOffered = true; // ini.dat line 35 position 11 is not "0"
    bool dtmfPresent = true;             // the DTMF encoder (platform.ini) exists
    bool supervisionOffered = true;      // "INIsound/FAU.DAT" exists
    std::set<int> checked;               // ids shown checked
};

// Parses menu-array strings. Malformed ids ("#x#") give id 0, which the
// dispatcher ignores.
MenuModel parse(const QStringList& lines);

// The full menu: definition, popups in their places, greyed items and check
// marks.
MenuModel build(const MenuInputs& inputs);

// Ids whose items carry a check mark.
bool isCheckable(int id);

// The item with this id anywhere in the model, or nullptr.
const MenuItem* find(const MenuModel& model, int id);

} // namespace menu
} // namespace rufana
