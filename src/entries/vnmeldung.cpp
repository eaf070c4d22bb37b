#include "vnmeldung.h"

#include "platform/dberror.h"
#include "platform/zeilenmarken.h"

#include "meldungpruefen.h"
#include "meldungsdatei.h"
#include "vnsportleranzeig.h"
#include "vnstartermeldungaendern.h"
#include "vnwebodisziplin.h"

#include "core/weboliste.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "core/xmlcheck.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/medienbackend.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/limitedit.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Score sheets created by the last takeover.
int Anzahlwebo = 0;

const QStringList StarterFelder = {
    QStringLiteral("WEBO_ID"),     QStringLiteral("WEBONAME"),   QStringLiteral("DISZI"),
    QStringLiteral("BESTL"),       QStringLiteral("DATUM"),      QStringLiteral("ORT"),
    QStringLiteral("AUFGESTELLT"), QStringLiteral("ISTEINGEFUEGT"), QStringLiteral("MELDENAME"),
    QStringLiteral("JAHR"),        QStringLiteral("GESCHLECHT"), QStringLiteral("MUSIKTITEL"),
    QStringLiteral("MUSIKSTART"),  QStringLiteral("MANNSCHAFT"), QStringLiteral("PRUEFSUMME"),
    QStringLiteral("SPORTGEMEINSCHAFT"), QStringLiteral("EMAIL"),  QStringLiteral("ISTSPORTGEMEINSCHAFT"),
    QStringLiteral("VEREINSPORTGEMEINSCHAFT")};

int spalte(const QString &feld)
{
    return StarterFelder.indexOf(feld);
}

QSqlDatabase mel()
{
    return DMVarnoIB->IBDBVarnoMel();
}

QSqlDatabase haupt()
{
    return DMVarnoIB->IBDBVarno();
}

QString datumText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

QLabel *anzeige(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QToolButton *knopf(QWidget *parent, const char *name, const QString &hint, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(text);
    return b;
}

} // namespace

TFormMeldungUeberpruefen::TFormMeldungUeberpruefen(QWidget *owner)
    : QDialog(owner)
    , IBQMWertungsbogen(new ListenModell(this))
    , IBQSportlerinMeldung(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormMeldungUeberpruefen"));
    setWindowTitle(QStringLiteral("Meldung Überprüfen"));
    resize(980, 640);

    IBQMWertungsbogen->setHorizontalHeaderLabels(StarterFelder);

    auto *kopf = new QGridLayout;
    const QStringList titel = {QStringLiteral("Wettbewerb:"), QStringLiteral("Veranstalter:"), QStringLiteral("Tag und Ort:"),
                               QStringLiteral("Verein:"), QStringLiteral("Übungsverzeichnis:"), QStringLiteral("Meldedatei vom:")};
    DBWettbewerb = anzeige(this, "DBWettbewerb");
    DBVeranstalter = anzeige(this, "DBVeranstalter");
    DBTagOrt = anzeige(this, "DBTagOrt");
    DBVerein = anzeige(this, "DBVerein");
    DBVersion = anzeige(this, "DBVersion");
    DBDatum = anzeige(this, "DBDatum");
    DBZeit = anzeige(this, "DBZeit");
    DBTVersion = anzeige(this, "DBTVersion");
    LVarno = anzeige(this, "LVarno");
    LVarno->setText(QStringLiteral("Varno"));
    const QList<QLabel *> werte = {DBWettbewerb, DBVeranstalter, DBTagOrt, DBVerein, DBVersion};
    for (int i = 0; i < werte.size(); ++i) {
        kopf->addWidget(new QLabel(titel[i], this), i, 0);
        kopf->addWidget(werte[i], i, 1, 1, 4);
    }
    kopf->addWidget(new QLabel(titel[5], this), 5, 0);
    kopf->addWidget(DBDatum, 5, 1);
    kopf->addWidget(DBZeit, 5, 2);
    kopf->addWidget(LVarno, 5, 3);
    kopf->addWidget(DBTVersion, 5, 4);
    kopf->setColumnStretch(4, 1);
    LAbsender = anzeige(this, "LAbsender");
    LAbsender->setAutoFillBackground(true);
    LAbsender->setFixedSize(420, 22);

    const bool gross = QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->logicalDotsPerInch() > 96;

    DBGridWertungsbogen = MeldungPruefen::Gitter(this, "DBGridWertungsbogen", IBQMWertungsbogen,
                                                 {{QStringLiteral("DISZI"), QStringLiteral("Disziplin"), 180},
                                                  {QStringLiteral("WEBONAME"), QStringLiteral("Starter"), 180},
                                                  {QStringLiteral("AUFGESTELLT"), QStringLiteral("Aufg,"), 50},
                                                  {QStringLiteral("BESTL"), QStringLiteral("Bestl."), 50},
                                                  {QStringLiteral("DATUM"), QStringLiteral("Datum"), 80,
                                                   Qt::AlignLeft | Qt::AlignVCenter, true},
                                                  {QStringLiteral("ORT"), QStringLiteral("Ort"), gross ? 94 : 98},
                                                  {QStringLiteral("MUSIKSTART"), QStringLiteral("Musikstart"), 90},
                                                  {QStringLiteral("MUSIKTITEL"), QStringLiteral("Musik"), 150}});
    DBGridWertungsbogen->setSelectionMode(QAbstractItemView::ExtendedSelection);

    DBGridSportler = MeldungPruefen::Gitter(this, "DBGridSportler", IBQSportlerinMeldung,
                                            {{QStringLiteral("SPLIZENZ"), QStringLiteral("Lizenz"), 110},
                                             {QStringLiteral("VOLLNAME2"), QStringLiteral("Name"), 220},
                                             {QStringLiteral("GEBDAT"), QStringLiteral("Geb.dat."), gross ? 146 : 150,
                                              Qt::AlignLeft | Qt::AlignVCenter, true},
                                             {QStringLiteral("STAMM"), QStringLiteral("Stamm"), 60}});

    const MeldungPruefen::Menues menues = MeldungPruefen::MacheMenues(this);
    PMMeldung = menues.PMMeldung;
    DisziplinAendern = menues.DisziplinAendern;
    Startername = menues.Startername;
    PMSportler = menues.PMSportler;
    MSportler = menues.MSportler;

    SBMarkieren = knopf(this, "SBMarkieren", QStringLiteral("alles Markieren"), QStringLiteral("+"));
    SBDemarkieren = knopf(this, "SBDemarkieren", QStringLiteral("alle Markierungen aufheben"), QStringLiteral("-"));
    SBMusik = knopf(this, "SBMusik", QStringLiteral("Musik Abspielen"), QStringLiteral("♪"));
    SBMusikStop = knopf(this, "SBMusikStop", QStringLiteral("Musik Anhalten"), QStringLiteral("■"));

    auto *leiste = new QHBoxLayout;
    for (QToolButton *b : {SBMarkieren, SBDemarkieren, SBMusik, SBMusikStop})
        leiste->addWidget(b);
    leiste->addStretch();
    leiste->addWidget(LAbsender);
    QHBoxLayout *knoepfe = MeldungPruefen::KnopfZeile(this, BitBtnEinlesen, BitBtnZuerueck, BitBtnHilfe,
                                                     [this] { BitBtnEinlesenClick(); });
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(kopf);
    haupt->addLayout(leiste);
    haupt->addWidget(DBGridWertungsbogen, 3);
    haupt->addWidget(DBGridSportler, 1);
    haupt->addLayout(knoepfe);

    connect(SBMarkieren, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBMarkierenClick);
    connect(SBDemarkieren, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBDemarkierenClick);
    connect(SBMusik, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBMusikClick);
    connect(SBMusikStop, &QToolButton::clicked, this, &TFormMeldungUeberpruefen::SBMusikStopClick);
    connect(DisziplinAendern, &QAction::triggered, this, &TFormMeldungUeberpruefen::DisziplinAendernClick);
    connect(Startername, &QAction::triggered, this, &TFormMeldungUeberpruefen::StarternameClick);
    connect(MSportler, &QAction::triggered, this, &TFormMeldungUeberpruefen::MSportlerClick);
    connect(DBGridWertungsbogen, &QAbstractItemView::doubleClicked, this,
            &TFormMeldungUeberpruefen::DBGridWertungsbogenDblClick);
    m_marken = new ZeilenMarken(DBGridWertungsbogen);
    // During a takeover run the athletes are read only when a message shows
    // (and after the run), not for every starter made current.
    connect(DBGridWertungsbogen->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_imLauf)
            m_sportlerAlt = true;
        else
            ZeigeSportler();
    });
    connect(DBGridWertungsbogen, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = DBGridWertungsbogen->indexAt(p);
        if (i.isValid())
            DBGridWertungsbogen->setCurrentIndex(i);
        PMMeldungPopup();
        PMMeldung->popup(DBGridWertungsbogen->viewport()->mapToGlobal(p));
    });
    connect(DBGridSportler, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMSportler->popup(DBGridSportler->viewport()->mapToGlobal(p)); });

    // Creating the dialog opens the entry database of the program folder.
    DMVarnoIB->IBDBVarnoMel().close();
    DMVarnoIB->VerbindeVarnoMel(Meldungsdatenbank::Datei());
}

TFormMeldungUeberpruefen::~TFormMeldungUeberpruefen()
{
    TScrollDBGrid::LoeseModelle(this);
    IBQSportlerinMeldung->clear();
    // The player lets go of the file before its folder goes.
    delete MediaPlayer;
    MediaPlayer = nullptr;
}

int TFormMeldungUeberpruefen::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormMeldungUeberpruefen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aktiviert) {
        m_aktiviert = true;
        FormActivate();
    }
}

void TFormMeldungUeberpruefen::done(int r)
{
    if (!m_deaktiviert) {
        m_deaktiviert = true;
        FormDeactivate();
    }
    QDialog::done(r);
}

void TFormMeldungUeberpruefen::FormActivate()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    // Head: the sending club and the competition.
    QSqlQuery a(mel());
    if (!a.exec(QStringLiteral("select verein,sernr,verband,wettbewerb,tagort,veranstalter,           "
                               "uebungsversion,melde_id,uploaddatei,emailwertungsbericht,           logo from allgemein;")))
        a.exec(QStringLiteral("select * from allgemein"));
    QString version;
    if (a.next()) {
        DBWettbewerb->setText(a.value(QStringLiteral("WETTBEWERB")).toString());
        DBVeranstalter->setText(a.value(QStringLiteral("VERANSTALTER")).toString());
        DBTagOrt->setText(a.value(QStringLiteral("TAGORT")).toString());
        DBVerein->setText(a.value(QStringLiteral("VEREIN")).toString());
        version = a.value(QStringLiteral("UEBUNGSVERSION")).toString();
        DBVersion->setText(version);
    }
    QSqlQuery d(mel());
    if (d.exec(QStringLiteral("select * from datenaustausch;")) && d.next()) {
        DBDatum->setText(datumText(d.value(QStringLiteral("DATUM"))));
        DBZeit->setText(d.value(QStringLiteral("ZEIT")).toString());
        DBTVersion->setText(d.value(QStringLiteral("VERSION")).toString());
    }

    LadeStarter();
    GueltigDatum = Meldungsdatenbank::GueltigVon(haupt(), version).toString(QStringLiteral("dd.MM.yyyy"));
    if (IBQMWertungsbogen->rowCount() > 0)
        Markiere(0, true);
    DBGridWertungsbogen->setFocus();

    QSqlQuery s(mel());
    MailAbsender.clear();
    if (s.exec(QStringLiteral("select * from webo_person where webo_id='-1'; ")) && s.next())
        MailAbsender = s.value(QStringLiteral("EMAIL")).toString();
    QPalette pal = LAbsender->palette();
    if (!MailAbsender.isEmpty()) {
        pal.setColor(QPalette::Window, QColor(0x00, 0xFF, 0x00));
        LAbsender->setText(QStringLiteral("Absender: ") + MailAbsender);
    } else {
        pal.setColor(QPalette::Window, Qt::red);
        LAbsender->setText(QStringLiteral("Kein Absender in Meldedatei"));
    }
    LAbsender->setPalette(pal);

    ZeigeSportler();
    SetzeSchalter();
    QGuiApplication::restoreOverrideCursor();
}

void TFormMeldungUeberpruefen::FormDeactivate()
{
    if (MediaPlayer)
        MediaPlayer->stop();
    IBQSportlerinMeldung->clear();
    DMVarnoIB->IBDBVarnoMel().close();
}

void TFormMeldungUeberpruefen::LadeStarter()
{
    IBQMWertungsbogen->removeRows(0, IBQMWertungsbogen->rowCount());
    // An entry restored from a legacy file has no team flag and no club of a
    // starting community; one filled from an XML entry has both.
    const bool team = Meldungsdatenbank::HatSpalte(mel(), QStringLiteral("WERTUNGSBOGEN"),
                                                   QStringLiteral("ISTSPORTGEMEINSCHAFT"))
                      && Meldungsdatenbank::HatSpalte(mel(), QStringLiteral("WERTUNGSBOGEN"),
                                                      QStringLiteral("VEREINSPORTGEMEINSCHAFT"));
    QSqlQuery q(mel());
    if (!q.exec(QStringLiteral("select webo_id,weboname,diszi,bestl,datum,ort,aufgestellt,           "
                               "Isteingefuegt,meldename,jahr,geschlecht,musiktitel,musikstart,           "
                               "musik,mannschaft,pruefsumme,sportgemeinschaft,email,bild")
                + (team ? QStringLiteral(",istsportgemeinschaft,vereinsportgemeinschaft") : QString())
                + QStringLiteral(" from wertungsbogen order by weboname;")))
        return;
    while (q.next()) {
        QList<QStandardItem *> zeile;
        for (const QString &f : StarterFelder) {
            auto *item = new QStandardItem;
            item->setData(q.record().indexOf(f) >= 0 ? q.value(f) : QVariant(), Qt::DisplayRole);
            item->setEditable(false);
            zeile << item;
        }
        IBQMWertungsbogen->appendRow(zeile);
    }
}

MeldeStarter TFormMeldungUeberpruefen::Starter(int row) const
{
    auto w = [this, row](const char *f) { return IBQMWertungsbogen->index(row, spalte(QString::fromLatin1(f))).data(); };
    MeldeStarter s;
    s.weboId = w("WEBO_ID").toString();
    s.weboname = w("WEBONAME").toString();
    s.diszi = w("DISZI").toString();
    s.bestl = w("BESTL").toString();
    s.datum = w("DATUM");
    s.ort = w("ORT").toString();
    s.aufgestellt = w("AUFGESTELLT").toString();
    s.meldename = w("MELDENAME").toString();
    s.jahr = w("JAHR");
    s.geschlecht = w("GESCHLECHT").toString();
    s.musiktitel = w("MUSIKTITEL").toString();
    s.musikstart = w("MUSIKSTART").toString();
    s.mannschaft = w("MANNSCHAFT").toString();
    s.pruefsumme = w("PRUEFSUMME");
    s.sportgemeinschaft = w("SPORTGEMEINSCHAFT").toString();
    s.email = w("EMAIL").toString();
    s.istsportgemeinschaft = w("ISTSPORTGEMEINSCHAFT").toString();
    s.vereinsportgemeinschaft = w("VEREINSPORTGEMEINSCHAFT").toString();
    return s;
}

void TFormMeldungUeberpruefen::SetzeDisziplin(int row, const QString &text)
{
    IBQMWertungsbogen->setData(IBQMWertungsbogen->index(row, spalte(QStringLiteral("DISZI"))), text);
}

void TFormMeldungUeberpruefen::SetzeStartername(int row, const QString &name)
{
    IBQMWertungsbogen->setData(IBQMWertungsbogen->index(row, spalte(QStringLiteral("WEBONAME"))), name);
}

QList<int> TFormMeldungUeberpruefen::MarkierteZeilen() const
{
    return m_marken->zeilen();
}

void TFormMeldungUeberpruefen::Markiere(int row, bool nurDiese)
{
    QItemSelectionModel *sm = DBGridWertungsbogen->selectionModel();
    if (row < 0 || row >= IBQMWertungsbogen->rowCount())
        return;
    const QModelIndex i = IBQMWertungsbogen->index(row, spalte(QStringLiteral("WEBONAME")));
    QItemSelectionModel::SelectionFlags f = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (nurDiese)
        f |= QItemSelectionModel::Clear;
    sm->setCurrentIndex(i, f);
}

void TFormMeldungUeberpruefen::ZeigeSportler()
{
    const int row = DBGridWertungsbogen->zeile();
    const QString webo = row >= 0 ? Starter(row).weboId : QString();
    IBQSportlerinMeldung->Oeffnen(mel(), QStringLiteral("select * from webo_person where webo_id=? order by gebdat;"),
                                  {webo});
}

void TFormMeldungUeberpruefen::SetzeSchalter()
{
    const bool an = IBQMWertungsbogen->rowCount() > 0;
    BitBtnEinlesen->setEnabled(an);
    SBMusik->setEnabled(an);
}

void TFormMeldungUeberpruefen::SBMarkierenClick()
{
    DBGridWertungsbogen->selectAll();
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, spalte(QStringLiteral("WEBONAME"))),
                                                               QItemSelectionModel::NoUpdate);
    DBGridWertungsbogen->setFocus();
}

void TFormMeldungUeberpruefen::SBDemarkierenClick()
{
    DBGridWertungsbogen->clearSelection();
    if (IBQMWertungsbogen->rowCount() > 0)
        DBGridWertungsbogen->selectionModel()->setCurrentIndex(IBQMWertungsbogen->index(0, spalte(QStringLiteral("WEBONAME"))),
                                                               QItemSelectionModel::NoUpdate);
    DBGridWertungsbogen->setFocus();
}

void TFormMeldungUeberpruefen::PMMeldungPopup()
{
    Markiere(DBGridWertungsbogen->zeile(), true);
    ZeigeSportler();
}

void TFormMeldungUeberpruefen::DBGridWertungsbogenDblClick()
{
    if (DBGridWertungsbogen->zeile() < 0)
        return;
    Anzahlwebo += Uebernehmen({DBGridWertungsbogen->zeile()});
    SetzeSchalter();
}

bool TFormMeldungUeberpruefen::StarterEinlesen(StarterUebernahme &lauf, MeldungsUebernahme::Leser &leser)
{
    const int row = DBGridWertungsbogen->zeile();
    if (row < 0)
        return false;
    const MeldeStarter s = Starter(row);
    MeldungsUebernahme::Quelle quelle;
    QString fehler;
    if (!leser.LeseStarter(lauf, s, &quelle, &fehler)) {
        SchreibeLog(QStringLiteral("Einlesen ") + s.weboname + QStringLiteral(": ") + fehler);
        SportlerNachholen();
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"),
                           s.weboname + QStringLiteral(" konnte NICHT eingelesen werden !!!"));
        return false;
    }
    // A starter whose values do not fit is refused before anything is asked.
    fehler = Ueberlang.value(s.weboId);
    if (fehler.isEmpty())
        fehler = lauf.ZuLang(quelle.starter, quelle.sportler);
    if (!fehler.isEmpty()) {
        SportlerNachholen();
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"), fehler);
        return false;
    }
    const QString vorhanden = lauf.VorhandenerStarter(s.weboname);
    if (!vorhanden.isEmpty())
        SportlerNachholen();
    if (!vorhanden.isEmpty()
        && !TFormLoeschAbfrage::Frage(this, QStringLiteral("Starter Überschreiben"),
                                      QStringLiteral("Wollen Sie den ausgewählten Starter wirklich überschreiben?")))
        return false;
    // The discipline is checked before anything is deleted.
    quelle.starter.disziId = lauf.DisziplinId(s.diszi);
    if (quelle.starter.disziId.isEmpty()) {
        SportlerNachholen();
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"), QStringLiteral("Disziplin existiert NICHT !!!"));
        return false;
    }
    const StarterUebernahme::Ergebnis e = lauf.Uebernehmen(quelle.starter, vorhanden, quelle.uebungen, quelle.sportler);
    if (!e.ok) {
        if (e.zuLang) {
            SportlerNachholen();
            TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"), e.fehler);
            return false;
        }
        SchreibeLog(QStringLiteral("Einlesen ") + s.weboname + QStringLiteral(": ") + e.fehler);
        SportlerNachholen();
        TFormFehler::Zeige(this, QStringLiteral("Einlesen   ---   Meldung"),
                           s.weboname + QStringLiteral(" konnte NICHT eingelesen werden !!!"));
        return false;
    }
    return true;
}

int TFormMeldungUeberpruefen::Uebernehmen(const QList<int> &zeilen)
{
    QList<QPersistentModelIndex> z;
    for (int r : zeilen)
        z << QPersistentModelIndex(IBQMWertungsbogen->index(r, spalte(QStringLiteral("WEBONAME"))));
    // Each starter is made current in turn; its athletes show with a message.
    MeldungsUebernahme::Leser leser(mel());
    m_imLauf = true;
    m_sportlerAlt = false;
    const int n = UebernahmeLauf(this, DBGridWertungsbogen, std::move(z), haupt(), DbBind::parseDate(GueltigDatum),
                                 [this, &leser](StarterUebernahme &lauf) { return StarterEinlesen(lauf, leser); });
    m_imLauf = false;
    if (m_sportlerAlt) {
        m_sportlerAlt = false;
        ZeigeSportler();
    }
    return n;
}

void TFormMeldungUeberpruefen::SportlerNachholen()
{
    if (m_sportlerAlt) {
        m_sportlerAlt = false;
        ZeigeSportler();
    }
}

void TFormMeldungUeberpruefen::BitBtnEinlesenClick()
{
    // The entry's logo comes first, also when nothing is marked.
    if (!Meldungsdatenbank::LogoUebernehmen(haupt(), mel()))
        SchreibeLog(QStringLiteral("Logo der Meldung: ") + haupt().lastError().text());

    const QList<int> markiert = MarkierteZeilen();
    if (markiert.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Einlesen Meldung"), QStringLiteral("Kein Starter markiert !!!"));
        Markiere(DBGridWertungsbogen->zeile(), true);
        DBGridWertungsbogen->setFocus();
        return;
    }
    Anzahlwebo = Uebernehmen(markiert);
    ZeigeAnzahlEingelesen(this, Anzahlwebo);
    Markiere(DBGridWertungsbogen->zeile(), true);
    DBGridWertungsbogen->setFocus();
    SetzeSchalter();
}

void TFormMeldungUeberpruefen::SBMusikClick()
{
    const int row = DBGridWertungsbogen->zeile();
    QByteArray musik;
    if (row >= 0) {
        QSqlQuery q(mel());
        q.prepare(QStringLiteral("select musik from wertungsbogen where webo_id=?"));
        q.addBindValue(DbBind::key(Starter(row).weboId));
        if (q.exec() && q.next())
            musik = q.value(0).toByteArray();
    }
    if (musik.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Musik-Meldung"), QStringLiteral("Zu diesem Starter ist keine Musik vorhanden!!!"));
        return;
    }
    // The player is made only now: most reviews never play music, and without
    // a complete media back end making one would take the program down.
    if (!MedienBackend::Bereit()) {
        TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"), MedienBackend::Meldung());
        return;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"), QStringLiteral("Keine Soundkarte aktiv!"), Qt::black);
        return;
    }
    if (!MediaPlayer) {
        MediaPlayer = new QMediaPlayer(this);
        MediaPlayer->setObjectName(QStringLiteral("MediaPlayer"));
        MediaPlayer->setAudioOutput(new QAudioOutput(MediaPlayer));
    }
    MediaPlayer->stop();
    MediaPlayer->setSource(QUrl());
    // A folder of this process only (mode 0700, unpredictable name): nobody
    // else can place a link there or read or overwrite the file.
    if (!m_musikOrdner) {
        auto ordner = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/varno-musik-XXXXXX"));
        if (!ordner->isValid()) {
            TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"),
                               QStringLiteral("Kein temporärer Ordner für die Musik: ") + ordner->errorString());
            return;
        }
        m_musikOrdner = std::move(ordner);
    }
    const QString datei = MusikDatei();
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(musik) != musik.size() || !f.flush()) {
        TFormFehler::Zeige(this, QStringLiteral("Sound Abspielen - Meldung"), datei + QStringLiteral(" ist NICHT beschreibbar !!!"));
        return;
    }
    f.close();
    MediaPlayer->setSource(QUrl::fromLocalFile(datei));
    MediaPlayer->setPosition(0);
    MediaPlayer->play();
}

QString TFormMeldungUeberpruefen::MusikDatei() const
{
    return m_musikOrdner ? m_musikOrdner->filePath(QStringLiteral("varno.wav")) : QString();
}

void TFormMeldungUeberpruefen::SBMusikStopClick()
{
    if (MediaPlayer)
        MediaPlayer->stop();
}

void TFormMeldungUeberpruefen::DisziplinAendernClick()
{
    const int row = DBGridWertungsbogen->zeile();
    if (row < 0)
        return;
    const MeldeStarter s = Starter(row);
    QString neu;
    if (MeldungPruefen::NeueDisziplin(this, s.weboname, s.diszi, &neu) && !neu.isEmpty())
        SetzeDisziplin(row, neu);
}

void TFormMeldungUeberpruefen::StarternameClick()
{
    const int row = DBGridWertungsbogen->zeile();
    QString neu;
    if (row >= 0 && MeldungPruefen::NeuerName(this, Starter(row).weboname, &neu))
        SetzeStartername(row, neu);
}

void TFormMeldungUeberpruefen::MSportlerClick()
{
    const int row = DBGridWertungsbogen->zeile();
    const int a = DBGridSportler->zeile();
    if (row < 0 || a < 0)
        return;
    MeldungPruefen::ZeigeSportler(this, Starter(row).weboname, [this, a](const char *f) {
        const QVariant v = IBQSportlerinMeldung->wert(a, QString::fromLatin1(f));
        return qstrcmp(f, "GEBDAT") == 0 ? datumText(v) : v.toString();
    });
}

void XMLEinlesen(QWidget *owner, const QString &Dateiname, const QString &AktuellerWebo)
{
    const QString zuGross = MeldedateiZuGross(Dateiname);
    if (!zuGross.isEmpty()) {
        TFormFehler::Zeige(owner, QStringLiteral("Einlesen Meldung"), zuGross);
        return;
    }
    if (!XMLCheck(Dateiname, QStringLiteral("kunstradmeldung.xsd"), true))
        return;

    // Nothing but a restore ever made an entry database: this path makes a
    // fresh, empty one and fills it from the file in one transaction.
    const QString ziel = Meldungsdatenbank::Datei();
    const auto weg = [&ziel] {
        DMVarnoIB->IBDBVarnoMel().close();
        QFile::remove(ziel);
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    DMVarnoIB->IBDBVarnoMel().close();
    QString fehler;
    if (!Meldungsdatenbank::Anlegen(ziel, &fehler)) {
        QGuiApplication::restoreOverrideCursor();
        SchreibeLog(QStringLiteral("Meldedatei ") + Dateiname + QStringLiteral(": ") + fehler);
        TFormFehler::Zeige(owner, QStringLiteral("Einlesen Meldung"), QStringLiteral("Datei konnte NICHT gelesen werden!!!"));
        return;
    }
    {
        TFormMeldungUeberpruefen f(owner);
        f.setWindowTitle(QStringLiteral("Meldung Einlesen   ---   ") + Dateiname);
        if (!DMVarnoIB->IBDBVarnoMel().isOpen()
            || !Meldungsdatenbank::AusXmlFuellen(DMVarnoIB->IBDBVarnoMel(), Dateiname, &f.Ueberlang, &fehler)) {
            if (fehler.isEmpty())
                fehler = DbError::text(DMVarnoIB->IBDBVarnoMel().lastError());
            QGuiApplication::restoreOverrideCursor();
            weg();
            SchreibeLog(QStringLiteral("Meldedatei ") + Dateiname + QStringLiteral(": ") + fehler);
            TFormFehler::Zeige(owner, QStringLiteral("Einlesen Meldung"), QStringLiteral("Datei konnte NICHT gelesen werden!!!"));
            return;
        }
        QGuiApplication::restoreOverrideCursor();
        f.ShowModal();
    }
    weg();

    // The main window's list shows the new sheets and returns to its sheet.
    for (QWidget *w = owner; w; w = w->parentWidget())
        if (auto *haupt = dynamic_cast<WeboListe *>(w)) {
            haupt->OeffneWeboAuswahl(DMVarnoIB->Aktuell);
            haupt->GeheZuWebo(AktuellerWebo);
            break;
        }
}
