/*
 * Supplies the team-entry parts of the shared mail dialog: one XML file row placed among the base
 * class's file rows, plus the three hooks the base sending steps call (the file check, the
 * attachment list and the log row). The file field may stay empty; then nothing is attached and
 * the check passes.
 */
#include "vnteammeldungsenden.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFormTeammeldungSenden::TFormTeammeldungSenden(QWidget *owner)
    : MailSendenBasis(owner)
{
    setObjectName(QStringLiteral("FormTeammeldungSenden"));
    setWindowTitle(QStringLiteral("FormTeammeldungSenden"));

    LTeamMeldedatei = new QLabel(QStringLiteral("Teammeldung:"), this);
    LTeamMeldedatei->setObjectName(QStringLiteral("LTeamMeldedatei"));
    ETeamMeldedatei = new QLineEdit(this);
    ETeamMeldedatei->setObjectName(QStringLiteral("ETeamMeldedatei"));
    // SBMeldung is the base class's tool button, reused here as this row's file chooser.
    FuegeDateiZeileHinzu(LTeamMeldedatei, ETeamMeldedatei, SBMeldung);
    OeffneBeiDoppelklick(ETeamMeldedatei);

    connect(SBMeldung, &QToolButton::clicked, this, &TFormTeammeldungSenden::SBMeldungClick);
}

void TFormTeammeldungSenden::SBMeldungClick()
{
    WaehleDatei(ETeamMeldedatei, QStringLiteral("XML-Dateien(*.xml)"));
}

bool TFormTeammeldungSenden::PruefeDateien()
{
    const QString datei = ETeamMeldedatei->text().trimmed();
    // Only a non-empty name that is not an existing file stops the sending.
    if (!datei.isEmpty() && !QFileInfo(datei).isFile()) {
        Meldung(this, QStringLiteral("Teammeldedatei existiert nicht!"), Qt::red);
        return false;
    }
    return true;
}

QStringList TFormTeammeldungSenden::Anhaenge() const
{
    const QString datei = ETeamMeldedatei->text().trimmed();
    return datei.isEmpty() ? QStringList() : QStringList{datei};
}

MailSendenBasis::Protokoll TFormTeammeldungSenden::ProtokollZeile() const
{
    // Only the entry-file field of the log row is filled; the other fields stay empty.
    Protokoll p;
    p.DateinameMe5 = ETeamMeldedatei->text();
    return p;
}
