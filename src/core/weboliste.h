#pragma once
#include <QString>

// The main window's list of score sheets, as the dialogs below it see it:
// after they add sheets, they reopen the list and go back to a sheet.
class WeboListe
{
public:
    virtual bool OeffneWeboAuswahl(const QString &Aktuellfeld) = 0;
    virtual bool GeheZuWebo(const QString &weboId) = 0;

protected:
    ~WeboListe() = default;
};
