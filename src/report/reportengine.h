#pragma once
#include "reportmodel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QSqlQuery;
class QSqlQueryModel;
class QWidget;

// Prepared pages: positioned objects whose texts are resolved except for the
// page number and the page count, which are filled in when a page is drawn
// (the second pass, once the count of all prepared pages is known).
namespace ReportOutput {
struct Segment
{
    enum Kind { Literal, Page, Pages };
    Kind kind = Literal;
    QString text;
};
struct Item
{
    ReportModel::Object object;  // style, geometry relative to the page in mm
    QList<Segment> text;
};
struct Page
{
    QSizeF size;                 // mm
    QList<Item> items;
};
}

// The report component: a template, its variables and datasets, the prepared
// pages and their outputs. Variables are data: their text is printed as it
// is and never read for fields.
class ReportEngine
{
public:
    struct Table
    {
        QStringList columns;
        QList<QVariantList> rows;
    };

    ReportEngine();
    ~ReportEngine();

    // Forgets template, variables, datasets' bindings stay; prepared pages go.
    void clear();
    bool loadFromFile(const QString &path);
    QString fileName() const { return m_fileName; }
    QString errorString() const { return m_error; }
    void clearError() { m_error.clear(); }
    const ReportModel::Template &reportTemplate() const { return m_template; }

    void setVariable(const QString &name, const QString &value);
    QString variable(const QString &name) const;
    void clearVariables() { m_variables.clear(); }

    // The name of the prepared document (title of a PDF, job name, preview caption).
    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }

    // Named datasets. Queries and models are read when the report is prepared,
    // so a job can reopen them between two preparations.
    void setDataset(const QString &name, QSqlQuery *query);
    void setDataset(const QString &name, QSqlQueryModel *model);
    void setDataset(const QString &name, const Table &rows);
    void removeDataset(const QString &name);

    // Lays out the template over the datasets; clearPages false appends.
    bool prepare(bool clearPages = true);
    int pageCount() const { return int(m_pages.size()); }
    const QList<ReportOutput::Page> &pages() const { return m_pages; }
    // The resolved texts of a page, top to bottom, left to right, one a line.
    QString pageText(int index) const;
    QStringList pageLines(int index) const;

    // Draws a page into target (device coordinates of the painter).
    void renderPage(QPainter &painter, int index, const QRectF &target) const;

    // Options of the outputs.
    bool pdfShowDialog = false;   // the PDF export asks for its file
    bool printShowDialog = false; // printing shows the printer dialog first
    int copies = 1;
    QString pdfFolder;            // where the preview's PDF export proposes its file

    // The preview, modal through the seams.
    int showPreview(QWidget *parent = nullptr);
    // Prints the prepared pages on the template's printer (or the default).
    bool print(QWidget *parent = nullptr);
    bool print(QPrinter &printer);
    // Exports to file; with pdfShowDialog (or an empty file) the file is asked first.
    bool exportPdf(const QString &file, QWidget *parent = nullptr);
    // Each file is put in place only when it was written whole; else
    // errorString() says why and an earlier file of that name stays.
    bool exportCsv(const QString &file);
    bool exportRtf(const QString &file);
    // The modal template editor on the loaded file; true when it saved.
    bool designReport(QWidget *parent = nullptr);

    // Called on every printer before painting starts (tests redirect it to a file).
    static std::function<void(QPrinter &)> &printerSetup();
    // The printer the user chose in the printer set-up of this session; print()
    // takes it where the template names none.
    static QString &sessionPrinter();

private:
    struct Source;
    class Layout;

    ReportModel::Template m_template;
    QString m_fileName;
    QString m_name;
    QString m_error;
    QHash<QString, QString> m_variables;   // key: lower-case name
    QHash<QString, Source *> m_datasets;   // key: lower-case name
    QList<ReportOutput::Page> m_pages;
    // Text measures by object and text (fitting sizes, heights): a job's
    // pages repeat the same texts, and each is measured once per job.
    struct Passend;
    mutable std::unique_ptr<Passend> m_masse;

    QString resolve(const ReportOutput::Item &item, int page) const;
    bool schreibeGanz(const QString &file, const QByteArray &bytes);
};

// Common texts of the engine's output.
namespace ReportText {
// "dd.MM.yyyy" of today, from the seams' clock.
QString today();
}
