/*
 * The club's own data are edited here: a federation and a responsible person chosen from two
 * lookup lists, and a logo picture. A second dialog asks for the club name, which is kept in the
 * settings and in g_Company. FormActivate fills both lists and then reads the single club row into
 * IBQAllgemein, a cached copy. A combo choice changes only that copy and sets m_geaendert, and OK
 * writes the copy. Inserting or deleting the logo writes at once through SchreibeMitLogo. Every
 * refused write goes through NichtGespeichert, which keeps the user's choices so that OK can try
 * again.
 */
#include "vnvereinsdaten.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/seams.h"
#include "platform/einstellungen.h"
#include "platform/dateiwahl.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFormVereinsdaten::TFormVereinsdaten(QWidget *owner)
    : VarnoFormular(owner)
    , IBQLV(new VarnoListe(this))
    , IBQMeldeAdressen(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormVereinsdaten"));
    setWindowTitle(QStringLiteral("Vereinsdaten"));

    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Buttons are not auto-default, so a button that has the focus does not take Enter for itself.
    const auto knopf = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };

    LVerein = label("LVerein", QStringLiteral("Verein:"));
    StVerein = label("StVerein", QString());
    StVerein->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SBVereinAendern = knopf("SBVereinAendern", QStringLiteral("Ändern..."));
    SBVereinAendern->setToolTip(QStringLiteral("Vereinsnamen ändern"));
    LVerband = label("LVerband", QStringLiteral("Verband:"));
    DBLookupComboBoxLV = new LookupCombo(this);
    DBLookupComboBoxLV->setObjectName(QStringLiteral("DBLookupComboBoxLV"));
    DBLookupComboBoxLV->setMaxVisibleItems(4);
    LVerantwortlich = label("LVerantwortlich", QStringLiteral("Verantwortlich:"));
    DBLookupComboBoxVerantwortlich = new LookupCombo(this);
    DBLookupComboBoxVerantwortlich->setObjectName(QStringLiteral("DBLookupComboBoxVerantwortlich"));
    DBLookupComboBoxVerantwortlich->setMaxVisibleItems(4);

    Bild = label("Bild", QString());
    // The label has a fixed size and scaled contents, so any logo is stretched to 160 by 120
    // whatever its own size.
    Bild->setFixedSize(160, 120);
    Bild->setScaledContents(true);
    Bild->setAlignment(Qt::AlignCenter);
    Bild->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Hidden until IBQAllgemeinAfterScroll finds a logo in the row.
    Bild->setVisible(false);
    SBBildEinfuegen = knopf("SBBildEinfuegen", QStringLiteral("Bild Einstellen"));
    SBBildEinfuegen->setToolTip(QStringLiteral("Bild Einstellen"));
    SBBildLoeschen = knopf("SBBildLoeschen", QStringLiteral("Bild Löschen"));
    SBBildLoeschen->setToolTip(QStringLiteral("Bild Löschen"));

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("OK"), FormTeile::Anordnung::Rechts,
                                                 [this] { Hilfe(); });
    // The helper's buttons get the same treatment as those made by knopf, so no button of the
    // dialog becomes default through the focus.
    for (QPushButton *b : {BitBtnOK, BitBtnAbbrechen, BitBtnHilfe})
        b->setAutoDefault(false);

    auto *felder = new QGridLayout;
    felder->addWidget(LVerein, 0, 0);
    auto *vereinZeile = new QHBoxLayout;
    vereinZeile->addWidget(StVerein, 1);
    vereinZeile->addWidget(SBVereinAendern);
    felder->addLayout(vereinZeile, 0, 1);
    felder->addWidget(LVerband, 1, 0);
    felder->addWidget(DBLookupComboBoxLV, 1, 1);
    felder->addWidget(LVerantwortlich, 2, 0);
    felder->addWidget(DBLookupComboBoxVerantwortlich, 2, 1);
    // Column 1 takes the spare width and the empty row 3 takes the spare height, so the three
    // field rows stay packed at the top.
    felder->setColumnStretch(1, 1);
    felder->setRowStretch(3, 1);
    auto *bildKnoepfe = new QVBoxLayout;
    bildKnoepfe->addWidget(SBBildEinfuegen);
    bildKnoepfe->addWidget(SBBildLoeschen);
    bildKnoepfe->addStretch();
    auto *bildTeil = new QHBoxLayout;
    bildTeil->addWidget(Bild, 0, Qt::AlignTop);
    bildTeil->addLayout(bildKnoepfe);
    auto *oben = new QHBoxLayout;
    oben->addLayout(felder, 1);
    oben->addLayout(bildTeil);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(oben, 1);
    haupt->addLayout(knoepfe);
    resize(620, 220);

    connect(SBBildEinfuegen, &QPushButton::clicked, this, &TFormVereinsdaten::SBBildEinfuegenClick);
    connect(SBBildLoeschen, &QPushButton::clicked, this, &TFormVereinsdaten::SBBildLoeschenClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormVereinsdaten::BitBtnOKClick);
    connect(SBVereinAendern, &QPushButton::clicked, this, &TFormVereinsdaten::SBVereinAendernClick);
    connect(DBLookupComboBoxLV, &LookupCombo::dropDown, this, &TFormVereinsdaten::DBLookupComboBoxLVDropDown);
    connect(DBLookupComboBoxLV, &LookupCombo::closeUp, this, &TFormVereinsdaten::DBLookupComboBoxLVCloseUp);
    connect(DBLookupComboBoxVerantwortlich, &LookupCombo::dropDown, this,
            &TFormVereinsdaten::DBLookupComboBoxVerantwortlichDropDown);
    connect(DBLookupComboBoxVerantwortlich, &LookupCombo::closeUp, this,
            &TFormVereinsdaten::DBLookupComboBoxVerantwortlichCloseUp);
    // A choice lands in the cached row only; a write takes it along.
    connect(DBLookupComboBoxLV, &QComboBox::currentIndexChanged, this, [this] {
        IBQAllgemein.verband = DBLookupComboBoxLV->keyValue();
        // Marks the cached row as edited so that BitBtnOKClick writes it. Lists filled or keys
        // shown by the code itself never get here, because FormActivate and ZeigeKombis block the
        // combos' signals.
        m_geaendert = true;
    });
    connect(DBLookupComboBoxVerantwortlich, &QComboBox::currentIndexChanged, this, [this] {
        IBQAllgemein.personId = DBLookupComboBoxVerantwortlich->keyValue();
        m_geaendert = true;
    });
}

void TFormVereinsdaten::Meldung(const QString &text)
{
    // Every message of the club dialog goes out under this one caption.
    TFormFehler::Zeige(this, QStringLiteral("Vereinsdaten   ---   Meldung"), text);
}

void TFormVereinsdaten::FormActivate()
{
    // The name comes from g_Company, the settings value, not from the club row.
    StVerein->setText(g_Company);
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    {
        // Filling the lists is no choice of the user.
        const QSignalBlocker a(DBLookupComboBoxLV);
        const QSignalBlocker b(DBLookupComboBoxVerantwortlich);
        // A list that fails to open is reported, and the combo is then bound to whatever the list
        // holds.
        if (const DbFehler e = Vereinsdaten::OeffneVerbaende(IBQLV, db); e.vorhanden())
            Meldung(e.text());
        if (const DbFehler e = Vereinsdaten::OeffneMeldeAdressen(IBQMeldeAdressen, db); e.vorhanden())
            Meldung(e.text());
        // qMax turns any negative column index that spalte returns into column 0, so setLookup
        // always gets a usable index.
        DBLookupComboBoxLV->setLookup(IBQLV, qMax(0, IBQLV->spalte(QStringLiteral("LV_ID"))),
                                      qMax(0, IBQLV->spalte(QStringLiteral("NAME"))));
        DBLookupComboBoxVerantwortlich->setLookup(IBQMeldeAdressen, qMax(0, IBQMeldeAdressen->spalte(QStringLiteral("PERSON_ID"))),
                                                  qMax(0, IBQMeldeAdressen->spalte(QStringLiteral("VOLLNAME"))));
    }
    // Runs after the lists are bound, so that ZeigeKombis can find the stored keys in them.
    OeffneAllgemein();
}

void TFormVereinsdaten::OeffneAllgemein()
{
    QString fehler;
    // A failed read is only reported. The widgets are then set from IBQAllgemein as LeseAllgemein
    // left it.
    if (!LeseAllgemein(DMVarnoIB->IBDBVarno(), &IBQAllgemein, &fehler))
        Meldung(fehler);
    // What the combos show now is what is stored, so OK has nothing to write until the user
    // chooses again.
    m_geaendert = false;
    // Without a club row there is nothing to edit.
    const bool vorhanden = IBQAllgemein.vorhanden;
    for (QWidget *w : {static_cast<QWidget *>(DBLookupComboBoxLV), static_cast<QWidget *>(DBLookupComboBoxVerantwortlich),
                       static_cast<QWidget *>(SBBildEinfuegen), static_cast<QWidget *>(SBBildLoeschen)})
        w->setEnabled(vorhanden);
    ZeigeKombis();
    IBQAllgemeinAfterScroll();
}

void TFormVereinsdaten::ZeigeKombis()
{
    // Showing the stored keys is no edit; a key without a list row shows nothing but stays as it is.
    const QSignalBlocker a(DBLookupComboBoxLV);
    const QSignalBlocker b(DBLookupComboBoxVerantwortlich);
    DBLookupComboBoxLV->setKeyValue(IBQAllgemein.verband);
    DBLookupComboBoxVerantwortlich->setKeyValue(IBQAllgemein.personId);
}

void TFormVereinsdaten::IBQAllgemeinAfterScroll()
{
    // Clears first, so that a picture or text from an earlier row does not remain when the new
    // logo cannot be read.
    Bild->clear();
    if (!IBQAllgemein.hatLogo()) {
        Bild->setVisible(false);
        return;
    }
    QPixmap p;
    // loadFromData detects the image format from the bytes themselves.
    if (p.loadFromData(IBQAllgemein.logo.toByteArray()))
        Bild->setPixmap(p);
    else
        // Stays visible so that the user sees there is a logo to delete.
        Bild->setText(QStringLiteral("Bild nicht lesbar"));
    Bild->setVisible(true);
}

bool TFormVereinsdaten::SchreibeMitLogo(const QVariant &logo)
{
    // Works on a copy, so IBQAllgemein is unchanged if the write is refused. The copy still
    // carries any pending combo choices, so on success these are written together with the logo.
    AllgemeinZeile zeile = IBQAllgemein;
    zeile.logo = logo;
    QString fehler;
    if (!SchreibeAllgemein(DMVarnoIB->IBDBVarno(), zeile, &fehler)) {
        NichtGespeichert(fehler);
        return false;
    }
    // Rereading brings the cache in line with the table and clears m_geaendert, because the combo
    // choices went out with this write.
    OeffneAllgemein();
    return true;
}

// A refused write: the user's choices stay in the dialog, and OK tries again.
// A row another user changed is read anew under them.
void TFormVereinsdaten::NichtGespeichert(const QString &grund)
{
    Meldung(QStringLiteral("Die Vereinsdaten wurden NICHT gespeichert!!!\n") + grund);
    AllgemeinZeile neu;
    // The reread row is taken over only when it exists and its verein field differs from the
    // cached one. In every other case the cache and the dialog stay exactly as they were.
    if (!LeseAllgemein(DMVarnoIB->IBDBVarno(), &neu) || !neu.vorhanden || neu.verein == IBQAllgemein.verein)
        return;
    // The user's two choices are laid over the newer row, so the next OK writes them onto the row
    // as it now stands.
    neu.verband = IBQAllgemein.verband;
    neu.personId = IBQAllgemein.personId;
    IBQAllgemein = neu;
    // Only the picture is refreshed. The combos keep showing the user's keys, which are still the
    // ones in the cache.
    IBQAllgemeinAfterScroll();
}

void TFormVereinsdaten::SBBildEinfuegenClick()
{
    if (!IBQAllgemein.vorhanden)
        return;
    // The insert button stays enabled while a logo exists; the message tells the user to delete
    // the logo first.
    if (IBQAllgemein.hatLogo()) {
        TFormFehler::Zeige(this, QStringLiteral("Bild Zuordnen   ---   Meldung"),
                           QStringLiteral("Sie müssen erst das aktuelle Bild Löschen!"), Qt::black);
        return;
    }
    // A name typed without extension means the jpg file.
    const QString datei = Dateiwahl::oeffnen(this, Einstellungen::Wahl::Vereinslogo, QStringLiteral("Datei für Bild auswählen"),
                                             QString(), QStringLiteral("JPeg-Dateien (*.jpg)"), QString(),
                                             Dateiwahl::Endung::Ergaenzen);
    if (datei.isEmpty())
        return;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        TFormFehler::Zeige(this, QStringLiteral("Bild Zuordnen   ---   Meldung"),
                           datei + QStringLiteral(" kann nicht gelesen werden!!!"));
        return;
    }
    QByteArray bytes = f.readAll();
    // readAll returns whatever it managed to read, so the device's error state is the only sign of
    // a partial read.
    if (f.error() != QFileDevice::NoError) {
        TFormFehler::Zeige(this, QStringLiteral("Bild Zuordnen   ---   Meldung"),
                           datei + QStringLiteral(" kann nicht gelesen werden!!!"));
        return;
    }
    // An empty file is still a logo, not "none".
    if (bytes.isNull())
        bytes = QByteArray("", 0);
    // The return value is not needed here, because SchreibeMitLogo reports a refusal itself and
    // then leaves the cache unchanged.
    SchreibeMitLogo(QVariant(bytes));
}

void TFormVereinsdaten::SBBildLoeschenClick()
{
    if (!IBQAllgemein.vorhanden)
        return;
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Bild    ---   "),
                                   QStringLiteral("Wollen Sie das Bild wirklich löschen?")))
        return;
    // Hidden before the write. On success OeffneAllgemein shows the row as stored.
    Bild->setVisible(false);
    // When the write is refused, the picture is drawn again from the cache, which still holds the
    // old logo.
    if (!SchreibeMitLogo(QVariant()))
        IBQAllgemeinAfterScroll();
}

void TFormVereinsdaten::BitBtnOKClick()
{
    // Writes only when a club row exists and a combo choice was made. Otherwise OK just closes the
    // dialog.
    if (IBQAllgemein.vorhanden && m_geaendert) {
        QString fehler;
        if (!SchreibeAllgemein(DMVarnoIB->IBDBVarno(), IBQAllgemein, &fehler)) {
            NichtGespeichert(fehler);
            return;
        }
        m_geaendert = false;
    }
    done(mrOk);
}

void TFormVereinsdaten::DBLookupComboBoxLVDropDown()
{
    // The two DropDown/CloseUp pairs keep the flag false while either list is open; reject reads
    // it.
    m_abbrechenIstCancel = false;
}

void TFormVereinsdaten::DBLookupComboBoxLVCloseUp()
{
    m_abbrechenIstCancel = true;
}

void TFormVereinsdaten::DBLookupComboBoxVerantwortlichDropDown()
{
    m_abbrechenIstCancel = false;
}

void TFormVereinsdaten::DBLookupComboBoxVerantwortlichCloseUp()
{
    m_abbrechenIstCancel = true;
}

void TFormVereinsdaten::reject()
{
    // A list that closed without its close-up (its popup shut directly) must not keep the dialog open.
    const bool offen = DBLookupComboBoxLV->view()->isVisible() || DBLookupComboBoxVerantwortlich->view()->isVisible();
    // Escape is swallowed only when the flag says a list is open and one of the popups is really
    // visible. A flag left false by a list that closed without its close-up does not block
    // closing.
    if (!m_abbrechenIstCancel && offen)
        return;
    // Reset so that the next Escape is not swallowed by a stale flag.
    m_abbrechenIstCancel = true;
    done(mrCancel);
}

void TFormVereinsdaten::SBVereinAendernClick()
{
    // The label is updated only when the name dialog stored a new name.
    if (TFormVereinsname::Frage(this))
        StVerein->setText(g_Company);
}

TFormVereinsname::TFormVereinsname(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormVereinsname"));
    setWindowTitle(QStringLiteral("Varno 5   -   Verein"));
    LVereinsname = new QLabel(QStringLiteral("Name Ihres Vereins (erscheint auf Wertungsbögen, Meldebögen und Meldedateien):"), this);
    LVereinsname->setObjectName(QStringLiteral("LVereinsname"));
    LVereinsname->setWordWrap(true);
    EVereinsname = new QLineEdit(this);
    EVereinsname->setObjectName(QStringLiteral("EVereinsname"));
    EVereinsname->setMinimumWidth(360);
    LVereinsname->setBuddy(EVereinsname);
    QHBoxLayout *knoepfe =
        Knoepfe::Zeile(this, {Knoepfe::Raum(), Knoepfe::Ok(BitBtnOK, [this] { BitBtnOKClick(); }),
                              Knoepfe::Abbrechen(BitBtnAbbrechen, this).ohneAuto()});

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(LVereinsname);
    haupt->addWidget(EVereinsname);
    haupt->addLayout(knoepfe);

    // OK is enabled only while the trimmed text is non-empty. The direct call sets the state for
    // the empty field, and the setText in Frage updates it through textChanged.
    const auto setzeOK = [this] { BitBtnOK->setEnabled(!EVereinsname->text().trimmed().isEmpty()); };
    connect(EVereinsname, &QLineEdit::textChanged, this, setzeOK);
    setzeOK();
}

void TFormVereinsname::BitBtnOKClick()
{
    // The name is trimmed, so leading and trailing blanks never reach the settings or g_Company.
    const QString name = EVereinsname->text().trimmed();
    if (name.isEmpty())
        return;
    // g_Company changes only after the settings accept the name; on a refusal the dialog stays
    // open with the text.
    if (!Einstellungen::Verein.schreiben(name)) {
        TFormFehler::Zeige(this, QStringLiteral("Verein   ---   Meldung"),
                           QStringLiteral("Der Vereinsname kann NICHT gespeichert werden!!!"));
        return;
    }
    g_Company = name;
    done(mrOk);
}

bool TFormVereinsname::Frage(QWidget *owner)
{
    // The dialog lives on the stack for one modal run and is prefilled with the current g_Company.
    TFormVereinsname f(owner);
    f.EVereinsname->setText(g_Company);
    return f.ShowModal() == mrOk;
}

void TFormVereinsname::BeimStart()
{
    // When the stored name is empty the user is asked once, without a parent. If the user cancels,
    // g_Company stays empty.
    g_Company = Einstellungen::Verein.lesen().trimmed();
    if (g_Company.isEmpty())
        Frage(nullptr);
}
