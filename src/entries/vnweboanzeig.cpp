#include "vnweboanzeig.h"

#include "meldungsdaten.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TFormWeboAnzeig::TFormWeboAnzeig(QWidget *owner)
    : VarnoFormular(owner)
    , IBQWeboAnzeig(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormWeboAnzeig"));
    setWindowTitle(QStringLiteral("FormWeboAnzeig"));

    DBGridWeboAnzeig = new QTableView(this);
    DBGridWeboAnzeig->setObjectName(QStringLiteral("DBGridWeboAnzeig"));
    DBGridWeboAnzeig->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridWeboAnzeig->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridWeboAnzeig->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridWeboAnzeig->verticalHeader()->setVisible(false);
    DBGridWeboAnzeig->setModel(IBQWeboAnzeig);

    LAufgestellt = new QLabel(this);
    LAufgestellt->setObjectName(QStringLiteral("LAufgestellt"));
    QHBoxLayout *k =
        Knoepfe::Zeile(this, {Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)), HilfeKnopf(BitBtnHilfe)});
    k->insertWidget(0, LAufgestellt, 1);
    auto *h = new QVBoxLayout(this);
    h->addWidget(DBGridWeboAnzeig, 1);
    h->addLayout(k);
    resize(620, 480);
}

void TFormWeboAnzeig::FormActivate()
{
    setWindowTitle(QStringLiteral("Wertungsbogen ---   ") + WeboName);
    Meldungsdaten::OeffneWeboUebungen(IBQWeboAnzeig, DMVarnoIB->IBDBVarno(), DbBind::key(Wertungsbogen));
    // Only these four columns are shown.
    const QStringList felder{QStringLiteral("REIHENFOLGE"), QStringLiteral("NR"), QStringLiteral("DEUTSCH"),
                             QStringLiteral("PKT")};
    const QStringList titel{QStringLiteral(" "), QStringLiteral("Nr"), QStringLiteral("Übungstext"),
                            QStringLiteral("Pkt")};
    for (int c = 0; c < IBQWeboAnzeig->columnCount(); ++c)
        DBGridWeboAnzeig->setColumnHidden(c, true);
    for (int i = 0; i < felder.size(); ++i) {
        const int c = IBQWeboAnzeig->spalte(felder[i]);
        if (c < 0)
            continue;
        DBGridWeboAnzeig->setColumnHidden(c, false);
        IBQWeboAnzeig->setHeaderData(c, Qt::Horizontal, titel[i]);
    }
    const int deutsch = IBQWeboAnzeig->spalte(QStringLiteral("DEUTSCH"));
    if (deutsch >= 0)
        DBGridWeboAnzeig->setColumnWidth(deutsch, logicalDpiX() > 96 ? 402 : 406);

    Aufgestellte = 0;
    for (int r = 0; r < IBQWeboAnzeig->rowCount(); ++r) {
        double p = 0;
        if (DbBind::parsePoints(IBQWeboAnzeig->wert(r, QStringLiteral("PKT")).toString().trimmed(), &p))
            Aufgestellte += p;
    }
    if (IBQWeboAnzeig->rowCount() > 0)
        DBGridWeboAnzeig->selectRow(0);
    LAufgestellt->setText(QStringLiteral("Aufgestellte Punktzahl: ")
                          + QString::number(Aufgestellte, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    DBGridWeboAnzeig->setFocus();
}
