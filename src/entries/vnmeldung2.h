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
