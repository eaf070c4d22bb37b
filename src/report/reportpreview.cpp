/*
 * Shows the pages a ReportEngine has prepared, one at a time, in a dialog with navigation, zoom,
 * print and exports. ReportPageView draws one page at a scale given in pixels per millimetre. The
 * dialog keeps the page index and recomputes that scale in aktualisieren whenever the page, the
 * zoom choice or the size changes, then asks the view to resize and repaint. Print and PDF export
 * force the engine's dialog flags on for one call and then restore them.
 */
#include "reportpreview.h"

#include "reportengine.h"

#include "platform/seams.h"
#include "platform/dateiwahl.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// The drawn page inside the scroll area.
class ReportPageView : public QWidget
{
public:
    // The view does not own the engine; it reads the pages through it on every paint.
    ReportPageView(ReportEngine *r, QWidget *parent)
        : QWidget(parent), report(r)
    {
    }
    ReportEngine *report;
    int page = 0;
    double scale = 1;   // pixels per mm

    // Fixes the widget to the page size at the current scale plus a 10-pixel border on each side,
    // so the scroll area shows bars when the page is larger than the viewport. For example, 210 mm
    // at 4 pixels per mm gives 860 pixels. An index past the last page uses 210 by 297 mm.
    void relayout()
    {
        const QSizeF mm = page < report->pageCount() ? report->pages()[page].size : QSizeF(210, 297);
        setFixedSize(int(mm.width() * scale) + 20, int(mm.height() * scale) + 20);
        update();
    }

protected:
    // Draws the dark background, then a translucent shadow offset by 3 pixels, then the page
    // rendered by the engine into a rectangle inset 10 pixels to match relayout's border. An
    // out-of-range page gets only the background.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (page >= report->pageCount())
            return;
        const QSizeF mm = report->pages()[page].size;
        const QRectF target(10, 10, mm.width() * scale, mm.height() * scale);
        p.fillRect(target.translated(3, 3), QColor(0, 0, 0, 80));
        report->renderPage(p, page, target);
    }
};

namespace {
QToolButton *knopf(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}
}

ReportPreview::ReportPreview(ReportEngine *report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Vorschau - ") + report->name());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(900, 1000);

    auto *bar = new QHBoxLayout;
    SBErsteSeite = knopf(this, "SBErsteSeite", QStringLiteral("|<"), QStringLiteral("Erste Seite"));
    SBVorigeSeite = knopf(this, "SBVorigeSeite", QStringLiteral("<"), QStringLiteral("Vorige Seite"));
    LSeite = new QLabel(this);
    LSeite->setObjectName(QStringLiteral("LSeite"));
    SBNaechsteSeite = knopf(this, "SBNaechsteSeite", QStringLiteral(">"), QStringLiteral("Nächste Seite"));
    SBLetzteSeite = knopf(this, "SBLetzteSeite", QStringLiteral(">|"), QStringLiteral("Letzte Seite"));
    CBZoom = new QComboBox(this);
    CBZoom->setObjectName(QStringLiteral("CBZoom"));
    // The item data chooses the mode: 0 fits the width, -1 fits the whole page, and a positive
    // value is a factor of actual size, so 50 % is stored as 0.5.
    CBZoom->addItem(QStringLiteral("Seitenbreite"), 0.0);
    CBZoom->addItem(QStringLiteral("Ganze Seite"), -1.0);
    for (int z : {50, 75, 100, 150, 200})
        CBZoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    SBDrucken = knopf(this, "SBDrucken", QStringLiteral("Drucken"), QStringLiteral("Drucken"));
    SBPdf = knopf(this, "SBPdf", QStringLiteral("PDF"), QStringLiteral("Export als PDF"));
    SBCsv = knopf(this, "SBCsv", QStringLiteral("CSV"), QStringLiteral("Export als CSV"));
    SBRtf = knopf(this, "SBRtf", QStringLiteral("RTF"), QStringLiteral("Export als RTF"));
    BitBtnSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    BitBtnSchliessen->setObjectName(QStringLiteral("BitBtnSchliessen"));
    for (QWidget *w : std::initializer_list<QWidget *>{SBErsteSeite, SBVorigeSeite, LSeite, SBNaechsteSeite,
                                                      SBLetzteSeite, CBZoom})
        bar->addWidget(w);
    bar->addSpacing(20);
    for (QWidget *w : std::initializer_list<QWidget *>{SBDrucken, SBPdf, SBCsv, SBRtf})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(BitBtnSchliessen);

    ScrollSeite = new QScrollArea(this);
    ScrollSeite->setObjectName(QStringLiteral("ScrollSeite"));
    ScrollSeite->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view = new ReportPageView(report, ScrollSeite);
    ScrollSeite->setWidget(m_view);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(ScrollSeite, 1);

    // The buttons pass raw indices, and zeigeSeite clamps them, so "previous" on page 0 stays on
    // 0.
    connect(SBErsteSeite, &QToolButton::clicked, this, [this] { zeigeSeite(0); });
    connect(SBVorigeSeite, &QToolButton::clicked, this, [this] { zeigeSeite(m_page - 1); });
    connect(SBNaechsteSeite, &QToolButton::clicked, this, [this] { zeigeSeite(m_page + 1); });
    connect(SBLetzteSeite, &QToolButton::clicked, this, [this] { zeigeSeite(m_report->pageCount() - 1); });
    connect(CBZoom, &QComboBox::currentIndexChanged, this, [this] { aktualisieren(); });
    connect(SBDrucken, &QToolButton::clicked, this, &ReportPreview::Drucken);
    connect(SBPdf, &QToolButton::clicked, this, &ReportPreview::ExportPdf);
    connect(SBCsv, &QToolButton::clicked, this, &ReportPreview::ExportCsv);
    connect(SBRtf, &QToolButton::clicked, this, &ReportPreview::ExportRtf);
    connect(BitBtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    zeigeSeite(0);
}

// Converts pixels per mm back to a factor of actual size: at 96 dpi, 3.78 px/mm times 25.4 divided
// by 96 gives about 1.0.
double ReportPreview::zoom() const
{
    return m_view->scale * 25.4 / logicalDpiX();
}

// With no pages the upper bound is 0, so m_page becomes 0.
void ReportPreview::zeigeSeite(int index)
{
    m_page = std::clamp(index, 0, std::max(0, m_report->pageCount() - 1));
    aktualisieren();
}

// With n at 0, every navigation button is disabled, since 0 > 0 and 0 < -1 are both false.
void ReportPreview::aktualisieren()
{
    const int n = m_report->pageCount();
    LSeite->setText(n ? QStringLiteral("Seite %1 von %2").arg(m_page + 1).arg(n) : QStringLiteral("Keine Seite"));
    SBErsteSeite->setEnabled(m_page > 0);
    SBVorigeSeite->setEnabled(m_page > 0);
    SBNaechsteSeite->setEnabled(m_page < n - 1);
    SBLetzteSeite->setEnabled(m_page < n - 1);
    const QSizeF mm = m_page < n ? m_report->pages()[m_page].size : QSizeF(210, 297);
    const double z = CBZoom->currentData().toDouble();
    // The room follows the scroll area's own size, which is right also before
    // the viewport is laid out (a hidden dialog); the vertical bar is kept free.
    const QSize room = ScrollSeite->maximumViewportSize()
                       - QSize(ScrollSeite->verticalScrollBar()->sizeHint().width() + 24, 24);
    double scale;
    // At 96 dpi, 100 % gives 96 / 25.4 ≈ 3.78 px per mm. Width mode divides the room's width by
    // the page width. Whole-page mode takes the smaller of the two ratios so that both dimensions
    // fit.
    if (z > 0)
        scale = z * logicalDpiX() / 25.4;
    else if (z == 0)
        scale = room.width() / mm.width();
    else
        scale = std::min(room.width() / mm.width(), room.height() / mm.height());
    m_view->page = m_page;
    // The floor of 0.5 px per mm keeps the page visible when the room is tiny or negative.
    m_view->scale = std::max(0.5, scale);
    m_view->relayout();
}

// The fit modes depend on the viewport size, so any resize recomputes the scale.
void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    aktualisieren();
}

// The size is known only once the dialog is shown, so the scale is computed again here.
void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    aktualisieren();
}

void ReportPreview::melde(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    Seams::get().showModal(&box);
}

// The engine's own printShowDialog setting is restored after this call, so later prints keep it. A
// failure with an empty error string shows nothing.
void ReportPreview::Drucken()
{
    m_report->clearError();
    const bool was = m_report->printShowDialog;
    m_report->printShowDialog = true;   // from the preview the user chooses the printer
    const bool ok = m_report->print(this);
    m_report->printShowDialog = was;
    if (!ok && !m_report->errorString().isEmpty())
        melde(m_report->errorString());
}

// clearError runs before the export, so only a message from this export is shown.
void ReportPreview::ExportPdf()
{
    // From the preview the file is always asked for.
    const bool was = m_report->pdfShowDialog;
    m_report->pdfShowDialog = true;
    m_report->clearError();
    const bool ok = m_report->exportPdf(PdfVorschlag(), this);
    m_report->pdfShowDialog = was;
    if (!ok && !m_report->errorString().isEmpty())
        melde(m_report->errorString());
}

// Each listed character becomes an underscore, so "Umsatz 1/2" becomes "Umsatz 1_2.pdf". A name
// that is empty after trimming becomes "Report".
QString ReportPreview::PdfVorschlag() const
{
    QString name = m_report->name().trimmed();
    for (QChar &c : name)
        if (QStringLiteral("\"*/:<>?\\|").contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("Report");
    // Without a folder of its own the export's chooser finds one.
    const QString ordner = m_report->pdfFolder;
    return ordner.isEmpty() ? name + QStringLiteral(".pdf") : QDir(ordner).filePath(name + QStringLiteral(".pdf"));
}

// The chooser proposes the report name plus .csv. An empty result skips the export.
void ReportPreview::ExportCsv()
{
    const QString f = Dateiwahl::speichern(this, Einstellungen::Wahl::ExportCSV, QStringLiteral("Export als CSV"),
                                           QString(), m_report->name() + QStringLiteral(".csv"),
                                           QStringLiteral("CSV-Dateien (*.csv)"));
    if (!f.isEmpty() && !m_report->exportCsv(f))
        melde(m_report->errorString());
}

void ReportPreview::ExportRtf()
{
    const QString f = Dateiwahl::speichern(this, Einstellungen::Wahl::ExportRTF, QStringLiteral("Export als RTF"),
                                           QString(), m_report->name() + QStringLiteral(".rtf"),
                                           QStringLiteral("RTF-Dateien (*.rtf)"));
    if (!f.isEmpty() && !m_report->exportRtf(f))
        melde(m_report->errorString());
}
