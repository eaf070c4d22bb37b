/*
 * Implements the database-location dialog: a file field with a browse button, a Lokal/Entfernt
 * choice and an IP address field. Both text fields are tinted and limited in how much can be typed
 * into them. FormActivate loads g_DBModus, g_Datenbank and g_IPAdresse into the fields. Clicking a
 * mode resets and enables or disables the address. OK writes the three settings, asks for a
 * restart and ends the program.
 */
#include "vudatenbank.h"

#include "updateglobals.h"
#include "varnoupdatedatmod.h"
#include "vufehler.h"

#include "platform/knopfzeile.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/radiogroup.h"
#include "platform/einstellungen.h"
#include "platform/dateiwahl.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace VarnoUpdate {

namespace {
// Limits what is typed, but never cuts a longer text set by the program.
class Tipplaenge : public QValidator
{
public:
    // The validator is parented to the edit, so it lives as long as the field. It records each new
    // text length, so validate can compare with the length before a change.
    Tipplaenge(QLineEdit *edit, int max)
        : QValidator(edit)
        , m_max(max)
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_laenge = int(t.size()); });
    }
    State validate(QString &input, int &) const override
    {
        // Rejects a change only when the result is both over the limit and longer than before.
        // With max 30 and a 40-character path set by the program, deleting one character (39) is
        // accepted, but typing one more (41) is refused.
        return input.size() > m_max && input.size() > m_laenge ? Invalid : Acceptable;
    }

private:
    int m_max;
    int m_laenge = 0; // length of the text before the change
};

QPalette infoFarbe(QWidget *w)
{
    QPalette p = w->palette();
    // Only the field's background colour changes; the rest of the widget's palette is kept.
    p.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
    return p;
}
}

TFormDatenbank::TFormDatenbank(QWidget *owner)
    : UpdateDialog(owner)
{
    setObjectName(QStringLiteral("FormDatenbank"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    LLV = new QLabel(QStringLiteral("Datei:"), this);
    LLV->setObjectName(QStringLiteral("LLV"));
    EditDatenbank = new QLineEdit(this);
    EditDatenbank->setObjectName(QStringLiteral("EditDatenbank"));
    EditDatenbank->setValidator(new Tipplaenge(EditDatenbank, 30));
    EditDatenbank->setPalette(infoFarbe(EditDatenbank));
    EditDatenbank->setMinimumWidth(360);
    LLV->setBuddy(EditDatenbank);
    SBDatei = new QPushButton(QStringLiteral("..."), this);
    SBDatei->setObjectName(QStringLiteral("SBDatei"));
    SBDatei->setFlat(true);
    SBDatei->setToolTip(QStringLiteral("Datenbank-Datei Einstellen"));
    connect(SBDatei, &QPushButton::clicked, this, &TFormDatenbank::SBDateiClick);

    // Index 0 is Lokal and 1 is Entfernt; this index is what BitBtnOKClick stores as DBModus.
    RGDB = new TRadioGroup(QStringLiteral("Datenbank"), {QStringLiteral("Lokal"), QStringLiteral("Entfernt ")}, 2, this);
    RGDB->setObjectName(QStringLiteral("RGDB"));
    RGDBLokal = RGDB->button(0);
    RGDBLokal->setObjectName(QStringLiteral("RGDBLokal"));
    RGDBEntfernt = RGDB->button(1);
    RGDBEntfernt->setObjectName(QStringLiteral("RGDBEntfernt"));
    connect(RGDB, &TRadioGroup::clicked, this, &TFormDatenbank::RGDBClick);

    LIPAdresse = new QLabel(QStringLiteral("IP-Adresse:"), this);
    LIPAdresse->setObjectName(QStringLiteral("LIPAdresse"));
    EditIPAdresse = new QLineEdit(this);
    EditIPAdresse->setObjectName(QStringLiteral("EditIPAdresse"));
    EditIPAdresse->setValidator(new Tipplaenge(EditIPAdresse, 100));
    EditIPAdresse->setPalette(infoFarbe(EditIPAdresse));
    LIPAdresse->setBuddy(EditIPAdresse);

    QHBoxLayout *k = Knoepfe::Zeile(this, {Knoepfe::Raum(), Knoepfe::Ok(BitBtnOK, [this] { BitBtnOKClick(); }),
                                           Knoepfe::Abbrechen(BitBtnAbbrechen, this),
                                           HilfeKnopf(BitBtnHilfe)});

    auto *g = new QGridLayout(this);
    g->addWidget(LLV, 0, 0);
    g->addWidget(EditDatenbank, 0, 1);
    g->addWidget(SBDatei, 0, 2);
    g->addWidget(RGDB, 1, 0, 1, 3);
    g->addWidget(LIPAdresse, 2, 0);
    g->addWidget(EditIPAdresse, 2, 1, 1, 2);
    g->addLayout(k, 3, 0, 1, 3);
}

int TFormDatenbank::ItemIndex() const
{
    return RGDB->itemIndex();
}

void TFormDatenbank::SetzeItemIndex(int index)
{
    // Only the user's click fills in the address; an unknown mode leaves the choice alone.
    const QSignalBlocker still(RGDB);
    if (RGDB->button(index))
        RGDB->setItemIndex(index);
}

void TFormDatenbank::FormActivate()
{
    // toInt gives 0 for a text that is not a number, such as "x", so that selects Lokal.
    SetzeItemIndex(g_DBModus.trimmed().toInt());
    EditDatenbank->setText(g_Datenbank);
    EditIPAdresse->setText(g_IPAdresse);
    // Only mode 1 (Entfernt) enables the address field, and it also puts the focus on the file
    // field.
    if (g_DBModus.trimmed() == QLatin1String("1")) {
        EditIPAdresse->setEnabled(true);
        EditDatenbank->setFocus();
    } else {
        EditIPAdresse->setEnabled(false);
    }
}

void TFormDatenbank::RGDBClick()
{
    const bool entfernt = ItemIndex() != 0;
    EditIPAdresse->setText(entfernt ? QStringLiteral("127.0.0.1") : QString());
    EditIPAdresse->setEnabled(entfernt);
    LIPAdresse->setEnabled(entfernt);
}

void TFormDatenbank::SBDateiClick()
{
    // Starts on the database file set now, in its folder.
    const QFileInfo jetzt(EditDatenbank->text().trimmed());
    // When the current text is not an absolute path, no start folder is passed and only the file
    // name is preselected.
    const QString datei = Dateiwahl::oeffnen(this, Einstellungen::Wahl::Datenbank, QStringLiteral("Datenbank-Datei auswählen"),
                                             jetzt.isAbsolute() ? jetzt.absolutePath() : QString(),
                                             QStringLiteral("gdb-Dateien (*.gdb)"), jetzt.fileName());
    // A cancelled chooser returns an empty name and keeps the current text.
    if (!datei.isEmpty())
        EditDatenbank->setText(datei);
}

void TFormDatenbank::BitBtnOKClick()
{
    Einstellungen::Datenbank.schreiben(EditDatenbank->text());
    Einstellungen::IPAdresse.schreiben(EditIPAdresse->text());
    // qMax turns an index of -1 (no button chosen) into 0, so a negative mode is never stored.
    Einstellungen::DBModus.schreiben(QString::number(qMax(0, ItemIndex())));
    TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), QStringLiteral("Starten sie Varno-Update neu !!!"),
                       true);
    done(mrOk);
    // The new location takes effect at the next start.
    Seams::get().endProgram(0);
}
}
