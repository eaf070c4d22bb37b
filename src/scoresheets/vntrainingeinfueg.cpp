#include "vntrainingeinfueg.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "trainingsliste.h"
#include "platform/limitedit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

TFormTrainingEinfueg::TFormTrainingEinfueg(QWidget *owner)
    : QDialog(owner)
    , IBQUebung(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormTrainingEinfueg"));
    resize(640, 480);

    DBGridUebung = new TScrollDBGrid(this);
    DBGridUebung->setObjectName(QStringLiteral("DBGridUebung"));
    DBGridUebung->setAlwaysShowVScroll(true);
    DBGridUebung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridUebung->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridUebung->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridUebung->setSpalten({{QStringLiteral("NR"), QStringLiteral("Nr"), 60},
                              {QStringLiteral("DEUTSCH"), QStringLiteral("Text"), 420},
                              {QStringLiteral("PUNKTE"), QStringLiteral("Pkte"), 50, Qt::AlignRight | Qt::AlignVCenter}});
    DBGridUebung->setModel(IBQUebung);

    LPrioritaet = new QLabel(QStringLiteral("Priorität:"), this);
    LPrioritaet->setObjectName(QStringLiteral("LPrioritaet"));
    EPrioritaet = new LimitEdit(this);
    EPrioritaet->setObjectName(QStringLiteral("EPrioritaet"));
    static_cast<LimitEdit *>(EPrioritaet)->setLimit(20);
    LPrioritaet->setBuddy(EPrioritaet);
    LVersuche = new QLabel(QStringLiteral("Versuche:"), this);
    LVersuche->setObjectName(QStringLiteral("LVersuche"));
    EVersuche = new LimitEdit(this);
    EVersuche->setObjectName(QStringLiteral("EVersuche"));
    static_cast<LimitEdit *>(EVersuche)->setLimit(3);
    LVersuche->setBuddy(EVersuche);

    BitBtnKopieren = new QPushButton(QStringLiteral("OK"), this);
    BitBtnKopieren->setObjectName(QStringLiteral("BitBtnKopieren"));
    BitBtnKopieren->setDefault(true);
    BitBtnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));

    auto *edits = new QGridLayout;
    edits->addWidget(LPrioritaet, 0, 0);
    edits->addWidget(EPrioritaet, 0, 1);
    edits->addWidget(LVersuche, 1, 0);
    edits->addWidget(EVersuche, 1, 1);
    edits->setColumnStretch(2, 1);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BitBtnKopieren);
    knoepfe->addWidget(BitBtnAbbrechen);
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtnHilfe);
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridUebung, 1);
    haupt->addLayout(edits);
    haupt->addLayout(knoepfe);

    connect(BitBtnKopieren, &QPushButton::clicked, this, &TFormTrainingEinfueg::BitBtnKopierenClick);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BitBtnHilfe, &QPushButton::clicked, this, [] { DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf")); });
    connect(DBGridUebung, &QAbstractItemView::doubleClicked, this, &TFormTrainingEinfueg::BitBtnKopierenClick);
}

int TFormTrainingEinfueg::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormTrainingEinfueg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aktiviert) {
        m_aktiviert = true;
        FormActivate();
    }
}

void TFormTrainingEinfueg::FormActivate()
{
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // The family of the discipline that the main window shows for the sheet.
    QString uebziffer;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select disziplin.uebziffer from wertungsbogen join disziplin on "
                                 "disziplin.diszi_id=wertungsbogen.diszi_id where wertungsbogen.webo_id=?;"));
        q.addBindValue(DbBind::key(StarterUebung));
        if (q.exec() && q.next())
            uebziffer = q.value(0).toString();
    }
    const QVariant datum = DbBind::date(Uebungsdatum);
    if (!IBQUebung->Oeffnen(db,
                            QStringLiteral("select * from uebung where uebziffer=? and uebung.gueltigvon<=? and "
                                           "uebung.gueltigbis>=? order by nr;"),
                            {uebziffer, datum, datum}))
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), IBQUebung->lastError().text());
    int zeile = IBQUebung->rowCount() > 0 ? 0 : -1;
    if (Art == QStringLiteral("Ändern")) {
        const int r = IBQUebung->finde(QStringLiteral("NR"), UebNr);
        if (r >= 0)
            zeile = r;
    }
    if (zeile >= 0) {
        DBGridUebung->setCurrentIndex(IBQUebung->index(zeile, IBQUebung->spalte(QStringLiteral("NR"))));
        DBGridUebung->selectRow(zeile);
    }
    DBGridUebung->setFocus();
}

void TFormTrainingEinfueg::BitBtnKopierenClick()
{
    // A stored text longer than its field is kept unless the user edited it.
    if (LimitEdit *zl = LimitEdit::ersteZuLange(this)) {
        TFormFehler::Zeige(this, windowTitle() + QStringLiteral(" - Meldung"), zl->meldung());
        zl->setFocus();
        return;
    }
    const int zeile = DBGridUebung->zeile();
    if (zeile < 0)
        return; // nothing listed, nothing to copy
    Trainingsliste::Eintrag e;
    e.nr = IBQUebung->wert(zeile, QStringLiteral("NR")).toString();
    e.text = IBQUebung->wert(zeile, QStringLiteral("DEUTSCH")).toString();
    e.punkte = IBQUebung->wert(zeile, QStringLiteral("PUNKTE")).toString();
    e.prioritaet = EPrioritaet->text();
    e.versuche = EVersuche->text();
    e.typ = QStringLiteral("0");
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    QString fehler;
    if (Art == QStringLiteral("Einfügen")) {
        if (Trainingsliste::nummerVorhanden(db, StarterUebung, e.nr)) {
            TFormFehler::Zeige(this, QStringLiteral("Trainingsübung-Meldung"),
                               QStringLiteral("Diese Übungsnummer ist bereits in den Trainingsübungen vorhanden!!!"));
            return;
        }
        if (!Trainingsliste::einfuegen(db, StarterUebung, Position, e, Trainingsliste::Platz::UmEins, &NeueId, &fehler)) {
            TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), fehler);
            return;
        }
    } else if (!Trainingsliste::aendern(db, Webo_Taining_Id, e, &fehler)) {
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), fehler);
        return;
    }
    done(mrOk);
}
