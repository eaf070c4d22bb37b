#pragma once
#include "vnsenden.h"

// The mail dialog of a team entry: one entry file, any size.
class TFormTeammeldungSenden : public MailSendenBasis
{
    Q_OBJECT
public:
    explicit TFormTeammeldungSenden(QWidget *owner = nullptr);

    QLabel *LTeamMeldedatei;
    QLineEdit *ETeamMeldedatei;

protected:
    bool PruefeDateien() override;
    QStringList Anhaenge() const override;
    Protokoll ProtokollZeile() const override;

private:
    void SBMeldungClick();
};
