/*
 * Holds the dialog for inserting or changing one discipline, and the two checks it runs before
 * saving. The caller fills the gender lookup with OeffneGeschlecht, sets Neu and, for a change,
 * the fields and Diszi, then shows the dialog. FormActivate records the name as it was shown, so a
 * change may keep that name. OK checks the four number fields first, then any field over its
 * length limit, and only then calls Schreiben. Schreiben reloads the existing names, rejects a
 * name already in use and saves through Disziplindaten. The dialog closes with mrOk only after a
 * successful save, and Diszi then holds the row's key.
 */
#include "vndisziplin.h"
#include "disziplindaten.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "platform/dbbind.h"
#include "platform/limitedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace DisziplinRegeln {

// Reports only the first empty field, in a fixed order. For example, with uebzahl "3" and an empty
// uebziffer the result is the Übungsziffer message, even when alter and anzahl are empty too. Only
// emptiness is tested here.
QString FehlendeAngabe(const QString &uebzahl, const QString &uebziffer, const QString &alter,
                       const QString &anzahl)
{
    if (uebzahl.isEmpty())
        return QStringLiteral("Höchstübungszahl ist NICHT korrekt!!!");
    if (uebziffer.isEmpty())
        return QStringLiteral("1. Übungsziffer ist NICHT korrekt!!!");
    if (alter.isEmpty())
        return QStringLiteral("Alter ist NICHT korrekt!!!");
    if (anzahl.isEmpty())
        return QStringLiteral("Sportlerzahl ist NICHT korrekt!!!");
    return {};
}

// With existing names {"Solo","Duo"} and name "Duo", an insert (neu true) finds the name taken. A
// change with nameAlt "Duo" keeps it allowed, while a change with nameAlt "Solo" finds it taken.
bool NameVergeben(const QStringList &vorhandeneNamen, const QString &name, bool neu, const QString &nameAlt)
{
    const bool vorhanden = vorhandeneNamen.contains(name, Qt::CaseSensitive);
    if (neu)
        return vorhanden;
    return vorhanden && name != nameAlt;
}
}

namespace {
// Builds a LimitEdit owned by parent. A limit of 0 or less sets no limit here, and an empty
// pattern adds no validator. The validator is parented to the field, so it is deleted with the
// field.
QLineEdit *neuesFeld(QWidget *parent, const char *name, int maxLaenge, const QString &muster = {})
{
    auto *e = new LimitEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLaenge > 0)
        e->setLimit(maxLaenge);
    if (!muster.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(muster), e));
    return e;
}
}

TFormDisziplin::TFormDisziplin(QWidget *owner)
    : VarnoFormular(owner)
    , IBQGeschlecht(new VarnoListe(this))
    , IBQDisziVorhanden(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormDisziplin"));
    setWindowTitle(QStringLiteral("Disziplin Einfügen"));

    EDisziplin = neuesFeld(this, "EDisziplin", 35);
    ENenngeld = neuesFeld(this, "ENenngeld", 20); // the column's width
    // The patterns also accept the empty string. A cleared number field therefore passes the
    // validator, and FehlendeAngabe reports it on OK.
    EHoechstUebzahl = neuesFeld(this, "EHoechstUebzahl", 2, QStringLiteral("\\d{0,2}"));
    EUebzif = neuesFeld(this, "EUebzif", 1, QStringLiteral("\\d?"));
    EAlter = neuesFeld(this, "EAlter", 2, QStringLiteral("\\d{0,2}"));
    EAnzahl = neuesFeld(this, "EAnzahl", 2, QStringLiteral("\\d{0,2}"));
    EKuerzel = neuesFeld(this, "EKuerzel", 10);
    // A combo box's open list takes Esc itself, so Esc closes the list and not the dialog.
    DBLookupComboBoxGeschlecht = new QComboBox(this);
    DBLookupComboBoxGeschlecht->setObjectName(QStringLiteral("DBLookupComboBoxGeschlecht"));

    LDisziplin = FormTeile::Beschriftung(this, "LDisziplin", QStringLiteral("Disziplin:"));
    LNenngeld = FormTeile::Beschriftung(this, "LNenngeld", QStringLiteral("Nenngeld:"));
    LHoechstUebzahl = FormTeile::Beschriftung(this, "LHoechstUebzahl", QStringLiteral("Höchstübungszahl:"));
    LUebzif = FormTeile::Beschriftung(this, "LUebzif", QStringLiteral("1. Übungsziffer"));
    LAlter = FormTeile::Beschriftung(this, "LAlter", QStringLiteral("Alter bis:"));
    LAnzahl = FormTeile::Beschriftung(this, "LAnzahl", QStringLiteral("Sportleranzahl:"));
    LKuerzel = FormTeile::Beschriftung(this, "LKuerzel", QStringLiteral("Kurzbezeichnung:"));
    LGeschlecht = FormTeile::Beschriftung(this, "LGeschlecht", QStringLiteral("Geschlecht:"));

    auto *grid = FormTeile::Felder({{LDisziplin, EDisziplin},
                                    {LKuerzel, EKuerzel},
                                    {LGeschlecht, DBLookupComboBoxGeschlecht},
                                    {LAnzahl, EAnzahl},
                                    {LAlter, EAlter},
                                    {LHoechstUebzahl, EHoechstUebzahl},
                                    {LUebzif, EUebzif},
                                    {LNenngeld, ENenngeld}});
    auto *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                          QStringLiteral("&OK"));

    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(grid);
    haupt->addStretch();
    haupt->addLayout(knoepfe);
    resize(460, 330);

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDisziplin::BitBtnOKClick);
}

// Keeps the current key before clearing the combo box. It then adds one entry per gender row, with
// AUSPRAEGUNG as the shown text and GESCHLECHT_ID as the item data, and restores the choice. A key
// that is no longer in the list leaves nothing selected.
void TFormDisziplin::OeffneGeschlecht()
{
    Disziplindaten::OeffneGeschlechter(IBQGeschlecht, DMVarnoIB->IBDBVarno());
    const QString bisher = GeschlechtKey();
    DBLookupComboBoxGeschlecht->clear();
    for (int r = 0; r < IBQGeschlecht->rowCount(); ++r)
        DBLookupComboBoxGeschlecht->addItem(IBQGeschlecht->wert(r, QStringLiteral("AUSPRAEGUNG")).toString(),
                                            DbBind::keyText(IBQGeschlecht->wert(r, QStringLiteral("GESCHLECHT_ID"))));
    SetzeGeschlecht(bisher);
}

QString TFormDisziplin::GeschlechtKey() const
{
    // A combo box with no selection has currentIndex -1. Returning empty in that case matches the
    // empty-key case of SetzeGeschlecht.
    return DBLookupComboBoxGeschlecht->currentIndex() < 0 ? QString()
                                                          : DBLookupComboBoxGeschlecht->currentData().toString();
}

void TFormDisziplin::SetzeGeschlecht(const QString &key)
{
    // An empty key and a key that findData cannot find (it returns -1) both leave the combo box
    // with no current item.
    DBLookupComboBoxGeschlecht->setCurrentIndex(key.isEmpty() ? -1 : DBLookupComboBoxGeschlecht->findData(key));
}

void TFormDisziplin::FormActivate()
{
    EDisziplin->setFocus();
    // Stores the name as the caller filled it in, before the user edits it. NameVergeben lets a
    // change keep exactly this name.
    DisziplinAlt = EDisziplin->text();
}

void TFormDisziplin::BitBtnOKClick()
{
    // Missing numbers are checked before lengths, so an empty number field is reported even when
    // another field is also too long.
    const QString fehlt = DisziplinRegeln::FehlendeAngabe(EHoechstUebzahl->text(), EUebzif->text(), EAlter->text(),
                                                          EAnzahl->text());
    if (!fehlt.isEmpty()) {
        TFormFehler::Zeige(this, QStringLiteral("Disziplin-Daten - Fehler"), fehlt, Qt::black);
        return;
    }
    // A stored text longer than its field is kept unless the user edited it.
    if (LimitEdit *e = LimitEdit::ersteZuLange(this)) {
        TFormFehler::Zeige(this, QStringLiteral("Disziplin-Daten - Fehler"), e->meldung());
        e->setFocus();
        return;
    }
    // Schreiben shows its own messages, so a false result only keeps the dialog open.
    if (Schreiben())
        done(mrOk);
}

bool TFormDisziplin::Schreiben()
{
    // The existing names are read fresh from the database on every save, not cached from an
    // earlier load.
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    const auto dbFehler = [this](const DbFehler &e) {
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), e.text());
        return false;
    };
    // A load error shows its message and aborts before any name check or save.
    if (const DbFehler e = Disziplindaten::OeffneNamen(IBQDisziVorhanden, db); e.vorhanden())
        return dbFehler(e);
    QStringList namen;
    for (int r = 0; r < IBQDisziVorhanden->rowCount(); ++r)
        namen << IBQDisziVorhanden->wert(r, QStringLiteral("TEXT")).toString();

    const QString name = EDisziplin->text();
    if (DisziplinRegeln::NameVergeben(namen, name, Neu, DisziplinAlt)) {
        TFormFehler::Zeige(this, QStringLiteral("Disziplin-Meldung"), QStringLiteral("Diese Disziplin existiert bereits!!!"));
        return false;
    }

    // This is aggregate initialisation, so the order must follow the member order of
    // Disziplindaten::Disziplin. Swapping two text fields here would still compile but store
    // values in the wrong columns.
    const Disziplindaten::Disziplin d{name,           EHoechstUebzahl->text(), EUebzif->text(),
                                      ENenngeld->text(), EAlter->text(),          EKuerzel->text(),
                                      EAnzahl->text(),   GeschlechtKey()};
    // The database gives a new row its key.
    const DbErgebnis<QString> r = Disziplindaten::Speichere(db, d, Neu, Diszi);
    if (!r) {
        // The dialog stays open with the input; OK tries again.
        TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"),
                           QStringLiteral("Die Disziplin wurde NICHT gespeichert!!!\n") + r.fehler().text());
        return false;
    }
    // On insert Diszi was empty and now receives the key returned by the save. The list dialog
    // reopens on that key to select the new row.
    Diszi = r.wert();
    return true;
}
