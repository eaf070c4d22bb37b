/*
 * A dialog for putting together the exercises of one score sheet. The left grid shows the
 * catalogue, filtered by the text field, sorted by a header click and searched by typing into the
 * number field. The right grid shows the sheet's exercises in order, with their point total below.
 * Every change to the sheet goes through an Uebungsliste call with the sheet id and returns a
 * Status, which Ergebnis turns into a message and a fresh read of the list. FormActivate reads the
 * language, the sheet, the rule period and the maximum count before it fills both grids. Check
 * marks changes since the last passed rule check; OK runs the check while Check is set and then
 * stores the total.
 */
#include "vnuebungen.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "uebungsliste.h"
#include "vnueberpruefen.h"
#include "platform/limitedit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Rows a content-sized column measures (Qt measures 1,000 by default).
constexpr int kInhaltsZeilen = 100;
// Three parallel tables indexed by language 0 to 5: menu text, shortcut and action object name.
// SetzeSprache takes the same index, so all three must keep six entries in the same order.
const char *const kSprachText[] = {"Übungstext Deutsch", "Übungstext Englisch", "Übungstext Französisch",
                                   "Übungstext Ungarisch", "Übungstext Tschechisch", "Übungstext Slovakisch"};
const char *const kSprachTaste[] = {"Ctrl+D", "Ctrl+E", "Ctrl+F", "Ctrl+U", "Ctrl+T", "Ctrl+S"};
const char *const kSprachName[] = {"UebungstextDeutsch", "UebungstextEnglisch", "UebungstextFranzoesisch",
                                   "UebungstextUngarisch", "UebungstextTschechisch", "UebungstextSlovakisch"};

// Every query of the dialog goes through the shared connection of the data module.
QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

// Adds an action to the end of the menu. An empty key string leaves the action without a shortcut,
// so AktionFuer never matches it.
QAction *neueAktion(QMenu *menu, const QString &name, const QString &text, const QString &taste)
{
    auto *a = menu->addAction(text);
    a->setObjectName(name);
    if (!taste.isEmpty())
        a->setShortcut(QKeySequence(taste));
    // Keys reach the actions through the focused control (eventFilter), not
    // through the window.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}
}

// Builds widgets, menus, connections and layout only. No data is read here; both lists are filled
// by FormActivate.
TFormUebungen::TFormUebungen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQUebungVorhanden(new VarnoListe(this))
    , IBQUebungNichtVorhanden(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormUebungen"));
    setWindowTitle(QStringLiteral("Übungen"));
    // No title-bar buttons: the dialog ends through OK only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(1100, 640);

    DBGridUebungNichtVorhanden = new TScrollDBGrid(this);
    DBGridUebungNichtVorhanden->setObjectName(QStringLiteral("DBGridUebungNichtVorhanden"));
    DBGridUebungNichtVorhanden->setAlwaysShowVScroll(true);
    DBGridUebungNichtVorhanden->setModel(IBQUebungNichtVorhanden);
    // Clicks on the catalogue header re-sort the catalogue (connected below). The sheet's header
    // gets no such handler.
    DBGridUebungNichtVorhanden->horizontalHeader()->setSectionsClickable(true);

    DBGridUebungVorhanden = new TScrollDBGrid(this);
    DBGridUebungVorhanden->setObjectName(QStringLiteral("DBGridUebungVorhanden"));
    DBGridUebungVorhanden->setAlwaysShowVScroll(true);
    DBGridUebungVorhanden->setModel(IBQUebungVorhanden);
    // The short columns (number, points, position) take the width of their
    // content: measured on the rows in view and a sample of the others, not
    // on a thousand rows of a long catalogue each time the list is read.
    for (TScrollDBGrid *grid : {DBGridUebungNichtVorhanden, DBGridUebungVorhanden})
        grid->horizontalHeader()->setResizeContentsPrecision(kInhaltsZeilen);

    LUebungsText = new QLabel(QStringLiteral("Text:"), this);
    LUebungsText->setObjectName(QStringLiteral("LUebungsText"));
    EUebungsText = new LimitEdit(this);
    EUebungsText->setObjectName(QStringLiteral("EUebungsText"));
    // The member has the base edit type. The cast is valid because the object was created as a
    // LimitEdit on the line above. It caps the filter text at 100 characters.
    static_cast<LimitEdit *>(EUebungsText)->setLimit(100);
    LUebungsText->setBuddy(EUebungsText);

    LUebungsNr = new QLabel(QStringLiteral("Nr.:"), this);
    LUebungsNr->setObjectName(QStringLiteral("LUebungsNr"));
    EUebungsNr = new LimitEdit(this);
    EUebungsNr->setObjectName(QStringLiteral("EUebungsNr"));
    // At most 6 characters. The keys typed here also drive NummernSuche through eventFilter.
    static_cast<LimitEdit *>(EUebungsNr)->setLimit(6);
    EUebungsNr->setMaximumWidth(90);
    LUebungsNr->setBuddy(EUebungsNr);

    LAufgestellt = new QLabel(QStringLiteral("Aufg.:"), this);
    LAufgestellt->setObjectName(QStringLiteral("LAufgestellt"));
    EAufgestellt = new QLineEdit(this);
    EAufgestellt->setObjectName(QStringLiteral("EAufgestellt"));
    // Display only: the sheet's point total, written only by ZeigeAufgestellt, with a grey
    // background to mark it read-only.
    EAufgestellt->setReadOnly(true);
    EAufgestellt->setFocusPolicy(Qt::NoFocus);
    EAufgestellt->setMaximumWidth(90);
    {
        QPalette p = EAufgestellt->palette();
        p.setColor(QPalette::Base, QColor(Qt::lightGray));
        EAufgestellt->setPalette(p);
    }

    SBUebungAendern = new QToolButton(this);
    SBUebungAendern->setObjectName(QStringLiteral("SBUebungAendern"));
    SBUebungAendern->setToolTip(QStringLiteral("Übung Ändern"));
    SBUebungAendern->setArrowType(Qt::RightArrow);
    SBHoch = new QToolButton(this);
    SBHoch->setObjectName(QStringLiteral("SBHoch"));
    SBHoch->setToolTip(QStringLiteral("Übung nach oben"));
    SBHoch->setArrowType(Qt::UpArrow);
    SBRunter = new QToolButton(this);
    SBRunter->setObjectName(QStringLiteral("SBRunter"));
    SBRunter->setToolTip(QStringLiteral("Übung nach unten"));
    SBRunter->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {SBUebungAendern, SBHoch, SBRunter})
        b->setFocusPolicy(Qt::NoFocus); // speed buttons keep the focus where it is

    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    // Enter in the edits must not end the dialog.
    BitBtnOK->setAutoDefault(false);
    BitBtnOK->setDefault(false);

    // Menus. Items of one menu that share a key: the first in menu order takes it.
    PMUebungVorhanden = new QMenu(this);
    PMUebungVorhanden->setObjectName(QStringLiteral("PMUebungVorhanden"));
    PMUebungLoeschen = neueAktion(PMUebungVorhanden, QStringLiteral("PMUebungLoeschen"), QStringLiteral("Übung &Löschen"), QStringLiteral("Del"));
    UebungAendern = neueAktion(PMUebungVorhanden, QStringLiteral("UebungAendern"), QStringLiteral("Übung Ändern"), QStringLiteral("Ctrl+A"));
    ReihenfolgeNeuSetzen = neueAktion(PMUebungVorhanden, QStringLiteral("ReihenfolgeNeuSetzen"), QStringLiteral("Reihenfolge &Neu Setzen"), QStringLiteral("Ctrl+N"));
    PMUebungVorhanden->addSeparator();
    // Ctrl+U is also the key of the Hungarian text action further down this menu. AktionFuer
    // returns the first match, so in the sheet grid Ctrl+U runs the check, and Hungarian text is
    // reached by the menu alone.
    PMUeberpruefen = neueAktion(PMUebungVorhanden, QStringLiteral("PMUeberpruefen"), QStringLiteral("Wertungsbogen &Überprüfen"), QStringLiteral("Ctrl+U"));
    PMUebungVorhanden->addSeparator();
    WertungsbogenLoeschen = neueAktion(PMUebungVorhanden, QStringLiteral("WertungsbogenLoeschen"), QStringLiteral("Alle Übungen Löschen"), QStringLiteral("Ctrl+L"));
    PMUebungVorhanden->addSeparator();
    // Pointers to the six members let one loop create them. The index i is captured by value, so
    // each action sets its own language.
    QAction **sheetLang[] = {&UebungstextDeutsch, &UebungstextEnglisch, &UebungstextFranzoesisch,
                             &UebungstextUngarisch, &UebungstextTschechisch, &UebungstextSlovakisch};
    for (int i = 0; i < 6; ++i) {
        *sheetLang[i] = neueAktion(PMUebungVorhanden, QString::fromLatin1(kSprachName[i]), QString::fromUtf8(kSprachText[i]),
                                   QString::fromLatin1(kSprachTaste[i]));
        connect(*sheetLang[i], &QAction::triggered, this, [this, i] { SetzeSprache(i); });
    }

    PMUebungNichtVorhanden = new QMenu(this);
    PMUebungNichtVorhanden->setObjectName(QStringLiteral("PMUebungNichtVorhanden"));
    PMUebungHinzu = neueAktion(PMUebungNichtVorhanden, QStringLiteral("PMUebungHinzu"), QStringLiteral("Übung &Hinzufügen"), QStringLiteral("Ins"));
    UebungAendern2 = neueAktion(PMUebungNichtVorhanden, QStringLiteral("UebungAendern2"), QStringLiteral("Übung Ändern"), QStringLiteral("Ctrl+A"));
    PMUebungNichtVorhanden->addSeparator();
    QAction **katLang[] = {&UebungstextDeutsch2, &UebungstextEnglisch2, &UebungstextFranzoesisch2,
                           &UebungstextUngarisch2, &UebungstextTschechisch2, &UebungstextSlovakisch2};
    for (int i = 0; i < 6; ++i) {
        *katLang[i] = neueAktion(PMUebungNichtVorhanden, QString::fromLatin1(kSprachName[i]) + QLatin1Char('2'),
                                 QString::fromUtf8(kSprachText[i]), QString::fromLatin1(kSprachTaste[i]));
        connect(*katLang[i], &QAction::triggered, this, [this, i] { SetzeSprache(i); });
    }

    // Menu of the number field: Ins adds the selected catalogue row and Ctrl+A changes the
    // selected sheet row.
    PMNr = new QMenu(this);
    PMNr->setObjectName(QStringLiteral("PMNr"));
    UebungHinzufuegen2 = neueAktion(PMNr, QStringLiteral("UebungHinzufuegen2"), QStringLiteral("Übung &Hinzufügen"), QStringLiteral("Ins"));
    UebungAendern3 = neueAktion(PMNr, QStringLiteral("UebungAendern3"), QStringLiteral("Übung Ändern"), QStringLiteral("Ctrl+A"));

    for (QAction *a : {PMUebungHinzu, UebungHinzufuegen2})
        connect(a, &QAction::triggered, this, &TFormUebungen::UebungHinzufuegenClick);
    for (QAction *a : {UebungAendern, UebungAendern2, UebungAendern3})
        connect(a, &QAction::triggered, this, &TFormUebungen::UebungAendernClick);
    connect(SBUebungAendern, &QToolButton::clicked, this, &TFormUebungen::UebungAendernClick);
    connect(PMUebungLoeschen, &QAction::triggered, this, &TFormUebungen::WeboUebungLoeschen);
    connect(ReihenfolgeNeuSetzen, &QAction::triggered, this, &TFormUebungen::ReihenfolgeNeuSetzenClick);
    connect(PMUeberpruefen, &QAction::triggered, this, &TFormUebungen::PMUeberpruefenClick);
    connect(WertungsbogenLoeschen, &QAction::triggered, this, &TFormUebungen::WertungsbogenLoeschenClick);
    connect(SBHoch, &QToolButton::clicked, this, &TFormUebungen::SBHochClick);
    connect(SBRunter, &QToolButton::clicked, this, &TFormUebungen::SBRunterClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormUebungen::BitBtnOKClick);
    // Each change to the filter text reads the catalogue again with the current sort and validity
    // date. ZeigeKatalog reads the text itself.
    connect(EUebungsText, &QLineEdit::textChanged, this, [this] { ZeigeKatalog(AktuelleSortierung, GueltigDatum); });
    // The clicked logical column gives the field name that becomes the new sort. ZeigeKatalog
    // stores it through sortierSpalte, so later reads keep it.
    connect(DBGridUebungNichtVorhanden->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        ZeigeKatalog(IBQUebungNichtVorhanden->record().fieldName(logical), GueltigDatum);
    });
    // A double-click on the catalogue adds the exercise. A double-click on the sheet deletes its
    // row, with no question asked.
    connect(DBGridUebungNichtVorhanden, &QAbstractItemView::doubleClicked, this, &TFormUebungen::UebungHinzufuegenClick);
    connect(DBGridUebungVorhanden, &QAbstractItemView::doubleClicked, this, &TFormUebungen::WeboUebungLoeschen);

    // These three controls get both a custom context menu and the event filter, so the mouse and
    // the keyboard reach the same menu from MenueVon.
    for (QWidget *w : std::initializer_list<QWidget *>{DBGridUebungVorhanden, DBGridUebungNichtVorhanden, EUebungsNr}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        w->installEventFilter(this);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) {
            // Grids report the click position in their viewport's coordinates, and the number edit
            // in its own, hence the two mappings.
            auto *area = qobject_cast<QAbstractScrollArea *>(w);
            const QPoint global = area ? area->viewport()->mapToGlobal(pos) : w->mapToGlobal(pos);
            MenueVon(w)->popup(global);
        });
    }
    // The text field is filtered only for its key release, which clears the number search.
    // MenueVon gives it no menu.
    EUebungsText->installEventFilter(this);

    // Layout: catalogue left, the move buttons between, the sheet right.
    auto *suche = new QHBoxLayout;
    suche->addWidget(LUebungsText);
    suche->addWidget(EUebungsText, 1);
    suche->addWidget(LUebungsNr);
    suche->addWidget(EUebungsNr);
    auto *links = new QVBoxLayout;
    links->addLayout(suche);
    links->addWidget(DBGridUebungNichtVorhanden, 1);

    auto *mitte = new QVBoxLayout;
    mitte->addStretch(1);
    mitte->addWidget(SBUebungAendern);
    mitte->addSpacing(16);
    mitte->addWidget(SBHoch);
    mitte->addWidget(SBRunter);
    mitte->addStretch(1);

    auto *unten = new QHBoxLayout;
    unten->addWidget(LAufgestellt);
    unten->addWidget(EAufgestellt);
    unten->addStretch(1);
    unten->addWidget(BitBtnOK);
    auto *rechts = new QVBoxLayout;
    rechts->addWidget(DBGridUebungVorhanden, 1);
    rechts->addLayout(unten);

    // Both lists take the spare width in equal parts; the button column keeps its own width.
    auto *haupt = new QHBoxLayout(this);
    haupt->addLayout(links, 1);
    haupt->addLayout(mitte);
    haupt->addLayout(rechts, 1);
}

// No cancel: Esc and the window manager's close leave the dialog open.
void TFormUebungen::reject() {}

// Maps each filtered control to its popup menu. Any other object gets null, so eventFilter routes
// no keys to a menu for it.
QMenu *TFormUebungen::MenueVon(QObject *widget) const
{
    if (widget == DBGridUebungVorhanden)
        return PMUebungVorhanden;
    if (widget == DBGridUebungNichtVorhanden)
        return PMUebungNichtVorhanden;
    if (widget == EUebungsNr)
        return PMNr;
    return nullptr;
}

// Returns the first action in menu order whose single key sequence equals keys. Separators and
// actions without a key are skipped, and null is returned when nothing matches.
QAction *TFormUebungen::AktionFuer(QMenu *menu, const QKeySequence &keys) const
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && !a->shortcut().isEmpty() && a->shortcut() == keys)
            return a;
    return nullptr;
}

// Filter order: a key release in the text field comes first, then menu shortcuts of the focused
// control, then Enter and search keys in the number field.
bool TFormUebungen::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // Typing in the text field clears the number prefix, so the two searches never combine.
    // Returning false lets the edit still handle the key.
    if (t == QEvent::KeyRelease && watched == EUebungsText) {
        EUebungsNr->clear();
        return false;
    }
    if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride)
        return VarnoFormular::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);

    // A shortcut acts through the popup menu of the focused control.
    if (QMenu *menu = MenueVon(watched)) {
        // The keypad flag is dropped so that Ins or Del on the numeric keypad match the menu keys,
        // e.g. keypad Ins becomes plain Ins.
        const QKeySequence keys(QKeyCombination(ke->modifiers() & ~Qt::KeypadModifier, Qt::Key(ke->key())));
        if (QAction *a = AktionFuer(menu, keys)) {
            // Accepting the override claims the key for this widget, so Qt delivers it as a
            // KeyPress instead of treating it as a window shortcut. The action fires on that
            // KeyPress.
            if (t == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            a->trigger();
            return true;
        }
    }

    // Enter in the number field inserts the selected catalogue row. The key is consumed even with
    // no selection, so it does not reach the dialog.
    if (watched == EUebungsNr && t == QEvent::KeyPress) {
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (AktuelleZeile(DBGridUebungNichtVorhanden) >= 0)
                KatalogUebungEinfuegen();
            return true;
        }
        const QString text = ke->text();
        // The filter runs before the edit inserts the character, so the prefix is the current text
        // plus this key. E.g. text "12" and key "3" search for "123". Only single ASCII letters
        // and digits count.
        if (text.size() == 1 && text.at(0).unicode() < 128 && text.at(0).isLetterOrNumber())
            NummernSuche(text);
    }
    return VarnoFormular::eventFilter(watched, event);
}

// --- activation ---

void TFormUebungen::FormActivate()
{
    // A read that fails is reported; what it should have given stays unknown
    // and nothing is written on a guess.
    const auto gelesen = [this](const DbFehler &f, const QString &was) {
        // Returns true when the read had no error. Otherwise it shows the message and returns
        // false, so the caller keeps its previous values.
        if (!f.vorhanden())
            return true;
        DatenbankFehler(was + QStringLiteral(" konnte NICHT gelesen werden!!!\n") + Uebungsliste::grund(f.sqlError()));
        return false;
    };
    // Cleared first, so a failed read leaves an empty language rather than the value of an earlier
    // activation.
    SpracheUebung.clear();
    if (const DbErgebnis<QString> r = Uebungsliste::Sprache(db()); gelesen(r.fehler(), QStringLiteral("Die Sprache der Übungen")))
        SpracheUebung = r.wert();
    // Validity date and discipline are taken only when the sheet was found. Otherwise the earlier
    // values stay and drive the catalogue and the period read below.
    if (const DbErgebnis<Uebungsliste::Bogen> r = Uebungsliste::Wertungsbogen(db(), Wertungsbogen);
        gelesen(r.fehler(), QStringLiteral("Der Wertungsbogen")) && r.wert().gefunden) {
        GueltigDatum = r.wert().jahr;
        m_disziId = r.wert().disziId;
    }
    {
        QString von, bis;
        // The period is looked up for the sheet's validity date. After a failed read the title
        // shows empty dates.
        if (const DbErgebnis<QPair<QString, QString>> r = Uebungsliste::Reglement(db(), GueltigDatum);
            gelesen(r.fehler(), QStringLiteral("Das Reglement"))) {
            von = r.wert().first;
            bis = r.wert().second;
        }
        // An open-ended period shows no end date.
        setWindowTitle(QStringLiteral("Übungen: Reglement von ") + von + QStringLiteral(" bis ")
                       + (bis == QLatin1String("31.12.2099") ? QString() : bis));
    }
    m_sprache = Uebungsliste::spracheIndex(SpracheUebung);
    // Sorted by number; the catalogue itself is read once, by SetzeSprache below.
    AktuelleSortierung = Uebungsliste::sortierSpalte(QStringLiteral("Nr"));
    Check = false;
    // The sheet list is read before SetzeSprache, which reads the catalogue and sets the columns
    // of both grids for the chosen language.
    OeffneVorhanden(); // also sums the points
    SetzeSprache(m_sprache);
    QString fehler;
    // A failed read leaves m_uebzahl at -1; KatalogUebungEinfuegen tries again before each insert.
    if (!LiesHoechstzahl(&fehler))
        DatenbankFehler(fehler);
    repaint();
}

// Reads the maximum exercise count and the discipline id handed to the rule check. On failure it
// writes the message to fehler, which must not be null, and returns false.
bool TFormUebungen::LiesHoechstzahl(QString *fehler)
{
    // Unknown until read: a failed read must not pass for "no exercise allowed".
    m_uebzahl = -1;
    m_pruefDiszi.clear();
    const DbErgebnis<Uebungsliste::Disziplin> r = Uebungsliste::Hoechstzahl(db(), m_disziId);
    if (!r) {
        *fehler = QStringLiteral("Die Höchstanzahl der Übungen konnte NICHT gelesen werden!!!\n")
                  + Uebungsliste::grund(r.fehler().sqlError());
        return false;
    }
    m_uebzahl = r.wert().uebzahl;
    // This id, not m_disziId, is what RegelPruefung passes to the check dialog as Diszi_Id.
    m_pruefDiszi = r.wert().disziId;
    return true;
}

// --- the catalogue ---

void TFormUebungen::ZeigeKatalog(const QString &sortierung, const QString &datum)
{
    // Reads the catalogue for language, sort, validity date, discipline and filter text. After a
    // failure the column setup and selection below still run on whatever the model holds.
    if (const DbFehler f = Uebungsliste::OeffneKatalog(IBQUebungNichtVorhanden, db(), m_sprache, sortierung, datum,
                                                       m_disziId, EUebungsText->text());
        f.vorhanden())
        DatenbankFehler(QStringLiteral("Der Übungskatalog konnte NICHT gelesen werden!!!\n")
                        + Uebungsliste::grund(f.sqlError()));
    AktuelleSortierung = Uebungsliste::sortierSpalte(sortierung);
    SpaltenSetzen();
    // The top row is selected so that Enter or Ins act on the first match of the new filter.
    WaehleZeile(DBGridUebungNichtVorhanden, 0);
}

void TFormUebungen::SetzeSprache(int index)
{
    // Indexes outside 0 to 5 are ignored; the language tables have six entries.
    if (index < 0 || index > 5)
        return;
    m_sprache = index;
    // The language is kept as its index digit, e.g. index 2 gives "2".
    SpracheUebung = QString::number(index);
    ZeigeKatalog(AktuelleSortierung, GueltigDatum); // sets the columns of both grids
}

void TFormUebungen::SpaltenSetzen()
{
    // Field name of the exercise text in the current language. Both grids show that field as their
    // text column.
    const QString text = Uebungsliste::textSpalte(m_sprache);
    // Only what differs is changed: a column sized to its content is measured
    // again on every change of a header (up to a thousand cells with text
    // layout each), and a list that is already set up needs none.
    auto setze = [](TScrollDBGrid *grid, VarnoListe *liste, const QList<QPair<QString, QString>> &spalten) {
        QHeaderView *h = grid->horizontalHeader();
        const int n = liste->record().count();
        QList<int> gezeigt;
        // Model columns to show, with duplicates dropped. Fields missing from the record, where
        // spalte returns a negative value, are skipped.
        for (const auto &s : spalten)
            if (const int c = liste->spalte(s.first); c >= 0 && !gezeigt.contains(c))
                gezeigt << c;
        for (int c = 0; c < n; ++c)
            if (!gezeigt.contains(c) && !grid->isColumnHidden(c))
                grid->setColumnHidden(c, true);
        // Each listed column is moved to the next visual position. In the sheet grid, REIHENFOLGE
        // ends at 0, NR at 1, the text at 2 and PUNKTE at 3.
        int visual = 0;
        for (const auto &s : spalten) {
            const int c = liste->spalte(s.first);
            if (c < 0)
                continue;
            if (grid->isColumnHidden(c))
                grid->setColumnHidden(c, false);
            if (liste->headerData(c, Qt::Horizontal, Qt::DisplayRole) != QVariant(s.second))
                liste->setHeaderData(c, Qt::Horizontal, s.second);
            if (h->visualIndex(c) != visual)
                h->moveSection(h->visualIndex(c), visual);
            ++visual;
        }
        // The text column takes the free width, the short columns their content's.
        for (int c = 0; c < n; ++c) {
            QHeaderView::ResizeMode modus = QHeaderView::Interactive;
            // A column headed "Text" stretches, other listed columns fit their content, and
            // unlisted (hidden) columns stay interactive.
            for (const auto &s : spalten)
                if (liste->spalte(s.first) == c)
                    modus = s.second == QLatin1String("Text") ? QHeaderView::Stretch : QHeaderView::ResizeToContents;
            if (h->sectionResizeMode(c) != modus)
                h->setSectionResizeMode(c, modus);
        }
    };
    // The catalogue shows number, text and points. The sheet adds its position column first, with
    // a blank header.
    setze(DBGridUebungNichtVorhanden, IBQUebungNichtVorhanden,
          {{QStringLiteral("NR"), QStringLiteral("Nr")}, {text, QStringLiteral("Text")}, {QStringLiteral("PUNKTE"), QStringLiteral("Pkte")}});
    setze(DBGridUebungVorhanden, IBQUebungVorhanden,
          {{QStringLiteral("REIHENFOLGE"), QStringLiteral(" ")},
           {QStringLiteral("NR"), QStringLiteral("Nr")},
           {text, QStringLiteral("Text")},
           {QStringLiteral("PUNKTE"), QStringLiteral("Pkte")}});
}

// Freezes content-sized columns and sets m_spaltenGehalten, so that setVisible restores them
// through SpaltenSetzen at the next show.
void TFormUebungen::SpaltenHalten()
{
    // A header measures its content columns again when it is hidden; the
    // widths shown stay, sized by hand until the dialog shows again.
    for (TScrollDBGrid *grid : {DBGridUebungNichtVorhanden, DBGridUebungVorhanden}) {
        QHeaderView *h = grid->horizontalHeader();
        for (int c = 0; c < h->count(); ++c)
            if (h->sectionResizeMode(c) == QHeaderView::ResizeToContents) {
                h->setSectionResizeMode(c, QHeaderView::Interactive);
                m_spaltenGehalten = true;
            }
    }
}

// Columns are frozen before the widget hides and restored after it shows again, each only once per
// change of visibility.
void TFormUebungen::setVisible(bool visible)
{
    if (!visible && isVisible())
        SpaltenHalten();
    VarnoFormular::setVisible(visible);
    if (visible && m_spaltenGehalten) {
        m_spaltenGehalten = false;
        SpaltenSetzen();
    }
}

// The same freeze applies when the dialog is destroyed while still shown.
TFormUebungen::~TFormUebungen()
{
    if (isVisible())
        SpaltenHalten();
}

// Scans the catalogue in its current sort order and selects the first row whose number starts with
// the prefix, case-sensitive. With no match the selection stays where it is.
void TFormUebungen::NummernSuche(const QString &taste)
{
    const QString prefix = EUebungsNr->text() + taste;
    const int c = IBQUebungNichtVorhanden->spalte(QStringLiteral("NR"));
    for (int r = 0; r < IBQUebungNichtVorhanden->rowCount(); ++r) {
        if (IBQUebungNichtVorhanden->record(r).value(c).toString().startsWith(prefix, Qt::CaseSensitive)) {
            WaehleZeile(DBGridUebungNichtVorhanden, r);
            return;
        }
    }
}

// --- the sheet's list ---

void TFormUebungen::OeffneVorhanden()
{
    // After a failed read the message is shown, and the total is still summed from whatever the
    // model holds.
    if (const DbFehler f = Uebungsliste::OeffneVorhanden(IBQUebungVorhanden, db(), Wertungsbogen); f.vorhanden())
        DatenbankFehler(QStringLiteral("Die Übungen des Wertungsbogens konnten NICHT gelesen werden!!!\n")
                        + Uebungsliste::grund(f.sqlError()));
    // The total shown is that of the list as read, also after another client's changes.
    Aufgestellt = 0;
    for (int r = 0; r < IBQUebungVorhanden->rowCount(); ++r) {
        const QString punkte = IBQUebungVorhanden->wert(r, QStringLiteral("PUNKTE")).toString();
        // Blank point fields are skipped; each other field is parsed by punkteWert and added by
        // punkteSumme.
        if (!punkte.trimmed().isEmpty())
            Aufgestellt = Uebungsliste::punkteSumme(Aufgestellt, Uebungsliste::punkteWert(punkte));
    }
    ZeigeAufgestellt();
    SpaltenSetzen();
    WaehleZeile(DBGridUebungVorhanden, 0);
}

// Returns -1 when there is no current index, or when its row lies beyond the model, e.g. after a
// fresh read shrank the list.
int TFormUebungen::AktuelleZeile(TScrollDBGrid *grid) const
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() && i.row() < grid->model()->rowCount() ? i.row() : -1;
}

// Out-of-range rows are ignored. The current cell goes into the column shown first, so it lies in
// a visible column rather than in a possibly hidden column 0.
void TFormUebungen::WaehleZeile(TScrollDBGrid *grid, int row)
{
    QAbstractItemModel *m = grid->model();
    if (row < 0 || row >= m->rowCount())
        return;
    int col = 0;
    const int first = grid->horizontalHeader()->logicalIndex(0);
    if (first >= 0)
        col = first;
    grid->setCurrentIndex(m->index(row, col));
    grid->selectRow(row);
}

// Selects the sheet row by its stored position value. When none has it and mitErsatz is set, the
// ersatz position is tried, e.g. position 5 missing and ersatz 4 selects the row at 4.
void TFormUebungen::WaehleVorhanden(int position, bool mitErsatz, int ersatz)
{
    int row = IBQUebungVorhanden->finde(QStringLiteral("REIHENFOLGE"), QString::number(position));
    if (row < 0 && mitErsatz)
        row = IBQUebungVorhanden->finde(QStringLiteral("REIHENFOLGE"), QString::number(ersatz));
    if (row >= 0)
        WaehleZeile(DBGridUebungVorhanden, row);
}

// REIHENFOLGE values in model row order. Uebungsliste::hoch and runter read these together with
// the current row index.
QList<int> TFormUebungen::Positionen() const
{
    QList<int> out;
    for (int r = 0; r < IBQUebungVorhanden->rowCount(); ++r)
        out << IBQUebungVorhanden->wert(r, QStringLiteral("REIHENFOLGE")).toInt();
    return out;
}

// The row's key as text. Callers use it to find the same row again after the list is read anew.
QString TFormUebungen::ZeilenId(int row) const
{
    return DbBind::keyText(IBQUebungVorhanden->wert(row, QStringLiteral("WEBO_UEBUNG_ID")));
}

void TFormUebungen::ZeigeAufgestellt() { EAufgestellt->setText(Uebungsliste::punkteText(Aufgestellt)); }

void TFormUebungen::DatenbankFehler(const QString &text)
{
    TFormFehler::Zeige(this, QStringLiteral("Datenbank-Meldung"), text);
}

// --- commands ---

void TFormUebungen::UebungHinzufuegenClick()
{
    // Without a selected catalogue row nothing happens.
    const int k = AktuelleZeile(DBGridUebungNichtVorhanden);
    if (k < 0)
        return;
    // The exercise id is kept because KatalogUebungEinfuegen moves the catalogue selection to row
    // 0. Afterwards the same exercise is selected again.
    const QString uebungId = DbBind::keyText(IBQUebungNichtVorhanden->wert(k, QStringLiteral("UEBUNG_ID")));
    KatalogUebungEinfuegen();
    const int zurueck = IBQUebungNichtVorhanden->finde(QStringLiteral("UEBUNG_ID"), uebungId);
    if (zurueck >= 0)
        WaehleZeile(DBGridUebungNichtVorhanden, zurueck);
}

void TFormUebungen::KatalogUebungEinfuegen()
{
    const int k = AktuelleZeile(DBGridUebungNichtVorhanden);
    if (k < 0)
        return;
    // The selected sheet row, if any, is passed by id as the reference row of the insert; with no
    // selection an empty id is passed.
    const int s = AktuelleZeile(DBGridUebungVorhanden);
    // Positions and the maximum come from the database with the sheet locked:
    // another client may have changed the list since it was shown.
    int neu = 0;
    QString fehler;
    // Retries the read of the maximum when an earlier one failed. A still unknown maximum stops
    // the insert with a message.
    if (m_uebzahl < 0 && !LiesHoechstzahl(&fehler)) {
        DatenbankFehler(fehler);
        return;
    }
    const Uebungsliste::Status st = Uebungsliste::einfuegen(
        db(), Wertungsbogen, DbBind::keyText(IBQUebungNichtVorhanden->wert(k, QStringLiteral("UEBUNG_ID"))),
        s >= 0 ? ZeilenId(s) : QString(), m_uebzahl, &neu, &fehler);
    // Full: the list is read again so that the rows shown match the stored ones.
    if (st == Uebungsliste::Status::Voll) {
        TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen-Meldung"),
                           QStringLiteral("Höchstanzahl der Übungen ist bereits erreicht!!!"));
        OeffneVorhanden();
        return;
    }
    if (!Ergebnis(st, fehler))
        return;
    // Any successful change marks the sheet for a rule check before OK stores it.
    Check = true;
    OeffneVorhanden();
    // einfuegen writes the new row's position into neu, which is used here to select it.
    WaehleVorhanden(neu);

    ZeigeAufgestellt();
    // Clears the number prefix so the next search starts fresh.
    EUebungsNr->clear();
    WaehleZeile(DBGridUebungNichtVorhanden, 0);
}

void TFormUebungen::WeboUebungLoeschen()
{
    // Deletes the selected sheet row with no question. Afterwards the position chosen by
    // loeschen's plan is selected, or its fallback position.
    const int s = AktuelleZeile(DBGridUebungVorhanden);
    if (s >= 0) {
        const QString id = ZeilenId(s);
        Uebungsliste::Plan plan;
        QString fehler;
        const Uebungsliste::Status st = Uebungsliste::loeschen(db(), Wertungsbogen, id, &plan, &fehler);
        if (!Ergebnis(st, fehler))
            return;
        OeffneVorhanden();
        WaehleVorhanden(plan.auswahl, plan.hatErsatz, plan.ersatzAuswahl);
    }
    ZeigeAufgestellt();
    EUebungsNr->clear();
    Check = true;
}

void TFormUebungen::UebungAendernClick()
{
    // Replaces the exercise of the selected sheet row with the selected catalogue exercise.
    // Nothing is changed unless both grids have a selection.
    const int s = AktuelleZeile(DBGridUebungVorhanden);
    const int k = AktuelleZeile(DBGridUebungNichtVorhanden);
    if (s >= 0 && k >= 0) {
        // The position is kept because the list is read anew. The row at that position is selected
        // afterwards.
        const int position = IBQUebungVorhanden->wert(s, QStringLiteral("REIHENFOLGE")).toInt();
        const QString id = ZeilenId(s);
        const QString uebungId = DbBind::keyText(IBQUebungNichtVorhanden->wert(k, QStringLiteral("UEBUNG_ID")));
        QString fehler;
        // With the sheet locked, as every change of its list.
        const Uebungsliste::Status st = Uebungsliste::aendern(db(), Wertungsbogen, id, uebungId, &fehler);
        if (!Ergebnis(st, fehler))
            return;
        OeffneVorhanden();
        WaehleVorhanden(position);
    }
    Check = true;
    EUebungsNr->clear();
}

void TFormUebungen::Verschieben(const Uebungsliste::Plan &plan)
{
    // A plan that is not to be carried out, e.g. moving the first row up, does nothing.
    if (!plan.ausfuehren)
        return;
    // The move is planned again on the rows as stored now.
    const int s = AktuelleZeile(DBGridUebungVorhanden);
    const QString id = s >= 0 ? ZeilenId(s) : QString();
    // The direction comes from the plan: a target position below the current row's position means
    // up. E.g. the row at 3 with auswahl 2 gives hoch.
    const bool hoch = plan.auswahl < IBQUebungVorhanden->wert(s, QStringLiteral("REIHENFOLGE")).toInt();
    Uebungsliste::Plan jetzt;
    QString fehler;
    const Uebungsliste::Status st = Uebungsliste::verschieben(db(), Wertungsbogen, id, hoch, &jetzt, &fehler);
    if (!Ergebnis(st, fehler))
        return;
    OeffneVorhanden();
    // When the stored rows no longer allow the move, the same row stays selected, found by its id.
    if (jetzt.ausfuehren) {
        WaehleVorhanden(jetzt.auswahl);
        Check = true;
    } else {
        const int row = IBQUebungVorhanden->finde(QStringLiteral("WEBO_UEBUNG_ID"), id);
        if (row >= 0)
            WaehleZeile(DBGridUebungVorhanden, row);
    }
}

void TFormUebungen::SBHochClick()
{
    Verschieben(Uebungsliste::hoch(Positionen(), AktuelleZeile(DBGridUebungVorhanden)));
}

void TFormUebungen::SBRunterClick()
{
    Verschieben(Uebungsliste::runter(Positionen(), AktuelleZeile(DBGridUebungVorhanden)));
}

void TFormUebungen::ReihenfolgeNeuSetzenClick()
{
    // Renumbering changes positions, so the selection is restored by the row's id instead.
    const int s = AktuelleZeile(DBGridUebungVorhanden);
    const QString gemerkt = s >= 0 ? ZeilenId(s) : QString();
    QString fehler;
    const Uebungsliste::Status st = Uebungsliste::nummerieren(db(), Wertungsbogen, &fehler);
    if (!Ergebnis(st, fehler))
        return;
    OeffneVorhanden();
    const int row = IBQUebungVorhanden->finde(QStringLiteral("WEBO_UEBUNG_ID"), gemerkt);
    if (row >= 0)
        WaehleZeile(DBGridUebungVorhanden, row);
}

void TFormUebungen::WertungsbogenLoeschenClick()
{
    // Nothing is deleted unless the user confirms.
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Alle Übungen Löschen"),
                                   QStringLiteral("Wollen Sie wirklich alle Übungen löschen?")))
        return;
    QString fehler;
    const Uebungsliste::Status st = Uebungsliste::alleLoeschen(db(), Wertungsbogen, &fehler);
    if (!Ergebnis(st, fehler))
        return;
    OeffneVorhanden();
    // After all rows are deleted the total is zeroed, and Check is cleared so that OK stores
    // without a rule check.
    Aufgestellt = 0;
    ZeigeAufgestellt();
    Check = false;
}

bool TFormUebungen::RegelPruefung()
{
    // The check dialog is filled from this dialog's state. ShowModal runs the checks before it
    // opens.
    TFormUeberpruefen pruefung(this);
    pruefung.ZahlSportler = AnzahlSportler;
    pruefung.Wertungsbogen_Id = Wertungsbogen;
    pruefung.JahrWebo = GueltigDatum;
    // The validity date is split into year, month and day; each is 0 when GueltigDatum does not
    // parse.
    const QDate d = DbBind::parseDate(GueltigDatum);
    pruefung.JahrPC = d.isValid() ? quint16(d.year()) : 0;
    pruefung.MonatPC = d.isValid() ? quint16(d.month()) : 0;
    pruefung.TagPC = d.isValid() ? quint16(d.day()) : 0;
    pruefung.Diszi_Id = m_pruefDiszi;
    pruefung.ShowModal();
    if (pruefung.WeboOK)
        return true;
    // Check stays set so that OK checks again. The row whose id the check reported is selected;
    // when no row has that id, the selection stays.
    Check = true;
    const int row = IBQUebungVorhanden->finde(QStringLiteral("WEBO_UEBUNG_ID"), pruefung.UebungFalsch);
    if (row >= 0)
        WaehleZeile(DBGridUebungVorhanden, row);
    return false;
}

void TFormUebungen::PMUeberpruefenClick()
{
    // A passed check clears Check, so OK then stores without checking again.
    if (RegelPruefung())
        Check = false;
}

bool TFormUebungen::SpeichereAufgestellt(bool mitPruefsumme)
{
    // The total and the check sum are those of the rows as stored, not of this
    // dialog's memory: another client may have added or removed exercises.
    QString fehler;
    // mitPruefsumme is the caller's Check flag. Only a database failure keeps the dialog open.
    const Uebungsliste::Status st = Uebungsliste::aufgestelltSpeichern(db(), Wertungsbogen, mitPruefsumme, &fehler);
    if (st == Uebungsliste::Status::Fehler) {
        DatenbankFehler(QStringLiteral("Die aufgestellte Punktzahl wurde NICHT gespeichert!!!\n") + fehler);
        return false;
    }
    // A sheet gone meanwhile is reported and the list reloaded, yet true is returned so that OK
    // can still close.
    if (st == Uebungsliste::Status::Fehlt)
        Ergebnis(st, fehler); // nothing left to store: the dialog may close
    return true;
}

// Fehlt shows a red notice and Fehler shows the database text; both reload the list and return
// false. Any other status counts as success.
bool TFormUebungen::Ergebnis(Uebungsliste::Status st, const QString &fehler)
{
    if (st == Uebungsliste::Status::Fehlt) {
        TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen-Meldung"),
                           QStringLiteral("Der Wertungsbogen oder die Übung wurde inzwischen von einem anderen "
                                          "Benutzer gelöscht. Die Übungen werden neu geladen."),
                           QColor(Qt::red));
        OeffneVorhanden();
        return false;
    }
    if (st == Uebungsliste::Status::Fehler) {
        DatenbankFehler(QStringLiteral("Die Änderung der Übungen wurde NICHT gespeichert!!!\n") + fehler);
        OeffneVorhanden();
        return false;
    }
    return true;
}

void TFormUebungen::BitBtnOKClick()
{
    // Check decides both whether the rules run here and whether the check sum is stored with the
    // total.
    if (Check && !RegelPruefung())
        return; // stays open with the faulty exercise selected
    // A failed write was reported; the dialog stays open so nothing is lost unseen.
    if (!SpeichereAufgestellt(Check))
        return;
    done(mrOk);
}
