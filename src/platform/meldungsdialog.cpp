/*
 * Builds the message dialog from the caller's Masse, then sizes it once just before it first
 * appears. Einpassen records the geometry the caller left as the Entwurf, searches for a text
 * width that fits, and resizes. Every later resize runs Anordnen, which places the parts relative
 * to that Entwurf and puts the text into a scroll area when even the grown panel is too low.
 * SetzeKnopfOK and SetzeKnopfAbbrechen switch the single button between its two kinds.
 */
#include "meldungsdialog.h"

#include "modalresult.h"
#include "screenfit.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

MeldungsDialog::MeldungsDialog(QWidget *owner, const Masse &masse)
    : VarnoDialog(owner)
{
    setObjectName(QStringLiteral("FormFehler"));
    setWindowTitle(QStringLiteral("Fehler-Meldung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(masse.Fenster);
    setMinimumSize(masse.Fenster);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(masse.Panel);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(masse.Bild);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(masse.Zeichen, masse.Zeichen));

    LFehler = new QLabel(Panel1);
    LFehler->setObjectName(QStringLiteral("LFehler"));
    LFehler->setGeometry(masse.Text);
    LFehler->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LFehler->setWordWrap(true);
    QFont lf = LFehler->font();
    lf.setBold(true);
    LFehler->setFont(lf);

    BitBtnAbbrechen = new QPushButton(this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnAbbrechen->setGeometry(masse.Knopf);
    SetzeKnopfAbbrechen();
}

void MeldungsDialog::SetzeKnopfAbbrechen()
{
    BitBtnAbbrechen->setText(QStringLiteral("Abbrechen"));
    // The one button is the default of either kind: Enter closes every message.
    BitBtnAbbrechen->setAutoDefault(true);
    BitBtnAbbrechen->setDefault(true);
    // Old connections are dropped first, so that after any number of switches a click calls done()
    // once, with the newest result.
    disconnect(BitBtnAbbrechen, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void MeldungsDialog::SetzeKnopfOK()
{
    BitBtnAbbrechen->setText(QStringLiteral("OK"));
    BitBtnAbbrechen->setAutoDefault(true);
    BitBtnAbbrechen->setDefault(true);
    disconnect(BitBtnAbbrechen, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrOk); });
}

namespace {
// Room between the text and the panel's edge when the text needs more than its place.
constexpr int kRand = 8;
}

void MeldungsDialog::setVisible(bool visible)
{
    // Fitting runs only on the change from hidden to shown, before the base class shows the
    // window, so the window appears at its final size.
    if (visible && !isVisible())
        Einpassen();
    VarnoDialog::setVisible(visible);
}

int MeldungsDialog::LaengstesWort() const
{
    // Wrapping never breaks a word.
    int wort = 0;
    const QFontMetrics fm(LFehler->font());
    for (const QString &w : LFehler->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        wort = qMax(wort, fm.horizontalAdvance(w));
    return wort;
}

void MeldungsDialog::Einpassen()
{
    if (!m_entwurfDa) {
        // The caller may have changed the measures: what it left is the smallest form.
        m_entwurf = {size(), Panel1->geometry(), Image1->geometry(), LFehler->geometry(), BitBtnAbbrechen->geometry()};
        // The Entwurf is taken only once. The window keeps its recorded size as its minimum, but
        // every other limit on the window, panel and text is lifted so that they can grow.
        m_entwurfDa = true;
        setMinimumSize(m_entwurf.fenster);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        for (QWidget *w : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(LFehler)}) {
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    const Entwurf &e = m_entwurf;
    const int textRaum = e.panel.height() - 2 * kRand;
    if (!windowHandle())
        create(); // its frame, where the platform knows it before the window appears
    const QRect raum = ScreenFit::room(this);
    // The text may widen by whatever room the screen leaves beside the window's other parts; with
    // no screen it keeps its designed width. Example: room 1000 wide, window 400, text 300 gives
    // breiteMax 900.
    const int breiteMax = raum.isEmpty() ? e.text.width() : raum.width() - (e.fenster.width() - e.text.width());
    // A word wider than the screen's room gets the widest text there is.
    const int wort = qMin(LaengstesWort(), breiteMax);
    const auto passt = [&](int breite, int hoehe) { return LFehler->heightForWidth(breite) <= hoehe && wort <= breite; };
    QSize ziel = e.fenster;
    if (!passt(e.text.width(), e.text.height())) {
        // As narrow as the text allows within the panel's height, then as high as needed.
        int breite = e.text.width();
        // Widens in 16-pixel steps (300, 316, 332, …), capped at breiteMax, until the text fits
        // the panel less its margins. Any height still missing is added to the window.
        while (breite < breiteMax && !passt(breite, textRaum))
            breite = qMin(breiteMax, breite + 16);
        const int mehr = qMax(0, LFehler->heightForWidth(breite) - textRaum);
        ziel = QSize(e.fenster.width() + breite - e.text.width(), e.fenster.height() + mehr);
        if (!raum.isEmpty())
            ziel.setHeight(qMax(e.fenster.height(), qMin(ziel.height(), raum.height())));
    }
    resize(ziel);
    Anordnen();
}

void MeldungsDialog::resizeEvent(QResizeEvent *event)
{
    VarnoDialog::resizeEvent(event);
    // Before the Entwurf exists there is nothing to place from, so early resizes, such as the one
    // in the constructor, are left alone.
    if (m_entwurfDa)
        Anordnen();
}

void MeldungsDialog::Anordnen()
{
    const Entwurf &e = m_entwurf;
    // dw and dh are the growth over the smallest window. The panel takes all of it, the sign moves
    // down by half, and the button moves right by half and down by all, which keeps it centred
    // below the panel.
    const int dw = width() - e.fenster.width();
    const int dh = height() - e.fenster.height();
    Panel1->setGeometry(e.panel.adjusted(0, 0, dw, dh));
    Image1->setGeometry(e.bild.translated(0, dh / 2));
    BitBtnAbbrechen->setGeometry(e.knopf.translated(dw / 2, dh));

    const int breite = e.text.width() + dw;
    const int hoehe = LFehler->heightForWidth(breite);
    const int raum = Panel1->height() - 2 * kRand;
    const bool rollen = hoehe > raum;
    if (!rollen && m_rolle && m_rolle->widget() == LFehler) {
        // When the text fits again, the label is taken back out of the scroll area and returned to
        // the panel before the area is hidden.
        m_rolle->takeWidget();
        LFehler->setParent(Panel1);
        LFehler->show();
    }
    if (m_rolle)
        m_rolle->setVisible(rollen);
    if (!rollen) {
        if (hoehe <= e.text.height())
            LFehler->setGeometry(e.text.left(), TextOben(), breite, e.text.height());
        else // centred in the panel
            LFehler->setGeometry(e.text.left(), (Panel1->height() - hoehe) / 2, breite, hoehe);
        return;
    }
    // Taller than the screen allows: the text scrolls, every line of it reachable.
    if (!m_rolle) {
        m_rolle = new QScrollArea(Panel1);
        m_rolle->setObjectName(QStringLiteral("RollbereichFehler"));
        m_rolle->setFrameShape(QFrame::NoFrame);
        m_rolle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_rolle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_rolle->setWidgetResizable(false);
        m_rolle->viewport()->setAutoFillBackground(false);
    }
    m_rolle->setGeometry(e.text.left(), kRand, breite, raum);
    // The label leaves room for the scroll bar, which is always shown, so its wrapping matches the
    // visible width.
    const int innen = breite - m_rolle->verticalScrollBar()->sizeHint().width();
    if (m_rolle->widget() != LFehler)
        m_rolle->setWidget(LFehler);
    LFehler->setGeometry(0, 0, innen, LFehler->heightForWidth(innen));
    m_rolle->show();
}
