/*
 * One starter's score sheet is inserted, changed or copied here; the string Speichern ("Einfügen",
 * "Ändern", "Kopieren") chooses the mode and Webo holds the sheet's key. The picture's bytes are
 * kept in BildDaten and the music in the scratch file from Musikdatei. FormActivate opens the
 * discipline, gender and music-start lists, loads the sheet with LadeStarter and, in change mode,
 * keeps a snapshot of the controls in m_geladen. OK first handles exercises from other rule
 * periods and then calls Einfuegen, Aendern or Kopieren. Aendern writes only the columns whose
 * comparable form differs from m_geladen, with m_gespeichert as the values the table is expected
 * to hold. A save whose outcome is unknown is recorded in m_ungewiss and resolved by
 * UngewissKlaeren.
 */
#include "vnweboeinfueg.h"

#include "bogendaten.h"
#include "disziplindaten.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnloeschabfrage.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/radiogroup.h"
#include "platform/medienbackend.h"
#include "platform/seams.h"
#include "vnueberleiten.h"
#include "vnueberpruefen.h"
#include "platform/limitedit.h"
#include "platform/dateiwahl.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include "platform/wholefile.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlError>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// setLimit sets the column's length for the field; BitBtnOKClick asks LimitEdit::ersteZuLange for
// a field over its limit before saving.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new LimitEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLimit(maxLength);
    return e;
}

// A tooltip is set only when a hint is given.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// The items side by side, each named after the group and its index.
TRadioGroup *radioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items)
{
    auto *box = new TRadioGroup(caption, items, int(items.size()), parent);
    box->setObjectName(QString::fromLatin1(name));
    // The buttons are named after the group plus their index, for example RGAnmeldung0 and
    // RGAnmeldung1.
    for (int i = 0; i < box->count(); ++i)
        box->button(i)->setObjectName(QString::fromLatin1(name) + QString::number(i));
    return box;
}

QVariant text(const QLineEdit *e) { return e->text(); }

// A count that could not be read counts as none, as a refused read finds nothing.
int zahl(const DbErgebnis<int> &r) { return r ? r.wert() : 0; }
// A refused query counts as false. NameVorhanden therefore reports a name as free when the lookup
// fails.
bool ja(const DbErgebnis<bool> &r) { return r && r.wert(); }

// A NULL of string type, used wherever a column must be written as NULL rather than as an empty
// text.
QVariant keinText() { return DbBind::nullOf(QMetaType::QString); }
}

TFormWeboEinfueg::TFormWeboEinfueg(QWidget *owner)
    : VarnoFormular(owner)
    , IBQDisziplin(new VarnoListe(this))
    , IBQGeschlecht(new VarnoListe(this))
    , IBQMusikStart(new VarnoListe(this))
    , m_uebungVorhanden(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormWeboEinfueg"));
    auto *grid = new QGridLayout;
    int row = 0;
    // Label in column 0 and widget in column 1 on the current row, then the row counter moves on.
    // The buddy lets the label's mnemonic move the focus to the widget.
    auto addRow = [&](const QString &caption, QWidget *w, const char *labelName = nullptr) {
        auto *l = new QLabel(caption, this);
        if (labelName)
            l->setObjectName(QString::fromLatin1(labelName));
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
        return l;
    };

    EWeboAlt = edit(this, "EWeboAlt", 30);
    // The old name is shown for reference only: read-only, never focused, and on a grey
    // background.
    EWeboAlt->setReadOnly(true);
    EWeboAlt->setFocusPolicy(Qt::NoFocus);
    EWeboAlt->setStyleSheet(QStringLiteral("background: #d4d4d4"));
    LWeboAlt = addRow(QStringLiteral("Name des alten Starters:"), EWeboAlt, "LWeboAlt");
    EWeboName = edit(this, "EWeboName", 30);
    LWeboName = addRow(QStringLiteral("Name des neuen Starters:"), EWeboName, "LWeboName");
    DTPJahr = new QDateEdit(this);
    DTPJahr->setObjectName(QStringLiteral("DTPJahr"));
    DTPJahr->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPJahr->setCalendarPopup(true);
    addRow(QStringLiteral("Jahr:"), DTPJahr);
    EMeldename = edit(this, "EMeldename", 30);
    addRow(QStringLiteral("Meldename:"), EMeldename);
    DBLookupComboBoxDiszi = new LookupCombo(this);
    DBLookupComboBoxDiszi->setObjectName(QStringLiteral("DBLookupComboBoxDiszi"));
    addRow(QStringLiteral("Disziplin:"), DBLookupComboBoxDiszi);
    DBLookupComboBoxGeschlecht = new LookupCombo(this);
    DBLookupComboBoxGeschlecht->setObjectName(QStringLiteral("DBLookupComboBoxGeschlecht"));
    // Gender and music start can be cleared to no choice; the discipline box cannot.
    DBLookupComboBoxGeschlecht->setClearable(true);
    addRow(QStringLiteral("Geschlecht:"), DBLookupComboBoxGeschlecht);
    EBestl = edit(this, "EBestl", 6);
    addRow(QStringLiteral("Bestl.:"), EBestl);
    EDatum = edit(this, "EDatum", 10);
    addRow(QStringLiteral("Datum:"), EDatum);
    EOrt = edit(this, "EOrt", 30);
    addRow(QStringLiteral("Ort:"), EOrt);
    EMannschaft = edit(this, "EMannschaft", 30);
    addRow(QStringLiteral("Mannschaft:"), EMannschaft);
    // The title holds the full path of the music file: the column's width.
    EMusiktitel = edit(this, "EMusiktitel", 1000);
    addRow(QStringLiteral("Musik:"), EMusiktitel);
    DBLookupComboBoxMusikzeichen = new LookupCombo(this);
    DBLookupComboBoxMusikzeichen->setObjectName(QStringLiteral("DBLookupComboBoxMusikzeichen"));
    DBLookupComboBoxMusikzeichen->setClearable(true);
    addRow(QStringLiteral("Musikstart:"), DBLookupComboBoxMusikzeichen);
    ESportgemeinschaft = edit(this, "ESportgemeinschaft", 60);
    addRow(QStringLiteral("Team:"), ESportgemeinschaft);
    EMail = edit(this, "EMail", 200);
    EMail->setToolTip(QStringLiteral("mail-Adresse für Wertungsbericht"));
    addRow(QStringLiteral("EMail für Starter:"), EMail);
    EBezirk = edit(this, "EBezirk", 60);
    addRow(QStringLiteral("Bezirk:"), EBezirk);
    EVereinSportgemeinschaft = edit(this, "EVereinSportgemeinschaft", 40);
    addRow(QStringLiteral("Verein der Startgemeinschaft:"), EVereinSportgemeinschaft);
    RGSportgemeinschaft = radioGroup(this, "RGSportgemeinschaft", QStringLiteral("Startgemeinschaft"),
                                     {QStringLiteral("Ja"), QStringLiteral("Nein")});
    RGAnmeldung = radioGroup(this, "RGAnmeldung", QStringLiteral("Team-Meldung"),
                             {QStringLiteral("Anmeldung"), QStringLiteral("Abmeldung")});
    grid->addWidget(RGSportgemeinschaft, row, 0, 1, 2);
    ++row;
    grid->addWidget(RGAnmeldung, row, 0, 1, 2);
    ++row;
    CBWeboAktiv = new QCheckBox(QStringLiteral("aktuell"), this);
    CBWeboAktiv->setObjectName(QStringLiteral("CBWeboAktiv"));
    grid->addWidget(CBWeboAktiv, row, 1);
    ++row;
    // The fields show their longest values (names of 30, disciplines of some 40 characters).
    grid->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    for (LookupCombo *c : {DBLookupComboBoxDiszi, DBLookupComboBoxGeschlecht, DBLookupComboBoxMusikzeichen})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // Picture and music.
    auto *media = new QVBoxLayout;
    media->addWidget(new QLabel(QStringLiteral("Bild:"), this));
    Bild = new QLabel(this);
    Bild->setObjectName(QStringLiteral("Bild"));
    // The picture is stretched to a fixed 160 by 200 box whatever its own size.
    Bild->setFixedSize(160, 200);
    Bild->setScaledContents(true);
    // Hidden until ZeigeBild accepts some bytes.
    Bild->setVisible(false);
    media->addWidget(Bild);
    SBBildEinfuegen = button(this, "SBBildEinfuegen", QStringLiteral("Bild Einfügen"), QStringLiteral("Bild Einfügen"));
    SBBildLoeschen = button(this, "SBBildLoeschen", QStringLiteral("Bild Löschen"), QStringLiteral("Bild Löschen"));
    SpeedButtonExport = button(this, "SpeedButtonExport", QStringLiteral("Bild Exportieren"), QStringLiteral("Bild Exportieren"));
    SBMusik = button(this, "SBMusik", QStringLiteral("Musik Abspielen"), QStringLiteral("Musik Abspielen"));
    SBMusikEinfuegen = button(this, "SBMusikEinfuegen", QStringLiteral("Musik Einfügen"), QStringLiteral("Musik Einfügen"));
    SBMusikLoeschen = button(this, "SBMusikLoeschen", QStringLiteral("Musik Löschen"), QStringLiteral("Musik Löschen"));
    for (QPushButton *b : {SBBildEinfuegen, SBBildLoeschen, SpeedButtonExport, SBMusik, SBMusikEinfuegen, SBMusikLoeschen}) {
        // Not auto-default, so a focused media button does not take Enter away from OK.
        b->setAutoDefault(false);
        media->addWidget(b);
    }
    media->addStretch();

    QHBoxLayout *buttons = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("&OK"), FormTeile::Anordnung::Rechts);

    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(media);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormWeboEinfueg::BitBtnOKClick);
    connect(SBBildEinfuegen, &QPushButton::clicked, this, &TFormWeboEinfueg::SBBildEinfuegenClick);
    connect(SBBildLoeschen, &QPushButton::clicked, this, &TFormWeboEinfueg::SBBildLoeschenClick);
    connect(SpeedButtonExport, &QPushButton::clicked, this, &TFormWeboEinfueg::SpeedButtonExportClick);
    connect(SBMusik, &QPushButton::clicked, this, &TFormWeboEinfueg::SBMusikClick);
    connect(SBMusikEinfuegen, &QPushButton::clicked, this, &TFormWeboEinfueg::SBMusikEinfuegenClick);
    connect(SBMusikLoeschen, &QPushButton::clicked, this, &TFormWeboEinfueg::SBMusikLoeschenClick);

    // While a list is dropped down, Enter and Escape belong to the list.
    for (LookupCombo *c : {DBLookupComboBoxDiszi, DBLookupComboBoxGeschlecht, DBLookupComboBoxMusikzeichen}) {
        connect(c, &LookupCombo::dropDown, this, [this] { BitBtnOK->setDefault(false); });
        connect(c, &LookupCombo::closeUp, this, [this] { BitBtnOK->setDefault(true); });
    }
    // Closing the discipline list counts as a choice even when the same row is kept. SetzeSchalter
    // then enables or clears the team field according to that discipline.
    connect(DBLookupComboBoxDiszi, &LookupCombo::closeUp, this, [this] {
        GeaendertDisziplin = true;
        SetzeSchalter();
    });
    // Gender and music start only record that the user touched them. Einfuegen needs the gender
    // flag, and the music flag decides whether a new sheet gets the music start at all.
    connect(DBLookupComboBoxGeschlecht, &LookupCombo::closeUp, this, [this] { GeaendertGeschlecht = true; });
    connect(DBLookupComboBoxMusikzeichen, &LookupCombo::closeUp, this, [this] { GeaendertMusik = true; });
    // A choice by arrow keys or the mouse wheel on the closed box counts the same.
    connect(DBLookupComboBoxDiszi, &QComboBox::activated, this, [this] {
        GeaendertDisziplin = true;
        SetzeSchalter();
    });
    connect(DBLookupComboBoxGeschlecht, &QComboBox::activated, this, [this] { GeaendertGeschlecht = true; });
    connect(DBLookupComboBoxMusikzeichen, &QComboBox::activated, this, [this] { GeaendertMusik = true; });

    // Creation.
    DTPJahr->setDate(QDate(Seams::get().now().date().year(), 1, 1));
    // Both name rows stay hidden until FormActivate knows the mode and labels them.
    LWeboAlt->setVisible(false);
    EWeboAlt->setVisible(false);
    LWeboName->setVisible(false);
    EWeboName->setVisible(false);
    // A new sheet starts with Startgemeinschaft "Nein" (index 1) and Team-Meldung "Anmeldung"
    // (index 0).
    SetzeSportgemeinschaft(1);
    SetzeAnmeldung(0);
}

TFormWeboEinfueg::~TFormWeboEinfueg()
{
    // Stops playback when the dialog goes; the player and its output are children of the dialog.
    if (m_player)
        m_player->stop();
}

// Every dialog uses this same path in g_Ordner. Music exists for the dialog exactly when this file
// exists.
QString TFormWeboEinfueg::Musikdatei() { return g_Ordner + QStringLiteral("varno.wav"); }

int TFormWeboEinfueg::Sportgemeinschaft() const { return RGSportgemeinschaft->itemIndex(); }
void TFormWeboEinfueg::SetzeSportgemeinschaft(int index) { RGSportgemeinschaft->setItemIndex(index); }
int TFormWeboEinfueg::Anmeldung() const { return RGAnmeldung->itemIndex(); }
void TFormWeboEinfueg::SetzeAnmeldung(int index) { RGAnmeldung->setItemIndex(index); }

void TFormWeboEinfueg::Meldung(const QString &caption, const QString &text, bool red)
{
    TFormFehler::Zeige(this, caption, text, red ? QColor(Qt::red) : QColor(Qt::black));
}

void TFormWeboEinfueg::FormActivate()
{
    // Any scratch file left from an earlier dialog is removed, so music shows only when
    // LadeStarter or the user puts some there.
    QFile::remove(Musikdatei());
    // In a copy both names are shown: the old one for reference and the new one to edit.
    const bool kopie = Speichern == QLatin1String("Kopieren");
    if (kopie) {
        LWeboAlt->setVisible(true);
        EWeboAlt->setVisible(true);
        LWeboName->setText(QStringLiteral("Name des neuen Starters"));
    } else {
        LWeboName->setText(QStringLiteral("Name des Starters"));
    }
    LWeboName->setVisible(true);
    EWeboName->setVisible(true);

    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    Bogendaten::OeffneDisziplinen(IBQDisziplin, db);
    Disziplindaten::OeffneGeschlechter(IBQGeschlecht, db);
    Bogendaten::OeffneMusikstart(IBQMusikStart, db);
    DBLookupComboBoxDiszi->setLookup(IBQDisziplin, IBQDisziplin->spalte(QStringLiteral("DISZI_ID")),
                                     IBQDisziplin->spalte(QStringLiteral("TEXT")));
    DBLookupComboBoxGeschlecht->setLookup(IBQGeschlecht, IBQGeschlecht->spalte(QStringLiteral("GESCHLECHT_ID")),
                                          IBQGeschlecht->spalte(QStringLiteral("AUSPRAEGUNG")));
    DBLookupComboBoxMusikzeichen->setLookup(IBQMusikStart, IBQMusikStart->spalte(QStringLiteral("MUSIKZEICHEN_ID")),
                                            IBQMusikStart->spalte(QStringLiteral("MUSIKSTART")));
    // Nothing chosen in the discipline box.
    DBLookupComboBoxDiszi->setKeyValue(QStringLiteral("-1"));

    // Runs after the lists are bound, so the stored keys can be set in the combos.
    LadeStarter();
    // The sheet's exercises; a copy takes their ids and order from here.
    Bogendaten::OeffneUebungen(m_uebungVorhanden, db, Webo);
    // The year as loaded. Ueberleiten passes it as the old date of the transfer.
    m_jahralt = DTPJahr->date();
    SetzeSchalter();
    // The snapshot Aendern compares against, taken only in change mode and only after all controls
    // are filled.
    if (Speichern == QStringLiteral("Ändern"))
        m_geladen = Werte();
    EWeboName->setFocus();
}

namespace {
// Columns a change writes, in the order of the statement.
const char *const kSpalten[] = {"WEBONAME", "AKTUELL", "JAHR", "MELDENAME", "DISZI_ID", "BESTL", "DATUM", "ORT",
                                "GESCHLECHT", "MANNSCHAFT", "MUSIKTITEL", "MUSIKZEICHEN_ID", "SPORTGEMEINSCHAFT",
                                "VEREINSPORTGEMEINSCHAFT", "EMAIL", "ISTSPORTGEMEINSCHAFT", "ANMELDUNG", "BEZIRK"};

// JAHR and DATUM are turned into dates before they are compared.
bool istDatum(const QString &c) { return c == QLatin1String("JAHR") || c == QLatin1String("DATUM"); }
// The three columns whose values come from a combo's key.
bool istSchluessel(const QString &c)
{
    return c == QLatin1String("DISZI_ID") || c == QLatin1String("GESCHLECHT") || c == QLatin1String("MUSIKZEICHEN_ID");
}

// Comparable form of a parameter value.
QString kanon(const QVariant &v)
{
    // NULL gets its own marker, so that a NULL never compares equal to an empty text.
    if (v.isNull())
        return QStringLiteral("\x01null");
    // Dates compare as ISO text, independent of how they were entered or displayed.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}
}

// The values a change would write, keyed by column name. They are compared through kanon with
// m_geladen and with the snapshot kept in m_ungewiss.
QHash<QString, QVariant> TFormWeboEinfueg::Werte() const
{
    QHash<QString, QVariant> w;
    w.insert(QStringLiteral("WEBONAME"), EWeboName->text());
    w.insert(QStringLiteral("AKTUELL"), CBWeboAktiv->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    w.insert(QStringLiteral("JAHR"), DbBind::date(DTPJahr->date()));
    w.insert(QStringLiteral("MELDENAME"), text(EMeldename));
    w.insert(QStringLiteral("DISZI_ID"), DbBind::key(DBLookupComboBoxDiszi->keyValue()));
    w.insert(QStringLiteral("BESTL"), text(EBestl));
    w.insert(QStringLiteral("DATUM"), DbBind::date(EDatum->text()));
    w.insert(QStringLiteral("ORT"), text(EOrt));
    w.insert(QStringLiteral("GESCHLECHT"), DbBind::key(DBLookupComboBoxGeschlecht->keyValue()));
    w.insert(QStringLiteral("MANNSCHAFT"), text(EMannschaft));
    w.insert(QStringLiteral("MUSIKTITEL"), text(EMusiktitel));
    w.insert(QStringLiteral("MUSIKZEICHEN_ID"), DbBind::key(DBLookupComboBoxMusikzeichen->keyValue()));
    w.insert(QStringLiteral("SPORTGEMEINSCHAFT"), text(ESportgemeinschaft));
    w.insert(QStringLiteral("VEREINSPORTGEMEINSCHAFT"), text(EVereinSportgemeinschaft));
    w.insert(QStringLiteral("EMAIL"), text(EMail));
    // Index 0 of the radio group ("Ja") is stored as "ja"; anything else as "nein".
    w.insert(QStringLiteral("ISTSPORTGEMEINSCHAFT"), Sportgemeinschaft() == 0 ? QStringLiteral("ja") : QStringLiteral("nein"));
    // Only index 1 is stored as "Abmeldung"; anything else counts as "Anmeldung".
    w.insert(QStringLiteral("ANMELDUNG"), Anmeldung() == 1 ? QStringLiteral("Abmeldung") : QStringLiteral("Anmeldung"));
    w.insert(QStringLiteral("BEZIRK"), text(EBezirk));
    return w;
}

// Reads the one sheet by its key, with picture and music, into the controls.
void TFormWeboEinfueg::LadeStarter()
{
    const bool kopie = Speichern == QLatin1String("Kopieren");
    // Without a key nothing is queried, and the empty result leaves found false.
    const DbErgebnis<DbZeilen> q = Webo.isEmpty() ? DbErgebnis<DbZeilen>(DbZeilen()) : Bogendaten::Bogen(DMVarnoIB->IBDBVarno(), Webo);
    const bool found = q && !q.wert().isEmpty();
    // Cleared first, so that a failed or skipped load leaves no expected values from an earlier
    // row.
    m_gespeichert.clear();
    // In insert mode, or when the row is not found, nothing is loaded and the controls keep what
    // they show.
    if (found && (Speichern == QStringLiteral("Ändern") || kopie)) {
        // Satz reads every column from row 0 of the result.
        struct Satz
        {
            const DbZeilen &z;
            QVariant value(const QString &c) const { return z.wert(0, c); }
        } const r{q.wert()};
        auto s = [&r](const char *c) { return r.value(QString::fromLatin1(c)).toString(); };
        // Both fields get the stored name, so a copy keeps the old name until the user renames it,
        // and Einfuegen refuses it unchanged.
        EWeboAlt->setText(s("WEBONAME"));
        EWeboName->setText(s("WEBONAME"));
        // A copy is always marked current; a change keeps the stored flag, where only "1" counts
        // as set.
        CBWeboAktiv->setChecked(kopie || s("AKTUELL") == QLatin1String("1"));
        // The year goes through its text form. An unreadable value leaves DTPJahr unchanged.
        const QDate jahr = DbBind::parseDate(DbBind::dateText(r.value(QStringLiteral("JAHR"))));
        if (jahr.isValid())
            DTPJahr->setDate(jahr);
        EMeldename->setText(s("MELDENAME"));
        // A key that is NULL or has no row in its list shows an empty box.
        auto position = [](LookupCombo *c, VarnoListe *, const QString &key) { c->setKeyValue(key); };
        position(DBLookupComboBoxDiszi, IBQDisziplin, s("DISZI_ID"));
        // The discipline's UEBZIFFER as loaded; Aendern compares it with that of the new
        // discipline to see whether the exercises must go.
        if (!kopie)
            m_uebzifferAlt = IBQDisziplin->wert(DBLookupComboBoxDiszi->row(), QStringLiteral("UEBZIFFER")).toInt();
        EDatum->setText(DbBind::dateText(r.value(QStringLiteral("DATUM"))));
        EBestl->setText(s("BESTL"));
        EOrt->setText(s("ORT"));
        position(DBLookupComboBoxGeschlecht, IBQGeschlecht, s("GESCHLECHT"));
        EMannschaft->setText(s("MANNSCHAFT"));
        EMusiktitel->setText(s("MUSIKTITEL"));
        position(DBLookupComboBoxMusikzeichen, IBQMusikStart, s("MUSIKZEICHEN_ID"));
        ESportgemeinschaft->setText(s("SPORTGEMEINSCHAFT"));
        EMail->setText(s("EMAIL"));
        EVereinSportgemeinschaft->setText(s("VEREINSPORTGEMEINSCHAFT"));
        // A copy does not take the district, the Startgemeinschaft or the Anmeldung; Einfuegen
        // writes NULL for these on a copy anyway.
        if (!kopie) {
            EBezirk->setText(s("BEZIRK"));
            // Compared in upper case, so "ja", "Ja" and "JA" all select index 0.
            SetzeSportgemeinschaft(s("ISTSPORTGEMEINSCHAFT").toUpper() == QLatin1String("JA") ? 0 : 1);
            SetzeAnmeldung(s("ANMELDUNG") == QLatin1String("Abmeldung") ? 1 : 0);
        }
        // The picture goes into BildDaten and the music into the scratch file.
        LadeBildUndMusik(r.value(QStringLiteral("BILD")), r.value(QStringLiteral("MUSIK")));
        // Kept in the same form as Werte, so each column can be sent as the value expected in the
        // table.
        m_gespeichert = GespeicherteWerte(q.wert());
    }
}

// Row 0 is turned into the form Werte uses: dates through their text, keys through their key text,
// and everything else as a string or a typed NULL.
QHash<QString, QVariant> TFormWeboEinfueg::GespeicherteWerte(const DbZeilen &zeilen)
{
    QHash<QString, QVariant> w;
    for (const char *spalte : kSpalten) {
        const QString c = QString::fromLatin1(spalte);
        const QVariant v = zeilen.wert(0, c);
        if (istDatum(c))
            w.insert(c, DbBind::date(DbBind::dateText(v)));
        else if (istSchluessel(c))
            w.insert(c, DbBind::key(DbBind::keyText(v)));
        else
            w.insert(c, v.isNull() ? keinText() : QVariant(v.toString()));
    }
    return w;
}

// A fingerprint of the media: the picture's bytes, and whether the music file exists with its size
// and modification time. UngewissKlaeren compares two fingerprints to see whether the media
// changed since a save.
TFormWeboEinfueg::MedienStand TFormWeboEinfueg::MedienJetzt() const
{
    MedienStand m;
    m.bild = BildDaten;
    const QFileInfo musik(Musikdatei());
    m.musik = musik.exists();
    if (m.musik) {
        m.groesse = musik.size();
        m.zeit = musik.lastModified();
    }
    return m;
}

void TFormWeboEinfueg::SetzeSchalter()
{
    // Picture and music can each be inserted only while absent, and deleted or played only while
    // present.
    const bool bild = !BildDaten.isEmpty();
    SBBildEinfuegen->setEnabled(!bild);
    SBBildLoeschen->setEnabled(bild);
    const bool musik = QFile::exists(Musikdatei());
    SBMusik->setEnabled(musik);
    SBMusikLoeschen->setEnabled(musik);
    SBMusikEinfuegen->setEnabled(!musik);
    // The team field is only for disciplines with more than one athlete. With SPORTLERZAHL 1, or
    // with no discipline chosen, it is cleared and disabled, so the sheet is saved with an empty
    // team.
    const int row = DBLookupComboBoxDiszi->row();
    if (row >= 0 && IBQDisziplin->wert(row, QStringLiteral("SPORTLERZAHL")).toInt() > 1) {
        ESportgemeinschaft->setEnabled(true);
    } else {
        ESportgemeinschaft->clear();
        ESportgemeinschaft->setEnabled(false);
    }
}

// An empty or blank entry is valid and is cleared. Otherwise the value must parse and lie between
// 0 and 500 inclusive; "501" is refused, while "12" is accepted and rewritten in formatPoints'
// form.
bool TFormWeboEinfueg::PruefeBestleistung()
{
    const QString t = EBestl->text().trimmed();
    if (t.isEmpty()) {
        EBestl->clear();
        return true;
    }
    double v = 0;
    if (!DbBind::parsePoints(t, &v) || v > 500 || v < 0)
        return false;
    EBestl->setText(DbBind::formatPoints(v));
    return true;
}

bool TFormWeboEinfueg::DatumOK()
{
    // An empty date is allowed; a non-empty one must parse.
    if (!EDatum->text().isEmpty() && !DbBind::parseDate(EDatum->text()).isValid()) {
        Meldung(QStringLiteral("Bestleistung - Meldung"), QStringLiteral("Datum ist NICHT korrekt!!!"), true);
        EDatum->setFocus();
        return false;
    }
    return true;
}

bool TFormWeboEinfueg::NameVorhanden(const QString &name)
{
    // A refused query counts the name as free.
    return ja(Bogendaten::NameVorhanden(DMVarnoIB->IBDBVarno(), name));
}

void TFormWeboEinfueg::BitBtnOKClick()
{
    // A stored text longer than its field is kept as it is, unless the user edited it.
    if (LimitEdit *e = LimitEdit::ersteZuLange(this)) {
        Meldung(QStringLiteral("Starter - Meldung"), e->meldung(), true);
        e->setFocus();
        return;
    }
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    const QDate jahr = DTPJahr->date();
    const bool kopie = Speichern == QLatin1String("Kopieren");

    // Exercises of a newer rule period than the year date.
    if (ja(Bogendaten::UebungenNeuer(db, Webo, jahr))) {
        Meldung(QStringLiteral("Übungen - Meldung"), QStringLiteral("NICHT möglich, Übungen aus neuerem Reglement vorhanden!"));
        return;
    }
    // Exercises whose rule period has ended: offer the transfer.
    bool ueberleiten = false;
    // A refused query counts as no expired exercises, so no transfer is offered.
    if (ja(Bogendaten::UebungenAbgelaufen(db, Webo, jahr))) {
        // Declining the transfer cancels the whole OK, and nothing is saved.
        if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Übungen aus älterem Reglement vorhanden"),
                                       QStringLiteral("Wollen Sie die Übungen überleiten?")))
            return;
        ueberleiten = true;
        // A copy's exercises are transferred on the copy, once it exists.
        if (!kopie) {
            // The existing sheet's exercises are moved before it is saved. DatenGeaendert records
            // this even if the save that follows is refused.
            if (!Ueberleiten(Webo))
                return;
            DatenGeaendert = true;
        }
    }

    bool gespeichert = false;
    // Any other value of Speichern saves nothing, and the dialog stays open.
    if (Speichern == QStringLiteral("Einfügen"))
        gespeichert = Einfuegen(false);
    else if (Speichern == QStringLiteral("Ändern"))
        gespeichert = Aendern();
    else if (kopie)
        gespeichert = Kopieren(ueberleiten);
    // A refusal after a transfer keeps the dialog open as well.
    if (gespeichert) {
        DatenGeaendert = true;
        done(mrOk);
    }
}

void TFormWeboEinfueg::SpeicherFehler(const QString &text)
{
    Meldung(QStringLiteral("Starter - Meldung"),
            QStringLiteral("Der Starter konnte NICHT gespeichert werden!!!\n") + text, true);
}

// The old date is m_jahralt and the new one is the year in the dialog, both at midnight. True only
// when the transfer dialog ends with OK.
bool TFormWeboEinfueg::Ueberleiten(const QString &starter)
{
    TFormUeberleiten f(this);
    f.Starter = starter;
    f.UeberleitenAlt = QDateTime(m_jahralt, QTime(0, 0));
    f.UeberleitenNeu = QDateTime(DTPJahr->date(), QTime(0, 0));
    return f.ShowModal() == mrOk;
}

// The checks run in a fixed order: empty name; best performance (new sheets only); a copy with the
// old name unchanged; date (copy); a pending unknown save; a name already taken; and then, for a
// new sheet, date, discipline and gender.
bool TFormWeboEinfueg::Einfuegen(bool kopie)
{
    if (EWeboName->text().trimmed().isEmpty()) {
        Meldung(QStringLiteral("Starter - Meldung"), QStringLiteral("Startername darf nicht leer sein!!!"));
        return false;
    }
    if (!kopie && !PruefeBestleistung()) {
        Meldung(QStringLiteral("Starter - Meldung"), QStringLiteral("Bestleistung hat keinen korrekten und plausiblen Wert!!!"));
        return false;
    }
    // The names are compared exactly, so a copy that differs only in blanks passes this check.
    if (kopie && EWeboName->text() == EWeboAlt->text()) {
        Meldung(QStringLiteral("Starter - Meldung"), QStringLiteral("Starter ist bereits vorhanden!!!"));
        return false;
    }
    if (kopie && !DatumOK())
        return false;
    // The last save's outcome is still unknown: look first, also when the
    // name was changed since, so that a sheet is not made twice.
    if (m_ungewiss.offen)
        return UngewissKlaeren(false);
    // Checked after a pending unknown save is resolved, because that save may itself have stored
    // this name.
    if (NameVorhanden(EWeboName->text())) {
        if (kopie)
            Meldung(QStringLiteral("Starter - Meldung"), QStringLiteral("Starter ist bereits vorhanden!!!"));
        else
            Meldung(QStringLiteral("Varno - Meldung"), QStringLiteral("Wertungsbogen ist bereits vorhanden!!!"));
        return false;
    }
    if (!kopie) {
        if (!DatumOK())
            return false;
        // Discipline and gender must have been chosen through the boxes. A value only shown there
        // does not set the flags.
        if (!GeaendertDisziplin) {
            Meldung(QStringLiteral("Disziplin - Meldung"), QStringLiteral("Es muss eine Disziplin ausgewählt werden!!!"), true);
            DBLookupComboBoxDiszi->setFocus();
            return false;
        }
        if (!GeaendertGeschlecht) {
            Meldung(QStringLiteral("Disziplin - Meldung"), QStringLiteral("Es muss ein Geschlecht ausgewählt werden!!!"), true);
            DBLookupComboBoxDiszi->setFocus();
            return false;
        }
    }

    // The keys are the parameter names Bogendaten::Einfuegen takes.
    QVariantMap w;
    w.insert(QStringLiteral("Webo"), EWeboName->text());
    w.insert(QStringLiteral("Disziplin"), DbBind::key(DBLookupComboBoxDiszi->keyValue()));
    w.insert(QStringLiteral("Geschlecht"), DbBind::key(DBLookupComboBoxGeschlecht->keyValue()));
    w.insert(QStringLiteral("Aktuell"), CBWeboAktiv->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    w.insert(QStringLiteral("Jahr"), DbBind::date(DTPJahr->date()));
    w.insert(QStringLiteral("Meldename"), text(EMeldename));
    // The team typed here is kept, also for a new sheet or a copy.
    w.insert(QStringLiteral("Mannschaft"), text(EMannschaft));
    // A copy takes the source's points from Aufgestellt; a new sheet starts at "0,00".
    w.insert(QStringLiteral("Aufgestellt"), kopie ? Aufgestellt : QStringLiteral("0,00"));
    w.insert(QStringLiteral("Bestl"), text(EBestl));
    w.insert(QStringLiteral("Datum"), DbBind::date(EDatum->text()));
    w.insert(QStringLiteral("Ort"), text(EOrt));
    w.insert(QStringLiteral("Musiktitel"), text(EMusiktitel));
    // A new sheet gets a music start only if the user chose one, and otherwise an empty key. A
    // copy always takes the one shown.
    w.insert(QStringLiteral("Musikzeichen"),
             DbBind::key((kopie || GeaendertMusik) ? DBLookupComboBoxMusikzeichen->keyValue() : QString()));
    w.insert(QStringLiteral("Sportgemeinschaft"), text(ESportgemeinschaft));
    w.insert(QStringLiteral("email"), text(EMail));
    // A copy writes NULL for Startgemeinschaft, Anmeldung and district.
    w.insert(QStringLiteral("IstSportgemeinschaft"),
             kopie ? keinText() : QVariant(Sportgemeinschaft() == 0 ? QStringLiteral("ja") : QStringLiteral("nein")));
    w.insert(QStringLiteral("Anmeldung"),
             kopie ? keinText() : QVariant(Anmeldung() == 1 ? QStringLiteral("Abmeldung") : QStringLiteral("Anmeldung")));
    w.insert(QStringLiteral("Bezirk"), kopie ? keinText() : text(EBezirk));
    w.insert(QStringLiteral("Vereinsportgemeinschaft"), text(EVereinSportgemeinschaft));
    // For a copy the picture and music shown in the dialog are always written, since the copy has
    // none of its own.
    if (kopie) {
        GeaendertBild = true;
        GeaendertMusik = true;
    }
    Bogendaten::Kopie k;
    // The copy's exercises are the source's, with their UEBUNG_ID and REIHENFOLGE.
    if (kopie) {
        k.quelle = Webo;
        for (int r = 0; r < m_uebungVorhanden->rowCount(); ++r)
            k.uebungen.append({m_uebungVorhanden->wert(r, QStringLiteral("UEBUNG_ID")),
                               m_uebungVorhanden->wert(r, QStringLiteral("REIHENFOLGE")).toInt()});
    }
    const Bogendaten::Ausgang a =
        Bogendaten::Einfuegen(DMVarnoIB->IBDBVarno(), w, Medien(), kopie ? &k : nullptr);
    // The outcome is unknown, so the name, the values and the media are recorded. Resolution
    // starts at once, and neu makes it look the row up by name.
    if (a.art == Bogendaten::Ausgang::Ungewiss) {
        m_ungewiss = Ungewiss();
        m_ungewiss.offen = true;
        m_ungewiss.neu = true;
        m_ungewiss.name = EWeboName->text();
        m_ungewiss.stand = Werte();
        m_ungewiss.medien = MedienJetzt();
        return UngewissKlaeren(true);
    }
    if (a.art != Bogendaten::Ausgang::Gespeichert) {
        SpeicherFehler(a.grund);
        return false;
    }
    // The new key is needed by Kopieren for the transfer and by the caller afterwards.
    GespeicherterWebo = a.webo;
    return true;
}

// The copy is inserted first and its exercises transferred after. A refused transfer deletes the
// copy again, and the dialog stays open.
bool TFormWeboEinfueg::Kopieren(bool ueberleiten)
{
    if (!Einfuegen(true))
        return false;
    if (ueberleiten && !Ueberleiten(GespeicherterWebo)) {
        // Without its transfer the copy would carry exercises of the old rules.
        DMVarnoIB->StarterLoeschen(GespeicherterWebo);
        GespeicherterWebo.clear();
        return false;
    }
    return true;
}

bool TFormWeboEinfueg::Aendern()
{
    if (EWeboName->text().trimmed().isEmpty()) {
        Meldung(QStringLiteral("Starter - Meldung"), QStringLiteral("Startername darf nicht leer sein!!!"));
        return false;
    }
    if (!PruefeBestleistung()) {
        Meldung(QStringLiteral("Starter - Meldung"), QStringLiteral("Bestleistung hat keinen korrekten und plausiblen Wert!!!"));
        return false;
    }
    if (!DatumOK())
        return false;
    // The last save's outcome is still unknown: look first, so that a change
    // that is in is not taken for another user's.
    if (m_ungewiss.offen)
        return UngewissKlaeren(false);

    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    const QHash<QString, QVariant> jetzt = Werte();
    bool uebungenLoeschen = false;
    // The discipline also counts as changed when the box differs from the snapshot without the
    // user flag, as after an unknown save was resolved.
    const bool disziGewechselt = kanon(jetzt.value(QStringLiteral("DISZI_ID"))) != kanon(m_geladen.value(QStringLiteral("DISZI_ID")));
    if (GeaendertDisziplin || disziGewechselt) {
        const int row = DBLookupComboBoxDiszi->row();
        const QString diszi = DBLookupComboBoxDiszi->keyValue();
        // The new discipline's limits. A sheet whose athlete or exercise count is above them
        // cannot take it; a failed count is read as 0 and passes.
        const int sportlerzahl = IBQDisziplin->wert(row, QStringLiteral("SPORTLERZAHL")).toInt();
        const int uebzahl = IBQDisziplin->wert(row, QStringLiteral("UEBZAHL")).toInt();
        const int sportler = zahl(Bogendaten::ZahlSportler(db, Webo));
        if (sportler > sportlerzahl) {
            Meldung(QStringLiteral("Disziplin Ändern   -   Meldung"), QStringLiteral("Zu viele Sportler für diese Disziplin vorhanden"));
            return false;
        }
        const int uebungen = zahl(Bogendaten::ZahlUebungen(db, Webo));
        if (uebungen > uebzahl) {
            Meldung(QStringLiteral("Disziplin Ändern   -   Meldung"), QStringLiteral("Zu viele Übungen für diese Disziplin vorhanden"));
            return false;
        }
        // The rule check runs without showing anything. Only when it fails is the dialog shown,
        // set to the new discipline, and the change refused.
        TFormUeberpruefen check(this);
        check.Wertungsbogen_Id = Webo;
        check.ZahlSportler = TFormUeberpruefen::ZaehleSportler(Webo);
        const QDate d = DTPJahr->date();
        check.TagPC = quint16(d.day());
        check.MonatPC = quint16(d.month());
        check.JahrPC = quint16(d.year());
        check.JahrWebo = d.toString(QStringLiteral("dd.MM.yyyy"));
        // The check is given the name as loaded, not the edited one.
        check.WertungsbogenName = EWeboAlt->text();
        if (!check.WeboChecken(diszi)) {
            check.Diszi_Id = diszi;
            check.ShowModal();
            return false;
        }
        // A different UEBZIFFER means the sheet's exercises do not fit the new discipline. With
        // old 3, new 4 and 5 exercises the user is asked whether to delete them; with no exercises
        // nothing is asked.
        const int ziffer = IBQDisziplin->wert(row, QStringLiteral("UEBZIFFER")).toInt();
        if (ziffer != m_uebzifferAlt && uebungen > 0) {
            if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Disziplin Wechseln"),
                                           QStringLiteral("Wenn Sie die Disziplin wechseln werden die Übungen im Wertungsbogen "
                                                          "gelöscht. Wollen Sie wirklich fortfahren ?")))
                return false;
            uebungenLoeschen = true;
        }
    }
    // A rename must not take the name of another sheet; checked before anything is deleted.
    if (EWeboName->text() != EWeboAlt->text() && NameVorhanden(EWeboName->text())) {
        Meldung(QStringLiteral("Varno - Meldung"), QStringLiteral("Wertungsbogen ist bereits vorhanden!!!"));
        return false;
    }

    // Only what the user changed is written, and only while another user has
    // not changed it since it was loaded.
    Bogendaten::Aenderung aenderung;
    for (const char *spalte : kSpalten) {
        const QString c = QString::fromLatin1(spalte);
        // Unchanged columns are skipped. With only ORT edited, spalten is {"ort"}, werte holds the
        // new place and alt holds the place as stored.
        if (kanon(jetzt.value(c)) == kanon(m_geladen.value(c)))
            continue;
        aenderung.spalten << c.toLower();
        aenderung.werte << jetzt.value(c);
        // The stored values go along, so Bogendaten can tell whether another user changed the row
        // since it was loaded.
        aenderung.alt << m_gespeichert.value(c);
    }

    // The wait cursor covers the write only and is restored before any message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Bogendaten::Ausgang a = Bogendaten::Aendern(db, Webo, aenderung, uebungenLoeschen, Medien());
    QApplication::restoreOverrideCursor();
    // A conflict means the row is no longer as loaded. It was either deleted, and the dialog
    // closes, or changed, and it is reloaded.
    if (a.art == Bogendaten::Ausgang::Konflikt) {
        DatenGeaendert = true;
        // A failed count reads as 0, so the row is then taken as deleted.
        const bool vorhanden = zahl(Bogendaten::ZahlBogen(db, Webo)) > 0;
        if (!vorhanden) {
            Meldung(QStringLiteral("Starter - Meldung"),
                    QStringLiteral("Der Starter wurde inzwischen von einem anderen Benutzer gelöscht. "
                                   "Ihre Änderungen wurden NICHT gespeichert."),
                    true);
            done(mrCancel);
            return false;
        }
        Meldung(QStringLiteral("Starter - Meldung"),
                QStringLiteral("Der Starter wurde inzwischen von einem anderen Benutzer geändert. Ihre Änderungen wurden "
                               "NICHT gespeichert; die Daten werden neu geladen."),
                true);
        // After the reload the flags are cleared and the snapshot is taken anew, so the next OK
        // compares against the row as it is now.
        LadeStarter();
        GeaendertDisziplin = GeaendertGeschlecht = GeaendertMusik = GeaendertBild = false;
        m_jahralt = DTPJahr->date();
        SetzeSchalter();
        m_geladen = Werte();
        return false;
    }
    if (a.art == Bogendaten::Ausgang::Ungewiss) {
        // The line broke after the commit was sent: it may have been done.
        m_ungewiss = Ungewiss();
        m_ungewiss.offen = true;
        m_ungewiss.spalten = aenderung.spalten;
        m_ungewiss.werte = aenderung.werte;
        m_ungewiss.alt = aenderung.alt;
        m_ungewiss.stand = jetzt;
        m_ungewiss.medien = MedienJetzt();
        return UngewissKlaeren(true);
    }
    if (a.art != Bogendaten::Ausgang::Gespeichert) {
        SpeicherFehler(a.grund);
        return false;
    }
    GespeicherterWebo = Webo;
    return true;
}

// geradeEben only chooses the message's first sentence: the save just now, or one from an earlier
// OK.
bool TFormWeboEinfueg::UngewissKlaeren(bool geradeEben)
{
    const QString kopf = geradeEben
                             ? QStringLiteral("Die Verbindung zur Datenbank brach ab, nachdem der Starter zum Speichern "
                                              "abgeschickt war. Ob er gespeichert wurde, ist unbekannt.\n")
                             : QStringLiteral("Beim letzten Speichern brach die Verbindung zur Datenbank ab; ob der "
                                              "Starter gespeichert wurde, war unbekannt.\n");
    QString grund;
    // Without a connection m_ungewiss stays open, and the next OK tries again.
    if (!DMVarnoIB->VerbindeVarno(&grund)) {
        Meldung(QStringLiteral("Starter - Meldung"),
                kopf + QStringLiteral("Die Verbindung konnte noch nicht wiederhergestellt werden; beim nächsten OK "
                                      "wird nachgesehen.\n")
                    + grund,
                true);
        return false;
    }
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // Looks for the row as the save left it or as it was before.
    auto zeile = [&](const QVariantList &vergleich) {
        // For a new sheet this counts the rows with the name. For a change it counts the rows of
        // Webo whose changed columns hold the given values. A failed query gives -1.
        const DbErgebnis<int> r = m_ungewiss.neu ? Bogendaten::ZeilenMitName(db, m_ungewiss.name)
                                                 : Bogendaten::ZeilenWie(db, Webo, m_ungewiss.spalten, vergleich);
        return r ? r.wert() : -1;
    };
    // The number of rows as the save would have left them.
    const int gespeichert = zeile(m_ungewiss.werte);
    // The number of rows as they were before the save. It is not looked up for a new sheet or when
    // no columns were sent, and counts as 0 then.
    const int vorher = m_ungewiss.neu || m_ungewiss.spalten.isEmpty() ? 0 : zeile(m_ungewiss.alt);
    // The result is unknown either way, so m_ungewiss stays open for the next attempt.
    if (gespeichert < 0 || vorher < 0) {
        Meldung(QStringLiteral("Starter - Meldung"),
                kopf + QStringLiteral("Nachsehen war nicht möglich: ") + DbError::text(db.lastError(), db), true);
        return false;
    }
    // The save arrived. A change that sent no columns is excluded, because such a lookup finds the
    // row whatever happened.
    if (gespeichert > 0 && (m_ungewiss.neu || !m_ungewiss.spalten.isEmpty())) {
        QString webo = Webo;
        DbZeilen satz;
        // A new sheet's key is not known yet: the newest sheet of the name is taken, and its row
        // becomes the expected values.
        if (m_ungewiss.neu) {
            // The insert's own answer (its key) was lost: the newest sheet of the name is it.
            const DbErgebnis<QString> k = Bogendaten::NeuesterBogen(db, m_ungewiss.name);
            const DbErgebnis<DbZeilen> z = k ? Bogendaten::Bogen(db, k.wert()) : DbErgebnis<DbZeilen>(k.fehler());
            if (!z || z.wert().isEmpty()) {
                Meldung(QStringLiteral("Starter - Meldung"),
                        kopf + QStringLiteral("Nachsehen war nicht möglich: ")
                            + (z ? QStringLiteral("Der Starter wurde nicht gefunden.") : z.fehler().text()),
                        true);
                return false;
            }
            webo = k.wert();
            satz = z.wert();
        }
        // Cleared before anything else, so that a later OK does not resolve the same save again.
        const Ungewiss u = m_ungewiss;
        m_ungewiss = Ungewiss();
        GespeicherterWebo = webo;
        DatenGeaendert = true;
        // Anything the user changed after the save, in the media or in any column, makes the
        // dialog ask for another OK instead of closing.
        bool neuer = MedienJetzt() != u.medien;
        const QHash<QString, QVariant> jetzt = Werte();
        for (const char *spalte : kSpalten)
            neuer = neuer || kanon(jetzt.value(QString::fromLatin1(spalte))) != kanon(u.stand.value(QString::fromLatin1(spalte)));
        // Nothing changed since: the save counts as done, and true lets BitBtnOKClick close the
        // dialog.
        if (!neuer) {
            Meldung(QStringLiteral("Starter - Meldung"),
                    kopf + QStringLiteral("Nach dem Neuverbinden wurde nachgesehen: Der Starter IST gespeichert."));
            return true;
        }
        // What was sent is stored; what the user changed since stays a change
        // of the row as it is stored now.
        if (u.neu) {
            // From now on the dialog changes the sheet it made.
            Speichern = QStringLiteral("Ändern");
            // The dialog switches to change mode on the new sheet. What was sent becomes the
            // snapshot and the row found becomes the expected values, so the next OK writes only
            // the later edits.
            Webo = webo;
            setWindowTitle(QStringLiteral("Starter Ändern"));
            LWeboAlt->setVisible(false);
            EWeboAlt->setVisible(false);
            LWeboName->setText(QStringLiteral("Name des Starters"));
            EWeboAlt->setText(u.name);
            m_gespeichert = GespeicherteWerte(satz);
            m_geladen = u.stand;
        } else {
            // Only the sent columns are merged into both snapshots; the other columns keep the
            // values they were loaded with.
            for (int i = 0; i < u.spalten.size(); ++i) {
                const QString c = u.spalten.at(i).toUpper();
                m_gespeichert.insert(c, u.werte.at(i));
                m_geladen.insert(c, u.stand.value(c));
            }
            // After a rename the old-name field shows the name now stored, which Aendern uses to
            // decide whether the name must be checked.
            if (u.spalten.contains(QStringLiteral("weboname")))
                EWeboAlt->setText(u.stand.value(QStringLiteral("WEBONAME")).toString());
        }
        // The stored discipline and year are those the next save starts from.
        const int diszi = IBQDisziplin->finde(QStringLiteral("DISZI_ID"), DbBind::keyText(m_geladen.value(QStringLiteral("DISZI_ID"))));
        // A discipline no longer in the list gives UEBZIFFER 0.
        m_uebzifferAlt = diszi >= 0 ? IBQDisziplin->wert(diszi, QStringLiteral("UEBZIFFER")).toInt() : 0;
        m_jahralt = m_geladen.value(QStringLiteral("JAHR")).toDate();
        GeaendertDisziplin = GeaendertGeschlecht = false;
        // The media flags are cleared only when the media are still as sent; otherwise the next
        // save writes them again.
        if (MedienJetzt() == u.medien)
            GeaendertBild = GeaendertMusik = false;
        Meldung(QStringLiteral("Starter - Meldung"),
                kopf + QStringLiteral("Nach dem Neuverbinden wurde nachgesehen: Das letzte Speichern ist angekommen. "
                                      "Ihre danach gemachten Änderungen sind aber NICHT gespeichert; mit OK werden "
                                      "sie gespeichert."),
                true);
        return false;
    }
    const Ungewiss u = m_ungewiss;
    m_ungewiss = Ungewiss();
    // The row is still as before, or a new sheet was not found by its name: the save did not
    // arrive, and OK simply tries again.
    if (vorher > 0 || u.neu) {
        Meldung(QStringLiteral("Starter - Meldung"),
                kopf + QStringLiteral("Nach dem Neuverbinden wurde nachgesehen: Der Starter wurde NICHT gespeichert. "
                                      "Mit OK wird erneut gespeichert."),
                true);
        return false;
    }
    if (u.spalten.isEmpty()) {
        // Only picture, music or exercises were written: nothing to compare.
        Meldung(QStringLiteral("Starter - Meldung"),
                kopf + QStringLiteral("Ob Bild und Musik gespeichert sind, lässt sich nicht feststellen; "
                                      "mit OK werden sie erneut gespeichert."),
                true);
        return false;
    }
    // Neither as written nor as before: another user changed or deleted it.
    DatenGeaendert = true;
    // Neither as sent nor as before: the row is reloaded from the table, and the snapshot is taken
    // anew as after a conflict.
    Meldung(QStringLiteral("Starter - Meldung"),
            kopf + QStringLiteral("Nach dem Neuverbinden wurde nachgesehen: Der Starter wurde inzwischen von einem "
                                  "anderen Benutzer geändert. Ihre Änderungen sind NICHT gespeichert; die Daten werden "
                                  "neu geladen."),
            true);
    LadeStarter();
    GeaendertDisziplin = GeaendertGeschlecht = GeaendertMusik = GeaendertBild = false;
    m_jahralt = DTPJahr->date();
    SetzeSchalter();
    m_geladen = Werte();
    return false;
}

// --- picture and music ---

void TFormWeboEinfueg::ZeigeBild(const QByteArray &bytes)
{
    // Empty bytes, or bytes no image loader accepts, clear BildDaten as well, so a picture that
    // cannot be shown is also not stored.
    QPixmap p;
    if (bytes.isEmpty() || !p.loadFromData(bytes)) {
        BildDaten.clear();
        Bild->clear();
        Bild->setVisible(false);
        return;
    }
    BildDaten = bytes;
    Bild->setPixmap(p);
    Bild->setVisible(true);
}

namespace {
// Why a chosen file cannot be read, in German.
QString LeseGrund(const QString &datei)
{
    // The causes are checked in order, and the last sentence is the fallback when the file looks
    // readable.
    const QFileInfo fi(datei);
    if (!fi.exists())
        return QStringLiteral("Die Datei ist nicht vorhanden.");
    if (fi.isDir())
        return QStringLiteral("Das ist ein Ordner, keine Datei.");
    if (!fi.isFile())
        return QStringLiteral("Das ist keine gewöhnliche Datei.");
    if (!fi.isReadable())
        return QStringLiteral("Die Datei darf nicht gelesen werden.");
    return QStringLiteral("Die Datei konnte nicht vollständig gelesen werden.");
}

// All bytes of a chosen file; false when it cannot be read to its end.
bool LeseDatei(const QString &datei, QByteArray *bytes)
{
    // Directories and other non-regular files are refused before opening.
    QFile f(datei);
    if (!QFileInfo(datei).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    // A sequential device has no reliable size, so only its error state counts. Otherwise the
    // bytes read must match the file size, which fails if the file changed during the read.
    return f.error() == QFileDevice::NoError && (f.isSequential() || bytes->size() == f.size());
}
}

void TFormWeboEinfueg::LadeBildUndMusik(const QVariant &bild, const QVariant &musik)
{
    // Removed first, so a sheet without music leaves no scratch file behind.
    QFile::remove(Musikdatei());
    ZeigeBild(bild.isNull() ? QByteArray() : bild.toByteArray());
    if (!musik.isNull()) {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no partial music.
        QSaveFile f(Musikdatei());
        const QByteArray bytes = musik.toByteArray();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            Meldung(QStringLiteral("Musik - Meldung"),
                    QStringLiteral("Die Musik des Starters konnte NICHT bereitgestellt werden!!!\n")
                        + QDir::toNativeSeparators(Musikdatei()),
                    true);
    }
}

// The flags tell the save whether picture and music go along; the picture travels as bytes and the
// music as the path of the scratch file.
Bogendaten::Medien TFormWeboEinfueg::Medien() const
{
    Bogendaten::Medien m;
    m.bild = GeaendertBild;
    m.bildDaten = BildDaten;
    m.musik = GeaendertMusik;
    m.musikDatei = Musikdatei();
    return m;
}

void TFormWeboEinfueg::SBBildEinfuegenClick()
{
    // The filter offers only .jpg files, and the bytes are then checked as JPEG on top of that.
    const QString file = Dateiwahl::oeffnen(this, Einstellungen::Wahl::Bild, QString(), QString(), QStringLiteral("Grafik-Dateien (*.jpg)"));
    if (!file.isEmpty()) {
        QByteArray bytes;
        QPixmap probe;
        if (!LeseDatei(file, &bytes)) {
            // The picture shown, and stored, stays as it was.
            Meldung(QStringLiteral("Bild   ---   Meldung"),
                    QDir::toNativeSeparators(file) + QStringLiteral(" kann NICHT gelesen werden!!!\n") + LeseGrund(file),
                    true);
        } else if (!probe.loadFromData(bytes, "JPEG")) {
            // Checked as JPEG explicitly, whereas ZeigeBild alone would accept any format the
            // image loaders know.
            Meldung(QStringLiteral("Bild   ---   Meldung"), file + QStringLiteral(" ist kein JPEG-Bild!!!"), true);
        } else {
            // ZeigeBild accepts the bytes, because they were just loaded successfully.
            ZeigeBild(bytes);
            GeaendertBild = true;
        }
    }
    SetzeSchalter();
}

void TFormWeboEinfueg::SBBildLoeschenClick()
{
    if (TFormLoeschAbfrage::Frage(this, QStringLiteral("Bild Löschen"), QStringLiteral("Wollen Sie das Bild wirklich löschen ?"))) {
        ZeigeBild(QByteArray());
        GeaendertBild = true;
        SetzeSchalter();
    }
}

void TFormWeboEinfueg::SpeedButtonExportClick()
{
    if (BildDaten.isEmpty()) {
        Meldung(QStringLiteral("Verein   ---   Meldung"), QStringLiteral("Kein Bild vorhanden!!!"), true);
        return;
    }
    const QString file = Dateiwahl::speichern(this, Einstellungen::Wahl::BildSpeichern, QString(), QString(), QString(),
                                              QStringLiteral("Jpg - Datei (*.jpg)"), QStringLiteral("Bild Exportieren"));
    if (file.isEmpty())
        return;
    // A file that cannot be written in full is reported with WholeFile's reason.
    WholeFile f(file);
    if (!f.open() || !f.write(BildDaten) || !f.commit())
        Meldung(QStringLiteral("Bild Exportieren - Meldung"),
                QStringLiteral("Das Bild konnte NICHT gespeichert werden!!!\n") + QDir::toNativeSeparators(file)
                    + QStringLiteral(": ") + f.reason(),
                true);
}

void TFormWeboEinfueg::SBMusikClick()
{
    // The player is made only at the first play; without a complete media
    // back end making one would take the program down.
    if (!MedienBackend::Bereit()) {
        Meldung(QStringLiteral("Sound Abspielen - Meldung"), MedienBackend::Meldung(), true);
        return;
    }
    // Without any audio output there is nothing to play on, so no player is made.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        Meldung(QStringLiteral("Sound Abspielen - Meldung"), QStringLiteral("Keine Soundkarte aktiv!"));
        return;
    }
    // Made once per dialog; later plays reuse the same player and output.
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    // Stopping first makes a repeated press start the music again from the beginning.
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(Musikdatei()));
    m_player->play();
}

void TFormWeboEinfueg::SBMusikEinfuegenClick()
{
    // The player takes MP3 and WAV files.
    const QString file = Dateiwahl::oeffnen(this, Einstellungen::Wahl::Musik, QString(), QString(),
                                           QStringLiteral("Wave-Dateien (*.mp3 *.wav)"));
    if (file.isEmpty())
        return;
    // The scratch file is replaced only by a complete copy: a file that
    // cannot be read leaves the music as it was, in the dialog and at save.
    QByteArray bytes;
    // A read that fails leaves the scratch file untouched.
    if (!LeseDatei(file, &bytes)) {
        Meldung(QStringLiteral("Musik - Meldung"),
                QDir::toNativeSeparators(file) + QStringLiteral(" kann NICHT gelesen werden!!!\n") + LeseGrund(file), true);
        return;
    }
    // The scratch file is replaced only by a complete copy, for the same reason as in
    // LadeBildUndMusik.
    QSaveFile kopie(Musikdatei());
    if (!kopie.open(QIODevice::WriteOnly) || kopie.write(bytes) != bytes.size() || !kopie.commit()) {
        Meldung(QStringLiteral("Musik - Meldung"),
                QDir::toNativeSeparators(file) + QStringLiteral(" kann NICHT übernommen werden!!!\n")
                    + QDir::toNativeSeparators(Musikdatei()) + QStringLiteral(" ist NICHT beschreibbar."),
                true);
        return;
    }
    // The title holds the full path of the chosen file.
    EMusiktitel->setText(file);
    GeaendertMusik = true;
    SetzeSchalter();
}

void TFormWeboEinfueg::SBMusikLoeschenClick()
{
    if (TFormLoeschAbfrage::Frage(this, QStringLiteral("Musik Löschen"), QStringLiteral("Wollen Sie die Musik wirklich löschen ?"))) {
        // The scratch file goes and the flag is set, so the next save takes along a music state
        // that now has no file.
        QFile::remove(Musikdatei());
        EMusiktitel->clear();
        GeaendertMusik = true;
        SetzeSchalter();
    }
}
