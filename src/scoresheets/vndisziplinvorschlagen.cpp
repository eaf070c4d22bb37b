/*
 * Proposes disciplines for one score sheet from the ages and the number of its athletes, and
 * stores the one chosen. The creator sets Starter, Jahr, Startername and Geschlecht before the
 * dialog is shown. FormActivate reads the athletes' birth dates and turns them into the youngest
 * and oldest age with BerechneAlter. It then queries the upper age limit and the matching
 * disciplines, and selects the first proposal. OK writes the chosen DISZI_ID to the sheet through
 * Kerndaten::DisziplinSetzen.
 */
#include "vndisziplinvorschlagen.h"
#include "disziplindaten.h"

#include "platform/dberror.h"
#include "core/kerndaten.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

namespace DisziplinVorschlag {

// Example: with sheet year Y and birth years Y-15 and Y-10, hoechstes is 15 and niedrigstes is 10.
// The start values 0 and 99 remain when no valid date is given, so an empty list yields 0, 99 and
// bekannt true.
Alter BerechneAlter(const QList<QDate> &geburtsdaten, const QDate &jahrWebo, int laufendesJahr)
{
    Alter a;
    const int jahr = jahrWebo.isValid() ? jahrWebo.year() : laufendesJahr;
    for (const QDate &geb : geburtsdaten) {
        // The remaining athletes still count toward the age range; only bekannt records that a
        // date is missing.
        if (!geb.isValid()) {
            a.bekannt = false;
            continue;
        }
        const int alter = jahr - geb.year();
        a.hoechstes = qMax(a.hoechstes, alter);
        a.niedrigstes = qMin(a.niedrigstes, alter);
    }
    return a;
}
}

TFormDisziplinVorschlagen::TFormDisziplinVorschlagen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQAlterOben(new VarnoListe(this))
    , IBQDisziVorschlagen(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormDisziplinVorschlagen"));
    setWindowTitle(QStringLiteral("Disziplin Vorschlagen   ---   "));

    DBGridDisziplinen = new TScrollDBGrid(this);
    DBGridDisziplinen->setObjectName(QStringLiteral("DBGridDisziplinen"));
    DBGridDisziplinen->setAlwaysShowVScroll(true);
    DBGridDisziplinen->setModel(IBQDisziVorschlagen);
    DBGridDisziplinen->horizontalHeader()->setStretchLastSection(true);

    auto *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe);
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridDisziplinen);
    haupt->addLayout(knoepfe);
    resize(480, 360);

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDisziplinVorschlagen::BitBtnOKClick);
}

void TFormDisziplinVorschlagen::FormActivate()
{
    setWindowTitle(QStringLiteral("Disziplin Vorschlagen   ---   ") + Startername);

    // The shared athlete list normally stands on this sheet already.
    if (DMVarnoIB->SportlerVorhandenWebo != Starter)
        DMVarnoIB->OeffneSportlerVorhanden(Starter);
    // This is the data module's shared athlete list, reopened above only when it belongs to
    // another sheet.
    VarnoListe *sportler = DMVarnoIB->IBQSportlerVorhanden;
    QList<QDate> geburtsdaten;
    for (int r = 0; r < sportler->rowCount(); ++r) {
        const QVariant geb = sportler->wert(r, QStringLiteral("GEBDAT"));
        geburtsdaten << (geb.isNull() ? QDate() : geb.toDate());
    }
    // When Jahr does not parse to a valid date, the current year from Seams is used instead.
    const DisziplinVorschlag::Alter alter = DisziplinVorschlag::BerechneAlter(
        geburtsdaten, DbBind::parseDate(Jahr), Seams::get().now().date().year());

    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // 99 stays the upper age when the query fails, returns no row or returns a NULL limit.
    int alterOben = 99;
    // The youngest athlete's age is the input for the upper-limit lookup.
    if (const DbFehler e = Disziplindaten::OeffneAlterOben(IBQAlterOben, db, alter.niedrigstes); e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());
    else if (IBQAlterOben->rowCount() > 0 && !IBQAlterOben->wert(0, QStringLiteral("ALTERERLAUBT")).isNull())
        alterOben = IBQAlterOben->wert(0, QStringLiteral("ALTERERLAUBT")).toInt();

    // Without every birth date the ages are unknown and nothing can be proposed.
    if (const DbFehler e = Disziplindaten::OeffneVorschlaege(IBQDisziVorschlagen, db, alter.bekannt, sportler->rowCount(),
                                                            Geschlecht, alter.hoechstes, alterOben);
        e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());

    // This relies on the proposal query's column order: column 0 is the shown name and column 1 is
    // hidden.
    IBQDisziVorschlagen->setHeaderData(0, Qt::Horizontal, QStringLiteral("Mögliche Disziplinen"));
    DBGridDisziplinen->setColumnHidden(1, true);
    if (IBQDisziVorschlagen->rowCount() > 0) {
        DBGridDisziplinen->setCurrentIndex(IBQDisziVorschlagen->index(0, 0));
        DBGridDisziplinen->selectRow(0);
    }
}

void TFormDisziplinVorschlagen::BitBtnOKClick()
{
    const QModelIndex cur = DBGridDisziplinen->currentIndex();
    // Also covers an empty proposal list, where no row can be current.
    if (!cur.isValid() || IBQDisziVorschlagen->rowCount() == 0) {
        // Nothing to assign: the sheet keeps its discipline.
        done(mrCancel);
        return;
    }
    const QString diszi = DbBind::keyText(IBQDisziVorschlagen->wert(cur.row(), QStringLiteral("DISZI_ID")));
    if (const DbFehler e = Kerndaten::DisziplinSetzen(DMVarnoIB->IBDBVarno(), diszi, DbBind::key(Starter)); e.vorhanden()) {
        // The dialog stays open with the choice; OK tries again.
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"),
                           QStringLiteral("Die Disziplin wurde NICHT gespeichert!!!\n") + e.text());
        return;
    }
    done(mrOk);
}
