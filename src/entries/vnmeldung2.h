#pragma once
#include "vnmeldung.h"

// "Meldung Einlesen": the review of a received club entry read into the
// staging tables.
class TFormMeldungueberpruefen2 : public TFormMeldungUeberpruefen
{
    Q_OBJECT
public:
    explicit TFormMeldungueberpruefen2(QWidget *owner = nullptr)
        : TFormMeldungUeberpruefen(Quelle::Einlesetabellen, owner)
    {
    }
};

// "Meldung Einlesen": checks the file against its schema and, when it passes,
// shows the review dialog for it. False when the check refused the file (the
// check has said why). Requerying the main list is the caller's part.
bool XMLEinlesen2(QWidget *owner, const QString &Dateiname);
