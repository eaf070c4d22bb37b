#include "vnvereinsdaten.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"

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
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
const char *const AllgemeinSql =
    "select verein,verband,wettbewerb,tagort,veranstalter,person_id,           logo from allgemein;";
const char *const AllgemeinModifySql =
    "update allgemein set   LOGO = :LOGO,   PERSON_ID = :PERSON_ID,   TAGORT = :TAGORT,   VERANSTALTER = :VERANSTALTER,   "
    "VERBAND = :VERBAND,   VEREIN = :VEREIN,   WETTBEWERB = :WETTBEWERB where   VEREIN = :OLD_VEREIN";
const char *const LVSql = "select * from lv;";
const char *const MeldeAdressenSql =
    "select vollname, person_id from person where istwettbewerb=1 order by name,vorname;";

// A NULL text column travels back as NULL, not as an empty text.
QVariant textWert(const QVariant &v)
{
    return v.isNull() ? DbBind::nullOf(QMetaType::QString) : QVariant(v.toString());
}
}

bool LeseAllgemein(QSqlDatabase db, AllgemeinZeile *zeile, QString *fehler)
{
    *zeile = AllgemeinZeile();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromUtf8(AllgemeinSql))) {
        if (fehler)
            *fehler = DbError::text(q.lastError());
        return false;
    }
    if (!q.next())
        return true;
    const QSqlRecord r = q.record();
    zeile->vorhanden = true;
    zeile->verein = q.value(r.indexOf(QStringLiteral("VEREIN")));
    zeile->verband = DbBind::keyText(q.value(r.indexOf(QStringLiteral("VERBAND"))));
    zeile->personId = DbBind::keyText(q.value(r.indexOf(QStringLiteral("PERSON_ID"))));
    zeile->wettbewerb = q.value(r.indexOf(QStringLiteral("WETTBEWERB")));
    zeile->tagort = q.value(r.indexOf(QStringLiteral("TAGORT")));
    zeile->veranstalter = q.value(r.indexOf(QStringLiteral("VERANSTALTER")));
    const QVariant logo = q.value(r.indexOf(QStringLiteral("LOGO")));
    zeile->logo = logo.isNull() ? QVariant() : QVariant(logo.toByteArray());
    return true;
}

bool SchreibeAllgemein(QSqlDatabase db, const AllgemeinZeile &zeile, QString *fehler)
{
    QSqlQuery q(db);
    q.prepare(QString::fromUtf8(AllgemeinModifySql));
    q.bindValue(QStringLiteral(":LOGO"), zeile.hatLogo() ? QVariant(zeile.logo.toByteArray())
                                                         : DbBind::nullOf(QMetaType::QByteArray));
    q.bindValue(QStringLiteral(":PERSON_ID"), DbBind::key(zeile.personId));
    q.bindValue(QStringLiteral(":TAGORT"), textWert(zeile.tagort));
    q.bindValue(QStringLiteral(":VERANSTALTER"), textWert(zeile.veranstalter));
    q.bindValue(QStringLiteral(":VERBAND"), DbBind::key(zeile.verband));
    q.bindValue(QStringLiteral(":VEREIN"), textWert(zeile.verein));
    q.bindValue(QStringLiteral(":WETTBEWERB"), textWert(zeile.wettbewerb));
    q.bindValue(QStringLiteral(":OLD_VEREIN"), textWert(zeile.verein));
    if (!q.exec()) {
        if (fehler)
            *fehler = DbError::text(q.lastError());
        return false;
    }
    return true;
}

TFormVereinsdaten::TFormVereinsdaten(QWidget *owner)
    : QDialog(owner)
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
    Bild->setFixedSize(160, 120);
    Bild->setScaledContents(true);
    Bild->setAlignment(Qt::AlignCenter);
    Bild->setFrameStyle(QFrame::Box | QFrame::Plain);
    Bild->setVisible(false);
    SBBildEinfuegen = knopf("SBBildEinfuegen", QStringLiteral("Bild Einstellen"));
    SBBildEinfuegen->setToolTip(QStringLiteral("Bild Einstellen"));
    SBBildLoeschen = knopf("SBBildLoeschen", QStringLiteral("Bild Löschen"));
    SBBildLoeschen->setToolTip(QStringLiteral("Bild Löschen"));

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("OK"), FormTeile::Anordnung::Rechts,
                                                 [this] { BitBtnHilfeClick(); });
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
        m_geaendert = true;
    });
    connect(DBLookupComboBoxVerantwortlich, &QComboBox::currentIndexChanged, this, [this] {
        IBQAllgemein.personId = DBLookupComboBoxVerantwortlich->keyValue();
        m_geaendert = true;
    });
}

int TFormVereinsdaten::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormVereinsdaten::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    FormActivate();
}

void TFormVereinsdaten::Meldung(const QString &text)
{
    TFormFehler::Zeige(this, QStringLiteral("Vereinsdaten   ---   Meldung"), text);
}

void TFormVereinsdaten::FormActivate()
{
    StVerein->setText(g_Company);
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    {
        // Filling the lists is no choice of the user.
        const QSignalBlocker a(DBLookupComboBoxLV);
        const QSignalBlocker b(DBLookupComboBoxVerantwortlich);
        if (!IBQLV->Oeffnen(db, QString::fromUtf8(LVSql)))
            Meldung(DbError::text(IBQLV->lastError()));
        if (!IBQMeldeAdressen->Oeffnen(db, QString::fromUtf8(MeldeAdressenSql)))
            Meldung(DbError::text(IBQMeldeAdressen->lastError()));
        DBLookupComboBoxLV->setLookup(IBQLV, qMax(0, IBQLV->spalte(QStringLiteral("LV_ID"))),
                                      qMax(0, IBQLV->spalte(QStringLiteral("NAME"))));
        DBLookupComboBoxVerantwortlich->setLookup(IBQMeldeAdressen, qMax(0, IBQMeldeAdressen->spalte(QStringLiteral("PERSON_ID"))),
                                                  qMax(0, IBQMeldeAdressen->spalte(QStringLiteral("VOLLNAME"))));
    }
    OeffneAllgemein();
}

void TFormVereinsdaten::OeffneAllgemein()
{
    QString fehler;
    if (!LeseAllgemein(DMVarnoIB->IBDBVarno(), &IBQAllgemein, &fehler))
        Meldung(fehler);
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
    Bild->clear();
    if (!IBQAllgemein.hatLogo()) {
        Bild->setVisible(false);
        return;
    }
    QPixmap p;
    if (p.loadFromData(IBQAllgemein.logo.toByteArray()))
        Bild->setPixmap(p);
    else
        // Stays visible so that the user sees there is a logo to delete.
        Bild->setText(QStringLiteral("Bild nicht lesbar"));
    Bild->setVisible(true);
}

bool TFormVereinsdaten::SchreibeMitLogo(const QVariant &logo)
{
    AllgemeinZeile zeile = IBQAllgemein;
    zeile.logo = logo;
    QString fehler;
    if (!SchreibeAllgemein(DMVarnoIB->IBDBVarno(), zeile, &fehler)) {
        Meldung(fehler);
        return false;
    }
    OeffneAllgemein();
    return true;
}

void TFormVereinsdaten::SBBildEinfuegenClick()
{
    if (!IBQAllgemein.vorhanden)
        return;
    if (IBQAllgemein.hatLogo()) {
        TFormFehler::Zeige(this, QStringLiteral("Bild Zuordnen   ---   Meldung"),
                           QStringLiteral("Sie müssen erst das aktuelle Bild Löschen!"), Qt::black);
        return;
    }
    QString datei = Seams::get().openFileName(this, QStringLiteral("Datei für Bild auswählen"), QString(),
                                              QStringLiteral("JPeg-Dateien (*.jpg)"));
    if (datei.isEmpty())
        return;
    // A name typed without extension means the jpg file.
    if (!QFileInfo::exists(datei) && QFileInfo(datei).suffix().isEmpty() && QFileInfo::exists(datei + QStringLiteral(".jpg")))
        datei += QStringLiteral(".jpg");
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        TFormFehler::Zeige(this, QStringLiteral("Bild Zuordnen   ---   Meldung"),
                           datei + QStringLiteral(" kann nicht gelesen werden!!!"));
        return;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        TFormFehler::Zeige(this, QStringLiteral("Bild Zuordnen   ---   Meldung"),
                           datei + QStringLiteral(" kann nicht gelesen werden!!!"));
        return;
    }
    // An empty file is still a logo, not "none".
    if (bytes.isNull())
        bytes = QByteArray("", 0);
    SchreibeMitLogo(QVariant(bytes));
}

void TFormVereinsdaten::SBBildLoeschenClick()
{
    if (!IBQAllgemein.vorhanden)
        return;
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Bild    ---   "),
                                   QStringLiteral("Wollen Sie das Bild wirklich löschen?")))
        return;
    Bild->setVisible(false);
    if (!SchreibeMitLogo(QVariant()))
        IBQAllgemeinAfterScroll();
}

void TFormVereinsdaten::BitBtnOKClick()
{
    if (IBQAllgemein.vorhanden && m_geaendert) {
        QString fehler;
        if (SchreibeAllgemein(DMVarnoIB->IBDBVarno(), IBQAllgemein, &fehler))
            m_geaendert = false;
        else
            Meldung(fehler);
    }
    done(mrOk);
}

void TFormVereinsdaten::BitBtnHilfeClick()
{
    DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf"));
}

void TFormVereinsdaten::DBLookupComboBoxLVDropDown()
{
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
    if (!m_abbrechenIstCancel && offen)
        return;
    m_abbrechenIstCancel = true;
    done(mrCancel);
}

void TFormVereinsdaten::SBVereinAendernClick()
{
    if (TFormVereinsname::Frage(this))
        StVerein->setText(g_Company);
}

TFormVereinsname::TFormVereinsname(QWidget *owner)
    : QDialog(owner)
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

    const auto setzeOK = [this] { BitBtnOK->setEnabled(!EVereinsname->text().trimmed().isEmpty()); };
    connect(EVereinsname, &QLineEdit::textChanged, this, setzeOK);
    setzeOK();
}

void TFormVereinsname::BitBtnOKClick()
{
    const QString name = EVereinsname->text().trimmed();
    if (name.isEmpty())
        return;
    if (!SettingsStore::setValue(QStringLiteral("Verein"), name)) {
        TFormFehler::Zeige(this, QStringLiteral("Verein   ---   Meldung"),
                           QStringLiteral("Der Vereinsname kann NICHT gespeichert werden!!!"));
        return;
    }
    g_Company = name;
    done(mrOk);
}

bool TFormVereinsname::Frage(QWidget *owner)
{
    TFormVereinsname f(owner);
    f.EVereinsname->setText(g_Company);
    return Seams::get().showModal(&f) == mrOk;
}

void TFormVereinsname::BeimStart()
{
    g_Company = SettingsStore::value(QStringLiteral("Verein")).trimmed();
    if (g_Company.isEmpty())
        Frage(nullptr);
}
