// The main window's menu model: the definition in menu-array form, the
// popups in their places, greyed items and check marks.
#include "app/MenuDefinition.h"

#include <QTest>
#include <functional>

using namespace rufana;
using namespace rufana::menu;

namespace {

using Kind = MenuItem::Kind;

// A compact picture of a menu: "id:text", "-" for a separator, "[title]" for
// a popup followed by its entries and "]".
QStringList outline(const QList<MenuItem>& items)
{
    // Recursion flattens nested popups; an empty popup still gives its "[" and "]" lines, as for
    // Torsteuerungen.
    QStringList out;
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case Kind::Separator:
            out << QStringLiteral("-");
            break;
        case Kind::Popup:
            out << QStringLiteral("[") + item.text;
            out << outline(item.items);
            out << QStringLiteral("]");
            break;
        case Kind::Command:
            // Commands show their numeric id, so a test checks ids and texts together.
            out << QStringLiteral("%1:%2").arg(item.id).arg(item.text);
            break;
        }
    }
    return out;
}

// Builds a popup whose entries get ids base+1 to base+count and texts Name 1 to Name count; count
// 0 gives an empty popup. The outline expects the two fire brigade entries as 111 and 112.
NamePopup list(const QString& title, int base, int count)
{
    NamePopup p{title, {}};
    for (int k = 1; k <= count; ++k)
        p.entries.append({base + k, QStringLiteral("Name %1").arg(k)});
    return p;
}

// Name popups with 2, 1, 0 and 5 entries; every other input keeps its default, under which
// greyedItems finds each tested item enabled.
MenuInputs inputs()
{
    MenuInputs in;
    in.feuer = list(QStringLiteral("Feuerwehren"), kFeuerBase, 2);
    in.rdh = list(QStringLiteral("Rettungsdienste"), kRdhBase, 1);
    in.tor = list(QStringLiteral("Torsteuerungen"), kTorBase, 0);
    in.person = list(QStringLiteral("Sonstige"), kPersonBase, 5);
    return in;
}

} // namespace

class TestMenuDefinition : public QObject
{
    Q_OBJECT
private slots:
    void menusInOrder();
    void greyedItems_data();
    void greyedItems();
    void checkMarks();
    void parseMenuArray_data();
    void parseMenuArray();
    void findsNestedItems();
};

// The three menus keep their padded titles. In the file menu the name popups come first, with a
// separator between the rescue-service and gate popups, followed by the file, info and exit
// commands.
void TestMenuDefinition::menusInOrder()
{
    const MenuModel model = build(inputs());
    QCOMPARE(model.size(), 3);
    QCOMPARE(model[0].title, QString("  Datei  "));
    QCOMPARE(outline(model[0].items), (QStringList{"[Feuerwehren",
                                                   "111:Name 1",
                                                   "112:Name 2",
                                                   "]",
                                                   "[Rettungsdienste",
                                                   "311:Name 1",
                                                   "]",
                                                   "-",
                                                   "[Torsteuerungen",
                                                   "]",
                                                   "[Sonstige",
                                                   "1441:Name 1",
                                                   "1442:Name 2",
                                                   "1443:Name 3",
                                                   "1444:Name 4",
                                                   "1445:Name 5",
                                                   "]",
                                                   "-",
                                                   "17:Dateien anpassen",
                                                   "-",
                                                   "[Info",
                                                   "16:Info",
                                                   "23:Rufana.PDF",
                                                   "]",
                                                   "15:Programm beenden",
                                                   "44:Sofort beenden (ohne Speichern)"}));
    QCOMPARE(model[1].title, QString(" Einstellungen "));
    QCOMPARE(outline(model[1].items),
             (QStringList{"211:zus. FMS-Geber", "212:Werkstattgeber", "-", "214:Ton-Parameter", "-",
                          "[Geber/Auswerter", "221:Geber/Auswerter", "225:DTMF-Geber",
                          "222:Telnet-Client", "]", "-", "24:Auswerter-Anzeige EIN"}));
    QCOMPARE(model[2].title, QString(" Extras "));
    QCOMPARE(outline(model[2].items),
             (QStringList{"35:Wecktöne der Auswerter", "400:Sirenenauslöser-Überwachung", "-",
                          "3310:Datum und Uhrzeit", "3320:Funkuhr", "-", "300:Hilfe"}));
    // The two page toggles and the wake tones are checkable; the tone parameters item is a plain
    // command.
    for (int id : {211, 212, 35})
        QVERIFY2(find(model, id)->checkable, qPrintable(QString::number(id)));
    QVERIFY(!find(model, 214)->checkable);
}

// condition picks which MenuInputs flag the test clears: 0 tone parameters, 1 evaluator display, 2
// DTMF, 3 supervision. Each row names the item that flag greys and its text.
void TestMenuDefinition::greyedItems_data()
{
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addRow("line 31 col 1 is 0") << 0 << 214 << "Ton-Parameter";
    QTest::addRow("line 35 pos 11 is 0") << 1 << 24 << "Auswerter Anzeige EIN";
    QTest::addRow("no DTMF program") << 2 << 225 << "DTMF-Geber";
    QTest::addRow("no siren-trigger list") << 3 << 400 << "Sirenenauslöser-Überwachung";
}

void TestMenuDefinition::greyedItems()
{
    QFETCH(int, condition);
    QFETCH(int, id);
    QFETCH(QString, text);
    MenuInputs in = inputs();
    // Under default inputs the item is enabled, so the greying below comes from the flag alone.
    QVERIFY(find(build(in), id)->enabled);
    (condition == 0   ? in.toneParametersOffered
     : condition == 1 ? in.evaluatorDisplayOffered
     : condition == 2 ? in.dtmfPresent
                      : in.supervisionOffered) = false;
    const MenuModel model = build(in);
    QVERIFY(!find(model, id)->enabled);
    QCOMPARE(find(model, id)->text, text);
    // Nothing else is greyed.
    int greyed = 0;
    // std::function lets the lambda call itself for nested popups; only commands count, and each
    // greyed one adds 1 through the bool.
    std::function<void(const QList<MenuItem>&)> count = [&](const QList<MenuItem>& items) {
        for (const MenuItem& item : items) {
            greyed += item.kind == Kind::Command && !item.enabled;
            count(item.items);
        }
    };
    for (const MenuTitle& t : model)
        count(t.items);
    // Exactly one greyed item shows that the flag reaches no other entry.
    QCOMPARE(greyed, 1);
}

// 1441 is the first entry of the Sonstige popup, placed in the checked set to show that a name
// entry ignores it.
void TestMenuDefinition::checkMarks()
{
    MenuInputs in = inputs();
    in.checked = {211, 35, 1441};
    const MenuModel model = build(in);
    QVERIFY(find(model, 211)->checked);
    QVERIFY(find(model, 35)->checked);
    QVERIFY(!find(model, 212)->checked);
    // A name entry carries no mark whatever the set says.
    QVERIFY(!find(model, 1441)->checked);
}

// In the menu-array form the first non-blank line after a blank starts a menu title. "#id#text"
// makes a command and "-" a separator; a line without a closing '#', or with empty text after it,
// becomes an empty popup, as "#6#", "Platz" and "#7" show. An id that is empty or not a number
// becomes 0. Blank lines before and between menus make no empty menus.
void TestMenuDefinition::parseMenuArray_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("firstMenu");
    QTest::addRow("items, separator, places")
        << QStringList{"A", "#5#Eins", "-", "#6#", "Platz", ""} << QStringList{"A"}
        << QStringList{"5:Eins", "-", "[", "]", "[Platz", "]"};
    QTest::addRow("bad id is 0") << QStringList{"A", "#x1#Text", "##Leer", ""} << QStringList{"A"}
                                 << QStringList{"0:Text", "0:Leer"};
    QTest::addRow("no closing #") << QStringList{"A", "#7", ""} << QStringList{"A"}
                                  << QStringList{"[", "]"};
    QTest::addRow("blank lines between menus") << QStringList{"", "A", "#1#a", "", "", "B", "#2#b"}
                                               << QStringList{"A", "B"} << QStringList{"1:a"};
}

void TestMenuDefinition::parseMenuArray()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, firstMenu);
    const MenuModel model = parse(lines);
    QStringList got;
    for (const MenuTitle& t : model)
        got << t.title;
    QCOMPARE(got, titles);
    // Only the first menu's items are compared; the later menus are checked by title alone.
    QCOMPARE(outline(model[0].items), firstMenu);
}

// find searches inside popups: 1443 sits in Sonstige in the file menu, 222 in Geber/Auswerter.
// 1446 lies past the five names and 0 matches no item, so both return null.
void TestMenuDefinition::findsNestedItems()
{
    const MenuModel model = build(inputs());
    QCOMPARE(find(model, 1443)->text, QString("Name 3"));
    QCOMPARE(find(model, 222)->text, QString("Telnet-Client"));
    QVERIFY(!find(model, 1446));
    QVERIFY(!find(model, 0));
}

QTEST_GUILESS_MAIN(TestMenuDefinition)
#include "tst_menudefinition.moc"
