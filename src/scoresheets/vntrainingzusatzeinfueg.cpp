#include "vntrainingzusatzeinfueg.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/limitedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

TFormTrainingZusatzEinfueg::TFormTrainingZusatzEinfueg(QWidget *owner)
    : QDialog(owner)
    , IBQUebung(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormTrainingZusatzEinfueg"));
    resize(600, 440);

    DBGridUebung = new TScrollDBGrid(this);
    DBGridUebung->setObjectName(QStringLiteral("DBGridUebung"));
    DBGridUebung->setAlwaysShowVScroll(true);
    DBGridUebung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridUebung->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridUebung->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridUebung->setSpalten({{QStringLiteral("NR"), QStringLiteral("Nr"), 60},
                              {QStringLiteral("TEXT"), QStringLiteral("Text"), 400},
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

    connect(BitBtnKopieren, &QPushButton::clicked, this, [this] {
        // A stored text longer than its field is kept unless the user edited it.
        if (LimitEdit *zl = LimitEdit::ersteZuLange(this)) {
            TFormFehler::Zeige(this, windowTitle() + QStringLiteral(" - Meldung"), zl->meldung());
            zl->setFocus();
            return;
        }
        done(mrOk);
    });
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BitBtnHilfe, &QPushButton::clicked, this, [] { DMVarnoIB->Hilfe(g_Ordner + QStringLiteral("varno.pdf")); });
}

int TFormTrainingZusatzEinfueg::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormTrainingZusatzEinfueg::OeffneListe()
{
    m_offen = true;
    if (!IBQUebung->Oeffnen(DMVarnoIB->IBDBVarno(), QStringLiteral("select * from zusatzuebung order by text;")))
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), IBQUebung->lastError().text());
    if (IBQUebung->rowCount() > 0) {
        DBGridUebung->setCurrentIndex(IBQUebung->index(0, IBQUebung->spalte(QStringLiteral("NR"))));
        DBGridUebung->selectRow(0);
    }
}

bool TFormTrainingZusatzEinfueg::Positioniere(const QString &text)
{
    if (!m_offen)
        OeffneListe();
    const int r = IBQUebung->finde(QStringLiteral("TEXT"), text);
    if (r < 0)
        return false;
    DBGridUebung->setCurrentIndex(IBQUebung->index(r, IBQUebung->spalte(QStringLiteral("NR"))));
    DBGridUebung->selectRow(r);
    return true;
}

QString TFormTrainingZusatzEinfueg::Gewaehlt(const QString &spalte) const
{
    const int r = DBGridUebung->zeile();
    if (r < 0)
        return {};
    const QVariant v = IBQUebung->wert(r, spalte);
    return v.isNull() ? QString() : v.toString();
}

void TFormTrainingZusatzEinfueg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aktiviert) {
        m_aktiviert = true;
        // A list the creator already positioned stays where it stands.
        if (!m_offen)
            OeffneListe();
        DBGridUebung->setFocus();
    }
}
