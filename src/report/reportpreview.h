#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class ReportEngine;
class ReportPageView;

// The modal preview of prepared pages: page navigation, zoom, print and the
// exports to PDF, CSV and RTF.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(ReportEngine *report, QWidget *parent = nullptr);

    QToolButton *SBErsteSeite;
    QToolButton *SBVorigeSeite;
    QToolButton *SBNaechsteSeite;
    QToolButton *SBLetzteSeite;
    QLabel *LSeite;
    QComboBox *CBZoom;
    QToolButton *SBDrucken;
    QToolButton *SBPdf;
    QToolButton *SBCsv;
    QToolButton *SBRtf;
    QPushButton *BitBtnSchliessen;
    QScrollArea *ScrollSeite;

    int seite() const { return m_page; }
    double zoom() const;
    void zeigeSeite(int index);

    void Drucken();
    void ExportPdf();
    void ExportCsv();
    void ExportRtf();

    // The file the PDF export proposes: the report name without the nine
    // characters that file names cannot hold, in the report's PDF folder.
    QString PdfVorschlag() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ReportEngine *m_report;
    ReportPageView *m_view;
    int m_page = 0;

    void aktualisieren();
    void melde(const QString &text);
};
