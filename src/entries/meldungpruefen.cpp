/*
 * Builds the shared parts of the two review dialogs for a received entry: the grids, their two
 * context menus, the button row, and three modal dialogs. The dialogs change a staged discipline,
 * rename a starter and show a staged athlete's address. Every widget is created under the given
 * parent or owner, so Qt's parent ownership frees it with the dialog. The modal helpers report a
 * choice only when the dialog ends with mrOk and leave their output argument untouched otherwise.
 */
#include "meldungpruefen.h"

#include "vnsportleranzeig.h"
#include "vnstartermeldungaendern.h"
#include "vnwebodisziplin.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/knopfzeile.h"
#include "platform/lookupcombo.h"
#include "platform/modalresult.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

TScrollDBGrid *MeldungPruefen::Gitter(QWidget *parent, const char *name, QAbstractItemModel *model,
                                      const QList<TScrollDBGrid::Spalte> &spalten)
{
    auto *g = new TScrollDBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setAlwaysShowVScroll(true);
    g->setModel(model);
    g->setSpalten(spalten);
    // With the custom policy the grid emits customContextMenuRequested instead of showing a
    // default menu, so the dialog can pop up PMMeldung or PMSportler there itself.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

MeldungPruefen::Menues MeldungPruefen::MacheMenues(QWidget *parent)
{
    Menues m;
    // Both menus are parented to the dialog and freed with it; the actions belong to their menu.
    m.PMMeldung = new QMenu(parent);
    m.PMMeldung->setObjectName(QStringLiteral("PMMeldung"));
    m.DisziplinAendern = m.PMMeldung->addAction(QStringLiteral("&Disziplin Ändern"));
    m.DisziplinAendern->setObjectName(QStringLiteral("DisziplinAendern"));
    m.Startername = m.PMMeldung->addAction(QStringLiteral("&Starter-Name Ändern"));
    m.Startername->setObjectName(QStringLiteral("Startername"));
    m.PMSportler = new QMenu(parent);
    m.PMSportler->setObjectName(QStringLiteral("PMSportler"));
    m.MSportler = m.PMSportler->addAction(QStringLiteral("Sportler"));
    m.MSportler->setObjectName(QStringLiteral("MSportler"));
    return m;
}

bool MeldungPruefen::NeueDisziplin(QWidget *owner, const QString &weboname, const QString &diszi, QString *neu)
{
    TFormWeboDisziplin f(owner);
    f.setWindowTitle(QStringLiteral("Disziplin Ändern   ---   ") + weboname);
    // The discipline list is opened first, because preselecting a key in a lookup that has no rows
    // yet would find nothing.
    f.OeffneDisziplin();
    // When the staged text is not among the disciplines, the first row's TEXT is preselected
    // instead; with an empty list nothing is preselected.
    if (!f.DBLookupComboBoxDisziplin->setKeyValue(diszi) && f.IBQDisziplin->rowCount() > 0)
        f.DBLookupComboBoxDisziplin->setKeyValue(f.IBQDisziplin->wert(0, QStringLiteral("TEXT")).toString());
    if (f.ShowModal() != mrOk)
        return false;
    *neu = f.DBLookupComboBoxDisziplin->keyValue();
    return true;
}

bool MeldungPruefen::NeuerName(QWidget *owner, const QString &alt, QString *neu)
{
    TFormStarterMeldungAendern f(owner);
    f.EWeboAlt->setText(alt);
    if (f.ShowModal() != mrOk)
        return false;
    *neu = f.EWeboName->text();
    return true;
}

void MeldungPruefen::ZeigeSportler(QWidget *owner, const QString &weboname,
                                   const std::function<QString(const char *)> &wert)
{
    TFormSportlerAnzeig f(owner);
    f.setWindowTitle(QStringLiteral("Sportler   ---   ") + weboname);
    // wert is asked once per label with a staged column's name, and the label shows its prefix
    // followed by whatever wert returns.
    f.LName->setText(QStringLiteral("Name: ") + wert("VOLLNAME"));
    f.LGebdat->setText(QStringLiteral("Gebdat: ") + wert("GEBDAT"));
    f.LStrasse->setText(QStringLiteral("Strasse: ") + wert("STRASSE"));
    f.LLKZ->setText(QStringLiteral("LKZ: ") + wert("LKZ"));
    f.LPLZ->setText(QStringLiteral("PLZ: ") + wert("PLZ"));
    f.LOrt->setText(QStringLiteral("Ort: ") + wert("ORT"));
    f.LTelefon->setText(QStringLiteral("Tel.: ") + wert("TELEFON"));
    f.LFax->setText(QStringLiteral("Fax: ") + wert("FAX"));
    f.LMobil->setText(QStringLiteral("Mobil: ") + wert("MOBIL"));
    f.LEMail->setText(QStringLiteral("e-mail: ") + wert("EMAIL"));
    f.LLizenz->setText(QStringLiteral("UCI_Id: ") + wert("SPLIZENZ"));
    f.ShowModal();
}

QHBoxLayout *MeldungPruefen::KnopfZeile(QDialog *form, QPushButton *&einlesen, QPushButton *&zurueck, QPushButton *&hilfe,
                                        std::function<void()> einlesenKlick)
{
    // The leading Raum stretches to push the buttons to the right; einlesen and zurueck are set
    // through the reference arguments so the dialog can reach the created buttons.
    return Knoepfe::Zeile(form, {Knoepfe::Raum(),
                                 Knoepfe::Eigener(einlesen, QStringLiteral("BitBtnEinlesen"), QStringLiteral("&Einlesen"),
                                                  std::move(einlesenKlick)),
                                 Knoepfe::Eigener(zurueck, QStringLiteral("BitBtnZuerueck"), QStringLiteral("&Zurück"),
                                                  Knoepfe::Schliesst(form, mrCancel)),
                                 FormTeile::Hilfe(hilfe)});
}
