/*
 * A dialog for the address book. A search field filters the persons list IBQPerson by a name
 * pattern, and the edits beside the list show and change the current row. The edits write straight
 * into the list's row through setzeWert; Post moves the row into the list's cache, and Anwenden
 * writes that cache to the database with ApplyUpdates. m_zeile is the row the details belong to,
 * and m_ignoriere silences row-change handling while code moves the grid, so ZeileGewechselt and
 * Abgleichen react only to moves made by the user. The birth date is posted on its own and holds
 * the list on its row while it is not a valid date.
 */
#include "vnadressen.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "core/vnformteile.h"
#include "platform/dbbind.h"
#include "vnadressenliste.h"
#include "personendaten.h"
#include "vnperson.h"
#include "platform/limitedit.h"
#include "platform/transaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kMeldung = QStringLiteral("Adressen - Meldung");
const QString kLoeschMeldung = QStringLiteral("Adresse Löschen   ---   Meldung");

// Wraps the search text as an SQL pattern that matches anywhere: "mei" becomes "%mei%". An empty
// field gives "%%", which matches every name.
QString Muster(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// Chooses the item whose data has the same key text. An empty key, or a key the box does not hold,
// leaves no item chosen (index -1). The loop does not stop at a match, so with duplicates the last
// one wins.
void SetzeSchluessel(QComboBox *box, const QVariant &key)
{
    const QString k = DbBind::keyText(key);
    int index = -1;
    for (int i = 0; !k.isEmpty() && i < box->count(); ++i)
        if (DbBind::keyText(box->itemData(i)) == k)
            index = i;
    box->setCurrentIndex(index);
}
}

TFormAdressen::TFormAdressen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQPerson(new TPersonListe(this))
{
    setObjectName(QStringLiteral("FormAdressen"));
    setWindowTitle(QStringLiteral("Adressen"));
    resize(860, 520);

    EAdresse = new LimitEdit(this);
    EAdresse->setObjectName(QStringLiteral("EAdresse"));
    static_cast<LimitEdit *>(EAdresse)->setLimit(30);
    EAdresse->setToolTip(QStringLiteral("Suchfeld: Bitte Name eingeben"));

    DBGridAdressen = new TScrollDBGrid(this);
    DBGridAdressen->setObjectName(QStringLiteral("DBGridAdressen"));
    DBGridAdressen->setAlwaysShowVScroll(true);
    DBGridAdressen->setAlwaysShowHScroll(false);
    DBGridAdressen->setModel(IBQPerson);
    DBGridAdressen->horizontalHeader()->setStretchLastSection(true);
    DBGridAdressen->setColumnWidth(0, 170);
    DBGridAdressen->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab moves on to the details instead of from cell to cell.
    DBGridAdressen->setTabKeyNavigation(false);

    PMAdressen = new QMenu(this);
    PMAdressen->setObjectName(QStringLiteral("PMAdressen"));
    AdresseEinfueg = PMAdressen->addAction(QStringLiteral("Adresse &Einfügen"));
    AdresseEinfueg->setObjectName(QStringLiteral("AdresseEinfueg"));
    AdresseEinfueg->setShortcut(QKeySequence(Qt::Key_Insert));
    AdresseAendern = PMAdressen->addAction(QStringLiteral("Adresse &Ändern"));
    AdresseAendern->setObjectName(QStringLiteral("AdresseAendern"));
    AdresseAendern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    AdresseLoeschen = PMAdressen->addAction(QStringLiteral("Adresse &Löschen"));
    AdresseLoeschen->setObjectName(QStringLiteral("AdresseLoeschen"));
    AdresseLoeschen->setShortcut(QKeySequence(Qt::Key_Delete));
    // The menu's short cuts work in the whole dialog, as a form's popup menu does.
    addActions(PMAdressen->actions());

    // Each call makes a LimitEdit with a length limit. Only edits given a field name enter
    // m_felder; those are bound to the row by the loop below and filled by ZeigeZeile. The birth
    // date edit gets no field name, because GebdatPosten posts it as a date.
    auto edit = [this](const char *name, const QString &feld, int maxLength) {
        auto *e = new LimitEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setLimit(maxLength);
        if (!feld.isEmpty())
            m_felder.insert(e, feld);
        return e;
    };
    DBEditGebdat = edit("DBEditGebdat", QString(), 10);
    DBEditStrasse = edit("DBEditStrasse", QStringLiteral("STRASSE"), 60);
    DBEditLKZ = edit("DBEditLKZ", QStringLiteral("LKZ"), 3);
    DBEditPLZ = edit("DBEditPLZ", QStringLiteral("PLZ"), 6);
    DBEditOrtperson = edit("DBEditOrtperson", QStringLiteral("ORT"), 60);
    DBEditTelefon = edit("DBEditTelefon", QStringLiteral("TELEFON"), 30);
    DBEditFax = edit("DBEditFax", QStringLiteral("FAX"), 30);
    DBEditMobil = edit("DBEditMobil", QStringLiteral("MOBIL"), 30);
    DBEditEmail = edit("DBEditEmail", QStringLiteral("EMAIL"), 200);
    DBEditSpLizenz = edit("DBEditSpLizenz", QStringLiteral("SPLIZENZ"), 15);
    DBEditVerein = edit("DBEditVerein", QStringLiteral("VEREINSNAME"), 100);

    // The boxes are filled in FormActivate. Each item's data holds the key stored in GESCHLECHT or
    // NATION.
    DBLookupComboBoxGeschlechtPerson = new QComboBox(this);
    DBLookupComboBoxGeschlechtPerson->setObjectName(QStringLiteral("DBLookupComboBoxGeschlechtPerson"));
    DBLookupComboBoxNation = new QComboBox(this);
    DBLookupComboBoxNation->setObjectName(QStringLiteral("DBLookupComboBoxNation"));

    DBCheckBoxSportler = new QCheckBox(QStringLiteral("Sportler/in"), this);
    DBCheckBoxSportler->setObjectName(QStringLiteral("DBCheckBoxSportler"));
    DBCheckBoxMeldeadresse = new QCheckBox(QStringLiteral("Eigene Meldeadresse"), this);
    DBCheckBoxMeldeadresse->setObjectName(QStringLiteral("DBCheckBoxMeldeadresse"));
    DBCheckBoxVeranstalter = new QCheckBox(QStringLiteral("Veranstalter"), this);
    DBCheckBoxVeranstalter->setObjectName(QStringLiteral("DBCheckBoxVeranstalter"));

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Raum(),
               Knoepfe::Eigener(BitBtnOK, QStringLiteral("BitBtnOK"), QStringLiteral("OK"), Knoepfe::Schliesst(this, mrOk))
                   .ohneAuto(),
               HilfeKnopf(BitBtnHilfe).ohneAuto()});

    // Layout: search and list on the left, the details on the right.
    auto *details = new QGridLayout;
    // zeile counts grid rows: each reihe call puts a label, with the widget as its buddy, in
    // column 0 and the widget in column 1.
    int zeile = 0;
    auto reihe = [&](const QString &label, QWidget *w) {
        auto *l = new QLabel(label, this);
        l->setBuddy(w);
        details->addWidget(l, zeile, 0);
        details->addWidget(w, zeile, 1);
        ++zeile;
    };
    reihe(QStringLiteral("Geb.dat.:"), DBEditGebdat);
    reihe(QStringLiteral("Straße:"), DBEditStrasse);
    reihe(QStringLiteral("LKZ:"), DBEditLKZ);
    reihe(QStringLiteral("PLZ:"), DBEditPLZ);
    reihe(QStringLiteral("Ort:"), DBEditOrtperson);
    reihe(QStringLiteral("Telefon:"), DBEditTelefon);
    reihe(QStringLiteral("Fax:"), DBEditFax);
    reihe(QStringLiteral("Mobil:"), DBEditMobil);
    reihe(QStringLiteral("E-mail:"), DBEditEmail);
    reihe(QStringLiteral("UCI-ID:"), DBEditSpLizenz);
    reihe(QStringLiteral("Verein:"), DBEditVerein);
    reihe(QStringLiteral("Geschlecht:"), DBLookupComboBoxGeschlechtPerson);
    reihe(QStringLiteral("Nation:"), DBLookupComboBoxNation);
    // The check boxes sit in column 1 without labels, since they carry their own text.
    details->addWidget(DBCheckBoxSportler, zeile++, 1);
    details->addWidget(DBCheckBoxMeldeadresse, zeile++, 1);
    details->addWidget(DBCheckBoxVeranstalter, zeile++, 1);
    // The row below the last takes the spare height, so the details stay at the top.
    details->setRowStretch(zeile, 1);

    auto *links = new QVBoxLayout;
    links->addWidget(EAdresse);
    links->addWidget(DBGridAdressen, 1);
    auto *oben = new QHBoxLayout;
    // Equal stretch gives the list and the details half the width each.
    oben->addLayout(links, 1);
    oben->addLayout(details, 1);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(oben, 1);
    haupt->addLayout(knoepfe);

    // Bound details write into the current row's edit buffer.
    for (auto it = m_felder.cbegin(); it != m_felder.cend(); ++it) {
        QLineEdit *e = it.key();
        const QString feld = it.value();
        // textEdited fires only for the user's typing, never for setText, so ZeigeZeile filling
        // the edits does not write back into the row.
        connect(e, &QLineEdit::textEdited, this, [this, e, feld](const QString &text) {
            // If the grid moved without telling, Abgleichen shows the right row again and this
            // keystroke is dropped.
            if (!Abgleichen())
                return;
            // An over-long stored text the user edits is not taken; the save says why.
            if (auto *le = qobject_cast<LimitEdit *>(e); le && le->zuLang())
                return;
            // Empty text stores NULL rather than an empty string.
            if (m_zeile >= 0)
                IBQPerson->setzeWert(m_zeile, feld, text.isEmpty() ? QVariant() : QVariant(text));
        });
    }
    // Flags are stored as the texts "1" and "0"; ZeigeZeile reads them back by comparing the
    // trimmed text with "1".
    auto flag = [this](QCheckBox *box, const QString &feld) {
        connect(box, &QCheckBox::clicked, this, [this, feld](bool checked) {
            if (Abgleichen() && m_zeile >= 0)
                IBQPerson->setzeWert(m_zeile, feld, checked ? QStringLiteral("1") : QStringLiteral("0"));
        });
    };
    flag(DBCheckBoxSportler, QStringLiteral("ISTSPORTLER"));
    flag(DBCheckBoxMeldeadresse, QStringLiteral("ISTWETTBEWERB"));
    flag(DBCheckBoxVeranstalter, QStringLiteral("ISTVERANSTALTER"));
    auto lookup = [this](QComboBox *box, const QString &feld) {
        // activated fires only for a choice the user makes, so SetzeSchluessel in ZeigeZeile does
        // not write back. The chosen item's key goes into the field.
        connect(box, &QComboBox::activated, this, [this, box, feld](int index) {
            if (Abgleichen() && m_zeile >= 0)
                IBQPerson->setzeWert(m_zeile, feld, box->itemData(index));
        });
    };
    lookup(DBLookupComboBoxGeschlechtPerson, QStringLiteral("GESCHLECHT"));
    lookup(DBLookupComboBoxNation, QStringLiteral("NATION"));

    // Any change of the date text clears the remembered wrong date, so a wrong text that was
    // changed and typed again is reported again.
    connect(DBEditGebdat, &QLineEdit::textChanged, this, [this] { m_gemeldetesDatum.clear(); });
    // Leaving the field only checks the date and reports it; the date is stored by GebdatPosten.
    connect(DBEditGebdat, &QLineEdit::editingFinished, this, &TFormAdressen::DBEditGebdatExit);
    connect(EAdresse, &QLineEdit::textChanged, this, &TFormAdressen::EAdresseChange);
    // m_zeile is passed as the old row rather than the signal's previous index, because it is the
    // row the details actually hold.
    connect(DBGridAdressen->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) { ZeileGewechselt(cur.isValid() ? cur.row() : -1, m_zeile); });
    // A change of the selection alone, with no new current row, is checked as well, so the details
    // never belong to a row other than the one the list shows.
    connect(DBGridAdressen->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Abgleichen(); });
    connect(DBGridAdressen, &QAbstractItemView::doubleClicked, this, [this] { AdresseAendernClick(); });
    connect(DBGridAdressen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PMAdressen->popup(DBGridAdressen->viewport()->mapToGlobal(pos)); });
    connect(AdresseEinfueg, &QAction::triggered, this, &TFormAdressen::AdresseEinfuegClick);
    connect(AdresseAendern, &QAction::triggered, this, &TFormAdressen::AdresseAendernClick);
    connect(AdresseLoeschen, &QAction::triggered, this, &TFormAdressen::AdresseLoeschenClick);

    // FormCreate
    DBEditGebdat->clear();
    // With no rows read yet, FeldStatus disables the details until FormActivate fills the list.
    FeldStatus();
}

TFormAdressen::~TFormAdressen() = default;

// Shows the message modally; rot colours its text red.
void TFormAdressen::Melde(const QString &caption, const QString &text, bool rot)
{
    TFormFehler f(this);
    f.setWindowTitle(caption);
    f.LFehler->setText(text);
    if (rot)
        f.SetzeFarbe(Qt::red);
    f.ShowModal();
}

void TFormAdressen::FormActivate()
{
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    auto fuelle = [](QComboBox *box, const DbErgebnis<QVector<Personendaten::Nachschlag>> &liste) {
        box->clear();
        // A lookup list that fails to read leaves its box empty, with no message.
        if (!liste)
            return;
        for (const Personendaten::Nachschlag &n : liste.wert())
            box->addItem(n.text, n.schluessel);
    };
    // The three reads share one transaction (each of its own would be a
    // synchronous write of the database header); it ends before a message.
    QString fehler;
    bool gelesen = false;
    {
        TransactionGuard lesen(db);
        // IBQNation and IBQGeschlechtPerson
        fuelle(DBLookupComboBoxNation, Personendaten::Nationen(db));
        fuelle(DBLookupComboBoxGeschlechtPerson, Personendaten::PersonenGeschlechter(db));
        gelesen = LiesListe(&fehler);
        // The commit is tried only when the guard holds a transaction; the reads run either way.
        if (lesen.active())
            lesen.commit();
    }
    if (!gelesen)
        Melde(kMeldung, fehler, true);
    // The list starts on its first row, or on none when it is empty; GeheZu also fills the
    // details.
    GeheZu(IBQPerson->rowCount() > 0 ? 0 : -1);
    FeldStatus();
}

void TFormAdressen::ListeOeffnen()
{
    QString fehler;
    if (!LiesListe(&fehler))
        Melde(kMeldung, fehler, true);
}

bool TFormAdressen::LiesListe(QString *fehler)
{
    // m_ignoriere keeps the row changes caused by the reload away from ZeileGewechselt, which
    // would otherwise post a row of the old list. m_zeile stays -1 until GeheZu chooses a row.
    m_ignoriere = true;
    m_zeile = -1;
    // The filter is taken from the search field on each call.
    const bool ok = IBQPerson->Oeffnen(DMVarnoIB->IBDBVarno(), Muster(EAdresse->text()), fehler);
    m_ignoriere = false;
    return ok;
}

void TFormAdressen::FeldStatus()
{
    // Without rows there is nothing to change or delete, so those actions and every detail are
    // disabled; inserting stays possible.
    const bool zeilen = IBQPerson->rowCount() > 0;
    AdresseAendern->setEnabled(zeilen);
    AdresseLoeschen->setEnabled(zeilen);
    AdresseEinfueg->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEditGebdat, DBEditStrasse, DBEditLKZ, DBEditPLZ, DBEditOrtperson, DBEditTelefon, DBEditFax,
             DBEditMobil, DBEditEmail, DBEditSpLizenz, DBCheckBoxSportler, DBCheckBoxMeldeadresse,
             DBCheckBoxVeranstalter, DBLookupComboBoxNation, DBLookupComboBoxGeschlechtPerson, DBEditVerein})
        w->setEnabled(zeilen);
}

// After the list moved to a row: the details show it.
void TFormAdressen::ZeigeZeile()
{
    // When r is -1, every field is emptied, the flags are unchecked and the boxes show no item.
    const int r = m_zeile;
    for (auto it = m_felder.cbegin(); it != m_felder.cend(); ++it) {
        QSignalBlocker b(it.key());
        it.key()->setText(r >= 0 ? IBQPerson->text(r, it.value()) : QString());
    }
    {
        // Blocking stops textChanged from clearing m_gemeldetesDatum during setText. It is cleared
        // on the next line instead, because the date of the row now shown has not been reported.
        QSignalBlocker b(DBEditGebdat);
        DBEditGebdat->setText(r >= 0 ? IBQPerson->text(r, QStringLiteral("GEBDAT")) : QString());
        m_gemeldetesDatum.clear();
    }
    auto setzeFlag = [&](QCheckBox *box, const char *feld) {
        QSignalBlocker b(box);
        // A flag is checked only when the text is exactly "1" after trimming; NULL or any other
        // text shows as unchecked.
        box->setChecked(r >= 0 && IBQPerson->text(r, QLatin1String(feld)).trimmed() == QLatin1String("1"));
    };
    setzeFlag(DBCheckBoxSportler, "ISTSPORTLER");
    setzeFlag(DBCheckBoxMeldeadresse, "ISTWETTBEWERB");
    setzeFlag(DBCheckBoxVeranstalter, "ISTVERANSTALTER");
    {
        QSignalBlocker b(DBLookupComboBoxGeschlechtPerson);
        SetzeSchluessel(DBLookupComboBoxGeschlechtPerson, r >= 0 ? IBQPerson->wert(r, QStringLiteral("GESCHLECHT")) : QVariant());
    }
    {
        QSignalBlocker b(DBLookupComboBoxNation);
        SetzeSchluessel(DBLookupComboBoxNation, r >= 0 ? IBQPerson->wert(r, QStringLiteral("NATION")) : QVariant());
    }
}

void TFormAdressen::GeheZu(int row)
{
    // The grid is moved with m_ignoriere set, so currentRowChanged does not post the row being
    // left.
    m_ignoriere = true;
    if (row >= 0 && row < IBQPerson->rowCount()) {
        DBGridAdressen->setCurrentIndex(IBQPerson->index(row, 0));
        DBGridAdressen->selectRow(row);
        m_zeile = row;
    } else {
        // An out-of-range row, such as -1 on an empty list, clears the current index.
        DBGridAdressen->setCurrentIndex(QModelIndex());
        m_zeile = -1;
    }
    m_ignoriere = false;
    ZeigeZeile();
}

// Before the list leaves a row its birth date goes into the row and the row
// into the cache. A birth date that is no date keeps the list on the row.
void TFormAdressen::ZeileGewechselt(int neu, int alt)
{
    // Moves made by code are ignored, and a move to the same row changes nothing.
    if (m_ignoriere || neu == alt)
        return;
    if (alt >= 0 && !GebdatPosten()) {
        // The typed text and the reported text are saved, because GeheZu's ZeigeZeile overwrites
        // both.
        const QString getippt = DBEditGebdat->text();
        const QString gemeldet = m_gemeldetesDatum;
        GeheZu(alt);
        // GeheZu showed the stored row again; keep what the user typed.
        QSignalBlocker b(DBEditGebdat);
        DBEditGebdat->setText(getippt);
        m_gemeldetesDatum = gemeldet;
        // A mouse click goes on selecting its row after this returns: the list
        // is brought back to this row once the click is done.
        QTimer::singleShot(0, this, [this] { Abgleichen(); });
        return;
    }
    // The row being left goes into the cache before the details switch to the new row; nothing
    // reaches the database here.
    if (alt >= 0)
        IBQPerson->Post();
    m_zeile = neu;
    ZeigeZeile();
}

// The details belong to the list's current row; when they do not (the list
// moved without telling), they are shown anew and the edit is not taken.
bool TFormAdressen::Abgleichen()
{
    // While code is moving the list, the details count as matching.
    if (m_ignoriere)
        return true;
    const QModelIndex cur = DBGridAdressen->currentIndex();
    int row = cur.isValid() ? cur.row() : -1;
    // Exactly one selected row counts as the list's row; with none or several selected, the
    // current row decides.
    const QModelIndexList gewaehlt = DBGridAdressen->selectionModel()->selectedRows();
    if (gewaehlt.size() == 1)
        row = gewaehlt.first().row();
    // Example: the user clicks row 5 while m_zeile is 3. row is then 5 and einig is false, so
    // ZeileGewechselt(5, 3) runs the normal change.
    const bool einig = row == m_zeile && (cur.isValid() ? cur.row() : -1) == m_zeile;
    if (einig)
        return true;
    if (row == m_zeile) {
        // Selected row right, current row not: align the list with the details.
        GeheZuOhneAnzeige(m_zeile);
        return false;
    }
    // A refused change (a wrong date) leaves m_zeile on the old row, and the list is then put back
    // onto that row without showing it anew.
    ZeileGewechselt(row, m_zeile);
    if ((DBGridAdressen->currentIndex().isValid() ? DBGridAdressen->currentIndex().row() : -1) != m_zeile)
        GeheZuOhneAnzeige(m_zeile);
    // false tells the caller that the edit belonged to a row the details no longer show, so the
    // caller drops it.
    return false;
}

// Moves the list's current and selected row without showing the row again,
// so what the user typed into the details stays.
void TFormAdressen::GeheZuOhneAnzeige(int row)
{
    // m_ignoriere keeps this move away from ZeileGewechselt, so the typed details are neither
    // posted nor replaced.
    m_ignoriere = true;
    if (row >= 0 && row < IBQPerson->rowCount()) {
        DBGridAdressen->setCurrentIndex(IBQPerson->index(row, 0));
        DBGridAdressen->selectRow(row);
    }
    m_ignoriere = false;
}

// The birth date edit into the current row: empty stores NULL.
bool TFormAdressen::GebdatPosten()
{
    // Without a row there is nothing to post, and that counts as success.
    if (m_zeile < 0)
        return true;
    const QString text = DBEditGebdat->text();
    bool ok = true;
    // ok turns false for text that is not a date; an empty text gives a null date.
    const QVariant datum = DbBind::date(text, &ok);
    if (!ok) {
        // The message appears once for each wrong text. Leaving again with the same text only
        // returns the focus.
        if (m_gemeldetesDatum != text) {
            m_gemeldetesDatum = text;
            Melde(kMeldung, QStringLiteral("Datum ist NICHT korrekt!!!"), true);
        }
        DBEditGebdat->setFocus();
        return false;
    }
    // The stored value is compared as a date, so a date equal to the stored one is not set again.
    const QVariant alt = IBQPerson->wert(m_zeile, QStringLiteral("GEBDAT"));
    const QDate altDatum = DbBind::parseDate(DbBind::dateText(alt));
    const QDate neuDatum = datum.isNull() ? QDate() : datum.toDate();
    if (altDatum != neuDatum)
        IBQPerson->setzeWert(m_zeile, QStringLiteral("GEBDAT"), datum);
    return true;
}

void TFormAdressen::DBEditGebdatExit()
{
    // An empty field is a valid date (NULL), and a form with no row has nothing to check.
    if (m_zeile < 0 || DBEditGebdat->text().isEmpty())
        return;
    if (DbBind::parseDate(DBEditGebdat->text()).isValid())
        return;
    // This check shares m_gemeldetesDatum with GebdatPosten, so leaving the field and then
    // changing rows reports one wrong text only once.
    if (m_gemeldetesDatum == DBEditGebdat->text())
        return;
    m_gemeldetesDatum = DBEditGebdat->text();
    Melde(kMeldung, QStringLiteral("Datum ist NICHT korrekt!!!"), true);
    DBEditGebdat->setFocus();
}

bool TFormAdressen::LaengenOK()
{
    // ersteZuLange finds the first over-long edit in the dialog. Its message is shown and the
    // focus moves there so the text can be shortened.
    if (LimitEdit *e = LimitEdit::ersteZuLange(this)) {
        Melde(kMeldung, e->meldung(), true);
        e->setFocus();
        return false;
    }
    return true;
}

QString TFormAdressen::AktuellerSchluessel() const
{
    // PERSON_ID is the key used to find the person again after the list is reloaded.
    return m_zeile >= 0 ? IBQPerson->text(m_zeile, QStringLiteral("PERSON_ID")) : QString();
}

bool TFormAdressen::Anwenden()
{
    QString fehler;
    QStringList fehlend;
    // fehlend receives the persons deleted meanwhile; fehler receives the reason for any other
    // refusal.
    if (IBQPerson->ApplyUpdates(&fehler, &fehlend)) {
        // m_abgelehnt records whether the last write was refused; reject and done decide by it.
        m_abgelehnt = false;
        return true;
    }
    if (!fehlend.isEmpty()) {
        // Nothing is left to store for them; the rest is stored. The list shows what is there now.
        m_abgelehnt = false;
        Melde(kMeldung,
              (fehlend.size() == 1 ? QStringLiteral("Die Adresse ") + fehlend.first()
                                       + QStringLiteral(" wurde inzwischen von einem anderen Benutzer gelöscht. "
                                                        "Ihre Änderungen daran wurden NICHT gespeichert.")
                                   : QStringLiteral("Die Adressen ") + fehlend.join(QStringLiteral(", "))
                                       + QStringLiteral(" wurden inzwischen von einem anderen Benutzer gelöscht. "
                                                        "Ihre Änderungen daran wurden NICHT gespeichert."))
                  + QStringLiteral("\nDie Adressen werden neu geladen."),
              true);
        // The current person's key is taken before the reload, because row numbers change. If that
        // person was among those deleted, the first row is chosen instead.
        const QString key = AktuellerSchluessel();
        ListeOeffnen();
        const int row = IBQPerson->finde(QStringLiteral("PERSON_ID"), key);
        GeheZu(row >= 0 ? row : (IBQPerson->rowCount() > 0 ? 0 : -1));
        FeldStatus();
        return false;
    }
    // Any other refusal keeps the changes in the list, so a later close can try to store them
    // again.
    m_abgelehnt = true;
    Melde(kMeldung, QStringLiteral("Die Änderungen konnten NICHT gespeichert werden!!!\n") + fehler, true);
    return false;
}

// Post the row, write the cache, re-read and return to the person.
bool TFormAdressen::Zurueckschreiben()
{
    // A text that is too long or a date that is not a date stops everything before any posting.
    if (!LaengenOK() || !GebdatPosten())
        return false;
    IBQPerson->Post();
    // The key is taken before Anwenden, which may reload the list.
    const QString key = AktuellerSchluessel();
    if (!Anwenden())
        return false;
    // The list is read again so it shows what is stored, and the same person is found again by
    // key.
    ListeOeffnen();
    const int row = IBQPerson->finde(QStringLiteral("PERSON_ID"), key);
    GeheZu(row >= 0 ? row : (IBQPerson->rowCount() > 0 ? 0 : -1));
    return true;
}

void TFormAdressen::EAdresseChange()
{
    // A change of the search field before activation is ignored; FormActivate reads the list at
    // that point.
    if (!Aktiviert())
        return;
    // Edits of the row are written before the list is read again; a birth
    // date that is no date is dropped (the user was told). A refused write
    // keeps the list with the changes rather than reading them away.
    GebdatPosten();
    IBQPerson->Post();
    if (!Anwenden())
        return;
    ListeOeffnen();
    // A new filter starts on its first row.
    GeheZu(IBQPerson->rowCount() > 0 ? 0 : -1);
    FeldStatus();
}

void TFormAdressen::AdresseEinfuegClick()
{
    // Pending edits are written first; if that write is refused, no insert is offered.
    if (!Zurueckschreiben())
        return;
    TFormPerson f(this);
    f.setWindowTitle(QStringLiteral("Adresse Einfügen"));
    f.Person_Id.clear();
    f.EditName->clear();
    f.EditVorname->clear();
    f.BitBtnHinzu->setVisible(true);
    f.BitBtnAendern->setVisible(false);
    QString neu;
    // A refused insert keeps the name dialog open with the names.
    f.Speichern = [&f, &neu] {
        const DbErgebnis<QString> r =
            Personendaten::Einfuegen(DMVarnoIB->IBDBVarno(), f.EditName->text(), f.EditVorname->text(), g_Company);
        if (!r)
            return r.fehler().text();
        // neu receives the new key only when the insert succeeds.
        neu = r.wert();
        return QString();
    };
    if (f.ShowModal() == mrOk) {
        const QString name = f.EditName->text();
        const QString vorname = f.EditVorname->text();
        ListeOeffnen();
        // After the reload the new person is found by its key. If the key is empty or not in the
        // filtered list, the search goes by name and first name, and otherwise falls back to the
        // first row.
        int row = !neu.isEmpty() ? IBQPerson->finde(QStringLiteral("PERSON_ID"), neu) : -1;
        if (row < 0)
            row = IBQPerson->finde(QStringLiteral("NAME"), name, QStringLiteral("VORNAME"), vorname);
        GeheZu(row >= 0 ? row : (IBQPerson->rowCount() > 0 ? 0 : -1));
    }
    FeldStatus();
}

void TFormAdressen::AdresseAendernClick()
{
    // m_zeile is checked again after Zurueckschreiben, because its reload may leave the list empty
    // with m_zeile at -1.
    if (m_zeile < 0 || !Zurueckschreiben() || m_zeile < 0)
        return;
    TFormPerson f(this);
    f.setWindowTitle(QStringLiteral("Adresse Ändern"));
    f.Person_Id = AktuellerSchluessel();
    f.EditName->setText(IBQPerson->text(m_zeile, QStringLiteral("NAME")));
    f.EditVorname->setText(IBQPerson->text(m_zeile, QStringLiteral("VORNAME")));
    f.BitBtnHinzu->setVisible(false);
    f.BitBtnAendern->setVisible(true);
    // The names go into the row, which is posted and written by Anwenden; a refused write is
    // reported there.
    if (f.ShowModal() == mrOk) {
        IBQPerson->setzeWert(m_zeile, QStringLiteral("NAME"), f.EditName->text());
        IBQPerson->setzeWert(m_zeile, QStringLiteral("VORNAME"), f.EditVorname->text());
        IBQPerson->Post();
        Anwenden();
    }
}

void TFormAdressen::AdresseLoeschenClick()
{
    if (m_zeile < 0 || !Zurueckschreiben() || m_zeile < 0)
        return;
    const QString key = AktuellerSchluessel();
    if (!TFormLoeschAbfrage::Frage(this,
                                   IBQPerson->text(m_zeile, QStringLiteral("NAME")) + QLatin1Char(' ')
                                       + IBQPerson->text(m_zeile, QStringLiteral("VORNAME")),
                                   QStringLiteral("Wollen Sie diese Adresse wirklich löschen ?")))
        return;
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // A failed look-up counts as in use: nothing is deleted that might be referred to.
    auto benutzt = [](const DbErgebnis<bool> &r) { return !r || r.wert(); };
    // Each check stops the deletion with its own message before the row is touched.
    if (benutzt(Personendaten::IstStarter(db, key))) {
        Melde(kLoeschMeldung, QStringLiteral("Adresse ist mindestens einem Starter zugeordnet!"), false);
        return;
    }
    if (benutzt(Personendaten::InVereinsdaten(db, key))) {
        Melde(kLoeschMeldung, QStringLiteral("Adresse ist in den Vereinsdaten zugeordnet!"), false);
        return;
    }
    // The row is removed with m_ignoriere set, so the list's row change does not post the removed
    // row. m_zeile -1 records that the details hold no row.
    m_ignoriere = true;
    IBQPerson->Loesche(m_zeile);
    m_zeile = -1;
    m_ignoriere = false;
    // The deletion is written, then the list is read again, starting on its first row.
    Anwenden();
    ListeOeffnen();
    GeheZu(IBQPerson->rowCount() > 0 ? 0 : -1);
    FeldStatus();
}

// Escape first drops the row's edits that were not yet posted; with none it closes.
void TFormAdressen::reject()
{
    // After a refused write, leaving goes the way of the OK button: store, or ask.
    if (m_abgelehnt) {
        done(mrCancel);
        return;
    }
    // The birth date is not written through setzeWert while it is typed, so an unposted date shows
    // only by comparing the edit with the stored text.
    const bool datumOffen = m_zeile >= 0 && DBEditGebdat->text() != IBQPerson->text(m_zeile, QStringLiteral("GEBDAT"));
    if (IBQPerson->imBearbeiten() || datumOffen) {
        // Cancel drops the row's unposted edits and ZeigeZeile shows the stored values again; the
        // dialog stays open.
        IBQPerson->Cancel();
        ZeigeZeile();
        return;
    }
    done(mrCancel);
}

// FormClose: the row and every pending change are written before the dialog
// goes. A refused write (another user holds a person) keeps the dialog open
// with the changes, so that closing again stores them; they are dropped only
// when the user says so.
void TFormAdressen::done(int r)
{
    if (Aktiviert()) {
        // A text that is too long or a date that is not a date keeps the dialog open so it can be
        // corrected.
        if (!LaengenOK() || !GebdatPosten())
            return;
        IBQPerson->Post();
        if (!Anwenden()) {
            // Persons another user deleted: told, the list read again; the dialog stays.
            if (!m_abgelehnt)
                return;
            // Only after a refused write can the user leave without storing; answering no keeps
            // the dialog open.
            if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Adressen Schließen"),
                                           QStringLiteral("Wollen Sie die Adressen wirklich ohne Speichern schließen? "
                                                          "Die Änderungen gehen verloren.")))
                return;
        }
    }
    QDialog::done(r);
}
