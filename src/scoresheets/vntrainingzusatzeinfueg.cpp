/*
 * Picker for additional exercises whose list is opened at most once, guarded by m_offen. The
 * opening happens either when the creator calls Positioniere before showing the dialog or during
 * activation. OK only closes with mrOk; the creator then reads the chosen columns through Gewaehlt
 * and writes the row itself.
 */
#include "vntrainingzusatzeinfueg.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/modalresult.h"
#include "trainingsliste.h"

#include <QLineEdit>
#include <QPushButton>

TFormTrainingZusatzEinfueg::TFormTrainingZusatzEinfueg(QWidget *owner)
    : TrainingAuswahl(owner, QStringLiteral("FormTrainingZusatzEinfueg"), QStringLiteral("TEXT"), 400)
{
    resize(600, 440);
    connect(BitBtnKopieren, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TFormTrainingZusatzEinfueg::OeffneListe()
{
    // Set before opening, so a failed open is not retried by the activation.
    m_offen = true;
    if (const DbFehler e = Trainingsliste::OeffneZusatzuebungen(IBQUebung, DMVarnoIB->IBDBVarno()); e.vorhanden())
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());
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
    // When no row matches, the selection that OeffneListe left on the first row stays.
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
    // A NULL value from the database comes back as an empty string.
    return v.isNull() ? QString() : v.toString();
}

void TFormTrainingZusatzEinfueg::FormActivate()
{
    // A list the creator already positioned stays where it stands.
    if (!m_offen)
        OeffneListe();
    DBGridUebung->setFocus();
}
