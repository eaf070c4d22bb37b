#include "vnabwertungen.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "platform/transaction.h"
#include "vnabwertungenbearbeiten.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

TFormAbwertungen::TFormAbwertungen(QWidget *owner)
    : QDialog(owner)
    , IBQAbwertungen(new VarnoListe(this))
    , IBQUebungen(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormAbwertungen"));
    setWindowTitle(QStringLiteral("Abwertungen"));

    DBGridAbwertungen = new TScrollDBGrid(this);
    DBGridAbwertungen->setObjectName(QStringLiteral("DBGridAbwertungen"));
    DBGridAbwertungen->setAlwaysShowVScroll(true);
    DBGridAbwertungen->setModel(IBQAbwertungen);

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)), Knoepfe::Raum(), FormTeile::Hilfe(BitBtnHilfe)});

    PMAbwertungen = new QMenu(this);
    PMAbwertungen->setObjectName(QStringLiteral("PMAbwertungen"));
    WertungsbogenUebernehmen = PMAbwertungen->addAction(QStringLiteral("Wertungsbogen Übernehmen"));
    WertungsbogenUebernehmen->setObjectName(QStringLiteral("WertungsbogenUebernehmen"));
    PMAbwertungen->addSeparator();
    AbwertungenBearbeiten = PMAbwertungen->addAction(QStringLiteral("Abwertungen Bearbeiten"));
    AbwertungenBearbeiten->setObjectName(QStringLiteral("AbwertungenBearbeiten"));
    // The menu belongs to the whole form, the grid included.
    setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridAbwertungen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMAbwertungen->popup(mapToGlobal(p)); });
    connect(DBGridAbwertungen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMAbwertungen->popup(DBGridAbwertungen->viewport()->mapToGlobal(p)); });

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridAbwertungen);
    haupt->addLayout(knoepfe);
    resize(760, 460);

    connect(WertungsbogenUebernehmen, &QAction::triggered, this, &TFormAbwertungen::WertungsbogenUebernehmenClick);
    connect(AbwertungenBearbeiten, &QAction::triggered, this, &TFormAbwertungen::AbwertungenBearbeitenClick);
}

int TFormAbwertungen::ShowModal()
{
    return Seams::get().showModal(this);
}

void TFormAbwertungen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aktiviert) {
        m_aktiviert = true;
        OeffneListe();
    }
}

void TFormAbwertungen::OeffneListe()
{
    // Only exercises whose catalogue row exists are listed.
    if (!IBQAbwertungen->Oeffnen(
            DMVarnoIB->IBDBVarno(),
            QStringLiteral("select reihenfolge,prozent1,x1,welle1,strich1,kreis1,taktik1, "
                           "prozent2,x2,welle2,strich2,kreis2,taktik2, prozent3,x3,welle3,strich3,kreis3,taktik3, "
                           "nr,deutsch,punkte from start_uebung,uebung where start_id=? and "
                           "start_uebung.uebung_id=uebung.uebung_id order by reihenfolge;"),
            {DbBind::key(Wertung)}))
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), DbError::text(IBQAbwertungen->lastError()));

    // The deductions are read but not shown.
    QHeaderView *kopf = DBGridAbwertungen->horizontalHeader();
    for (int c = 0; c < IBQAbwertungen->columnCount(); ++c)
        DBGridAbwertungen->setColumnHidden(c, true);
    static const struct { const char *spalte; const char *titel; } Spalten[] = {
        {"REIHENFOLGE", ""}, {"NR", "Nr"}, {"DEUTSCH", "Text"}, {"PUNKTE", "Pkte"}};
    int position = 0;
    for (const auto &s : Spalten) {
        const int c = IBQAbwertungen->spalte(QString::fromLatin1(s.spalte));
        if (c < 0)
            continue;
        IBQAbwertungen->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(s.titel));
        DBGridAbwertungen->setColumnHidden(c, false);
        kopf->moveSection(kopf->visualIndex(c), position++);
    }
    DBGridAbwertungen->setColumnWidth(IBQAbwertungen->spalte(QStringLiteral("REIHENFOLGE")), 40);
    DBGridAbwertungen->setColumnWidth(IBQAbwertungen->spalte(QStringLiteral("DEUTSCH")), 420);
    if (IBQAbwertungen->rowCount() > 0) {
        DBGridAbwertungen->setCurrentIndex(IBQAbwertungen->index(0, IBQAbwertungen->spalte(QStringLiteral("NR"))));
        DBGridAbwertungen->selectRow(0);
    }
    // Exercise rows need a stored score record to belong to.
    WertungsbogenUebernehmen->setEnabled(!Wertung.isEmpty());
}

void TFormAbwertungen::WertungsbogenUebernehmenClick()
{
    if (Wertung.isEmpty())
        return;
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    const auto dbFehler = [this](const QString &text) {
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), text);
    };
    if (!IBQUebungen->Oeffnen(db, QStringLiteral("select webo_id,Uebung_id,reihenfolge from webo_uebung where webo_id=?;"),
                              {DbBind::key(Webo)})) {
        dbFehler(DbError::text(IBQUebungen->lastError()));
        return;
    }
    // The whole takeover or nothing. Rows already in the record stay, so a
    // second takeover adds the exercises again.
    TransactionGuard tr(db);
    for (int r = 0; r < IBQUebungen->rowCount(); ++r) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into start_uebung(start_id,uebung_id,reihenfolge) values(:Wertung,:Uebung,:Reihenfolge);"));
        q.bindValue(QStringLiteral(":Wertung"), DbBind::key(Wertung));
        q.bindValue(QStringLiteral(":Uebung"), IBQUebungen->wert(r, QStringLiteral("UEBUNG_ID")));
        const QVariant reihenfolge = IBQUebungen->wert(r, QStringLiteral("REIHENFOLGE"));
        q.bindValue(QStringLiteral(":Reihenfolge"),
                    reihenfolge.isNull() ? DbBind::nullOf(QMetaType::Short) : QVariant::fromValue<qint16>(qint16(reihenfolge.toInt())));
        if (!q.exec()) {
            dbFehler(DbError::text(q.lastError()));
            return;
        }
    }
    if (!tr.commit()) {
        dbFehler(DbError::text(db.lastError(), db));
        return;
    }
    OeffneListe();
}

void TFormAbwertungen::AbwertungenBearbeitenClick()
{
    const QModelIndex cur = DBGridAbwertungen->currentIndex();
    const int zeile = cur.isValid() ? cur.row() : -1;
    TFormAbwertungenBearbeiten f(this);
    f.setWindowTitle(QStringLiteral("Abwertungen Bearbeiten   ---  ") + IBQAbwertungen->wert(zeile, QStringLiteral("NR")).toString()
                     + QStringLiteral("-") + IBQAbwertungen->wert(zeile, QStringLiteral("DEUTSCH")).toString());
    f.ShowModal();
}
