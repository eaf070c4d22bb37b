/*
 * Turns a parsed template into laid-out pages and sends them to the screen, a printer, PDF, CSV or
 * RTF. setVariable and setDataset bind values and data sources under lower-case names. prepare
 * runs a Layout that reads every dataset into a table, places bands with page breaks, and appends
 * pages whose items hold their text as literal and page-number segments. Page numbers are resolved
 * only at output, once the page count is known. Drawing works in 1/100 mm, and measured heights
 * and fitted sizes are cached in m_masse until clear() or prepare(true).
 */
#include "reportengine.h"

#include "reportdesigner.h"
#include "reportfile.h"
#include "reportpreview.h"

#include "platform/seams.h"
#include "platform/dateiwahl.h"
#include "platform/wholefile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace ReportModel;
using ReportOutput::Item;
using ReportOutput::Segment;

namespace {
// Layout and drawing use 1/100 mm; fonts are sized in that unit.
constexpr double kUnit = 100.0;

QFont fontOf(const Object &o)
{
    QFont f(o.fontFamily);
    // Points become 1/100 mm: points times 25.4/72 gives mm, and times kUnit gives the unit.
    // Example: 10 pt gives 10*25.4/72*100 ≈ 352.8, rounded to 353 px; the result is never below 1.
    f.setPixelSize(std::max(1, int(std::lround(o.fontSize * 25.4 / 72.0 * kUnit))));
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    // Hinting is off, so glyph metrics do not snap to device pixels and measurements stay the same
    // at every output resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Qt's PDF engine takes two 10 MB buffers for every page it compresses. By
// default glibc maps such blocks anew and hands them back after each page,
// and every hand-back flushes the TLB of all cores: that cost more than the
// drawing itself. Kept in the heap, the blocks are reused page after page.
// The message of an export that could not be written, with its reason.
QString nichtGeschrieben(const QString &file, const QString &grund)
{
    // With an empty reason only the sentence is returned; otherwise the reason follows on its own
    // line.
    const QString satz = QDir::toNativeSeparators(file) + QStringLiteral(" kann nicht geschrieben werden.");
    return grund.isEmpty() ? satz : satz + QLatin1Char('\n') + grund;
}

void PdfPufferBehalten()
{
#ifdef __GLIBC__
    // The static initializer runs the mallopt calls once per process: the 32 MB mmap threshold
    // keeps the 10 MB blocks in the heap, and the 64 MB trim threshold keeps freed heap memory
    // from being returned. Without glibc the function does nothing.
    static const bool einmal = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(einmal);
#endif
}

// Everything that decides how a text object lays out its text.
struct TextSchluessel
{
    QString text;
    QString fontFamily;
    double fontSize, width, height, padding;
    int align;
    bool bold, italic, underline, wordWrap;

    // Every layout field is compared, so two objects with the same text but different boxes keep
    // separate cache entries.
    bool operator==(const TextSchluessel &o) const
    {
        return text == o.text && fontFamily == o.fontFamily && fontSize == o.fontSize && width == o.width
               && height == o.height && padding == o.padding && align == o.align && bold == o.bold
               && italic == o.italic && underline == o.underline && wordWrap == o.wordWrap;
    }
};

size_t qHash(const TextSchluessel &k, size_t seed = 0)
{
    // The hash covers only some of the fields; equal keys still hash equally, and operator== tells
    // colliding keys apart.
    return qHashMulti(seed, k.text, k.fontFamily, k.fontSize, k.width, k.height, k.align);
}

TextSchluessel textSchluessel(const Object &o, const QString &text)
{
    // The alignment flags are stored as a plain int.
    return {text, o.fontFamily, o.fontSize, o.width, o.height, o.padding, int(o.align), o.bold, o.italic, o.underline, o.wordWrap};
}

// The font of a text in its frame: a shrinking text steps down until it fits
// (down to a third of its size); the others keep theirs and are clipped.
int fittingPixels(const Object &o, const QRectF &inner, int flags, const QString &text)
{
    QFont f = fontOf(o);
    // The floor is a third of the starting size, and at least 1 px.
    const int kleinste = std::max(1, f.pixelSize() / 3);
    // Each step shrinks the size by 7% until the text fits or the floor is reached. Example:
    // starting at 353 the sizes are 328, 305, 283, ... 124; the floor of 117 is never measured but
    // is returned when nothing larger fits.
    for (int px = f.pixelSize(); px > kleinste; px = std::max(kleinste, int(px * 0.93))) {
        f.setPixelSize(px);
        const QRectF r = QFontMetricsF(f).boundingRect(QRectF(0, 0, inner.width(), 1e7), flags, text);
        // Half a unit of slack absorbs rounding in the metrics.
        if (r.width() <= inner.width() + 0.5 && r.height() <= inner.height() + 0.5)
            return px;
    }
    return kleinste;
}

QFont fittingFont(const Object &o, const QRectF &inner, int flags, const QString &text, QHash<TextSchluessel, int> &passend)
{
    QFont f = fontOf(o);
    // Objects that do not shrink, and empty texts, keep their nominal size without being measured.
    if (!o.shrink || text.isEmpty())
        return f;
    // inner and flags follow from the object.
    const TextSchluessel key = textSchluessel(o, text);
    auto it = passend.constFind(key);
    // A key seen for the first time is measured and stored; later items and pages reuse the stored
    // size.
    if (it == passend.cend())
        it = passend.insert(key, fittingPixels(o, inner, flags, text));
    f.setPixelSize(*it);
    return f;
}

// Dates and date-times both print as day.month.year with no time; doubles and floats get two
// decimals and a comma, e.g. 3.5 becomes 3,50; null values give an empty string.
QString cellText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    default:
        return v.isNull() ? QString() : v.toString();
    }
}

// Page and Pages segments become numbers: the segments 'Page ', Page, '/', Pages with page 2 of 5
// give 'Page 2/5'.
QString joined(const QList<Segment> &segs, int page, int pages)
{
    QString s;
    for (const Segment &g : segs) {
        if (g.kind == Segment::Literal)
            s += g.text;
        else
            s += QString::number(g.kind == Segment::Page ? page : pages);
    }
    return s;
}
}

struct ReportEngine::Passend
{
    QHash<TextSchluessel, int> pixel;     // a shrinking text's fitting pixel size
    QHash<TextSchluessel, double> hoehen; // a stretching text's height in mm
};

QString ReportText::today()
{
    // The date comes from the Seams clock, not straight from the system clock.
    return Seams::get().now().date().toString(QStringLiteral("dd.MM.yyyy"));
}

// A dataset binding: read into a table when the report is prepared.
struct ReportEngine::Source
{
    // Each setDataset call fills only one of query, model and table; read() uses model if set,
    // else query, else table.
    QSqlQuery *query = nullptr;
    QSqlQueryModel *model = nullptr;
    Table table;

    Table read() const
    {
        if (model) {
            Table t;
            const QSqlRecord r = model->record();
            for (int c = 0; c < r.count(); ++c)
                t.columns << r.fieldName(c);
            // All pending rows are fetched first, because rowCount only counts the rows already
            // fetched.
            while (model->canFetchMore())
                model->fetchMore();
            for (int row = 0; row < model->rowCount(); ++row) {
                QVariantList values;
                for (int c = 0; c < r.count(); ++c)
                    values << model->data(model->index(row, c));
                t.rows << values;
            }
            return t;
        }
        if (query) {
            Table t;
            // An inactive query, or one that is not a select, gives an empty table with no
            // columns.
            if (!query->isActive() || !query->isSelect())
                return t;
            const QSqlRecord r = query->record();
            for (int c = 0; c < r.count(); ++c)
                t.columns << r.fieldName(c);
            // The position is remembered so the query can be put back afterwards; a forward-only
            // query cannot seek and is read from wherever it stands.
            const int was = query->at();
            if (!query->isForwardOnly())
                query->seek(QSql::BeforeFirstRow);
            while (query->next()) {
                QVariantList values;
                for (int c = 0; c < r.count(); ++c)
                    values << query->value(c);
                t.rows << values;
            }
            // Back where the job left it.
            if (!query->isForwardOnly()) {
                if (was >= 0)
                    query->seek(was);
                else
                    query->seek(QSql::BeforeFirstRow);
            }
            return t;
        }
        return table;
    }
};

// One preparation run.
class ReportEngine::Layout
{
public:
    Layout(ReportEngine &e)
        : e(e), t(e.m_template)
    {
        // Every dataset is read once when the run starts; later changes to the sources do not
        // reach this layout.
        for (auto it = e.m_datasets.cbegin(); it != e.m_datasets.cend(); ++it)
            tables.insert(it.key(), it.value()->read());
        for (const Band &b : t.bands)
            if (b.kind == BandKind::PageFooter)
                footerHeight += b.height;
        // limit is the lowest y that data bands may reach: page height minus bottom margin minus
        // all page footers together. Example: 297 - 10 - 15 = 272 mm.
        limit = t.page.height - t.page.bottomMargin - footerHeight;
    }

    void run()
    {
        // The first page, with its title and page headers, exists before any data band is placed.
        newPage();
        // The data part: group headers gather until their master data band,
        // group footers after it belong to it (innermost first).
        QList<const Band *> headers, footers;
        const Band *master = nullptr;
        // flush lays out the collected group, if it has a master band, and starts an empty one.
        auto flush = [&] {
            if (master)
                runMaster(*master, headers, footers);
            headers.clear();
            footers.clear();
            master = nullptr;
        };
        // Bands are grouped in template order: headers collect until a master data band, and the
        // footers that follow attach to it until the next header or master band starts a new
        // group.
        for (const Band &b : t.bands) {
            switch (b.kind) {
            case BandKind::GroupHeader:
                if (master)
                    flush();
                headers << &b;
                break;
            case BandKind::MasterData:
                if (master)
                    flush();
                master = &b;
                break;
            case BandKind::GroupFooter:
                footers << &b;
                break;
            default:
                break;
            }
        }
        flush();
        // Summary bands follow all data, in template order, below wherever the last data ended.
        for (const Band &b : t.bands)
            if (b.kind == BandKind::Summary)
                place(b);
        finishPage();
    }

private:
    ReportEngine &e;
    const Template &t;
    QHash<QString, Table> tables;
    QHash<QString, int> current;     // dataset -> current row
    double footerHeight = 0;
    double limit = 0;
    double y = 0;
    double dataTop = 0;              // y below the headers of the page
    bool firstPage = true;
    int line = 0;
    mutable QHash<QString, QString> kleine;        // field token -> lower case

    // Lower case of a field token; the template's few tokens come back on every row.
    QString klein(const QString &tok) const
    {
        auto it = kleine.constFind(tok);
        if (it == kleine.cend())
            it = kleine.insert(tok, tok.toLower());
        return *it;
    }

    ReportOutput::Page &page() { return e.m_pages.last(); }

    void newPage()
    {
        ReportOutput::Page p;
        p.size = QSizeF(t.page.width, t.page.height);
        e.m_pages << p;
        y = t.page.topMargin;
        // Only the first page carries the report title, placed above the page header.
        if (firstPage) {
            firstPage = false;
            for (const Band &b : t.bands)
                if (b.kind == BandKind::ReportTitle)
                    put(b, height(b));
        }
        for (const Band &b : t.bands)
            if (b.kind == BandKind::PageHeader)
                put(b, height(b));
        // dataTop lets placeMit avoid breaking a page that holds no data yet.
        dataTop = y;
    }

    void finishPage()
    {
        // Footers are pinned to the foot of the page, at their nominal height, and do not follow
        // the last band.
        y = t.page.height - t.page.bottomMargin - footerHeight;
        for (const Band &b : t.bands)
            if (b.kind == BandKind::PageFooter)
                put(b, b.height);
    }

    // Places a band, breaking the page first when it does not fit; "keep"
    // is the height that must fit with it (a group header keeps its first row).
    void place(const Band &b, double keep = 0) { placeMit(b, height(b), keep); }

    // The same with the band's height already known.
    void placeMit(const Band &b, double h, double keep = 0)
    {
        // The page breaks only when the band plus keep would pass limit and something already
        // stands below the headers; a band taller than an empty page is placed anyway and runs
        // past the limit instead of breaking without end. 1e-6 absorbs rounding.
        if (y + h + keep > limit + 1e-6 && y > dataTop + 1e-6) {
            finishPage();
            newPage();
        }
        put(b, h);
    }

    void runMaster(const Band &m, const QList<const Band *> &headers, const QList<const Band *> &footers)
    {
        const QString key = m.dataset.toLower();
        // operator[] inserts an empty table for an unknown dataset, so its master band prints no
        // rows.
        const Table &tab = tables[key];
        const int levels = int(headers.size());
        auto footerOf = [&](int level) -> const Band * {
            // Footers are listed innermost first: with 2 headers, level 1 (the inner one) uses
            // footers[0] and level 0 uses footers[1].
            const int i = levels - 1 - level;   // innermost footer comes first
            return i >= 0 && i < footers.size() ? footers[i] : nullptr;
        };
        // A level's key includes the values of all outer levels, so an inner group also restarts
        // when an outer one changes; a header without a condition adds an empty string and never
        // changes.
        auto groupKey = [&](int level, int row) {
            QStringList k;
            for (int l = 0; l <= level; ++l) {
                const QString c = headers[l]->condition;
                k << (c.isEmpty() ? QString() : field(key, c, row));
            }
            return k;
        };
        line = 0;
        for (int row = 0; row < tab.rows.size(); ++row) {
            // changed is the outermost level whose key differs from the previous row's, and levels
            // means no group changed; the first row opens every group.
            int changed = levels;
            if (row == 0) {
                changed = 0;
            } else {
                for (int l = 0; l < levels; ++l)
                    if (groupKey(l, row) != groupKey(l, row - 1)) {
                        changed = l;
                        break;
                    }
                // current points at the previous row while groups close, so footer fields show the
                // last row of the closing group.
                current[key] = row - 1;
                // Groups close from the innermost level out to the changed one.
                for (int l = levels - 1; l >= changed; --l)
                    if (const Band *f = footerOf(l))
                        place(*f);
            }
            current[key] = row;
            // line counts the rows of this master band from 1, for [Line#].
            ++line;
            // The row's height, measured once for its headers and itself.
            const double hm = height(m);
            // Each opened header must fit together with the row below it, so a header never stands
            // alone at the foot of a page.
            for (int l = changed; l < levels; ++l)
                place(*headers[l], hm);
            placeMit(m, hm);
        }
        // After the last row every group closes; an empty table prints neither headers nor
        // footers.
        if (!tab.rows.isEmpty())
            for (int l = levels - 1; l >= 0; --l)
                if (const Band *f = footerOf(l))
                    place(*f);
        // Footers without a header of their own close the band once.
        for (int i = levels; i < footers.size(); ++i)
            if (!tab.rows.isEmpty())
                place(*footers[i]);
    }

    QString field(const QString &dataset, const QString &name, int row) const
    {
        // Column names match case-insensitively; an unknown dataset, row or column gives an empty
        // string.
        const auto it = tables.constFind(dataset);
        if (it == tables.cend() || row < 0 || row >= it->rows.size())
            return {};
        for (int c = 0; c < it->columns.size(); ++c)
            if (it->columns[c].compare(name, Qt::CaseInsensitive) == 0)
                return cellText(it->rows[row].value(c));
        return {};
    }

    // Splits a text into literals and page markers, resolving every other
    // field once; substituted values are never read again for fields.
    QList<Segment> resolve(const QString &s) const
    {
        QList<Segment> out;
        auto lit = [&](const QString &x) {
            if (x.isEmpty())
                return;
            if (!out.isEmpty() && out.last().kind == Segment::Literal)
                out.last().text += x;
            else
                out << Segment{Segment::Literal, x};
        };
        int i = 0;
        // Example: 'Nr. [Line#] of [x]' with no variable x on row 3 gives one literal 'Nr. 3 of
        // [x]': the unknown token emits '[' as text, and scanning resumes after it, so 'x]' is
        // copied as well.
        while (i < s.size()) {
            const int open = s.indexOf(QLatin1Char('['), i);
            if (open < 0) {
                lit(s.mid(i));
                break;
            }
            const int close = s.indexOf(QLatin1Char(']'), open + 1);
            // An unclosed bracket makes the rest of the text literal.
            if (close < 0) {
                lit(s.mid(i));
                break;
            }
            lit(s.mid(i, open - i));
            const QString tok = s.mid(open + 1, close - open - 1).trimmed();
            const QString low = klein(tok);
            QString value;
            bool known = true;
            if (low == QLatin1String("page")) {
                out << Segment{Segment::Page, {}};
            } else if (low == QLatin1String("pages")) {
                out << Segment{Segment::Pages, {}};
            } else if (low == QLatin1String("date")) {
                lit(ReportText::today());
            } else if (low == QLatin1String("line#")) {
                lit(QString::number(line));
            } else if (const int dot = tok.indexOf(QLatin1String(".\"")); dot > 0 && tok.endsWith(QLatin1Char('"'))) {
                // A dataset field is written as name."Field": the dataset part is lowered like the
                // bound names, and the field part keeps its case, for example Kunden."Name" gives
                // kunden and Name.
                const QString ds = klein(tok.left(dot));
                const QString fld = tok.mid(dot + 2, tok.size() - dot - 3);
                // current.value(ds, 0) reads the first row of a dataset that no master band is
                // iterating.
                if (tables.contains(ds))
                    lit(field(ds, fld, current.value(ds, 0)));
                else
                    known = false;
            } else if (e.m_variables.contains(low)) {
                // Variables are checked after the built-in tokens and fields, so a variable named
                // page or date is never used.
                lit(e.m_variables.value(low));
            } else {
                known = false;
            }
            if (!known) {
                // Not a field: the brackets are text.
                lit(s.mid(open, 1));
                i = open + 1;
                continue;
            }
            i = close + 1;
        }
        return out;
    }

    // Needed height of a text in its width, in mm. The same texts come back
    // row after row (exercise names, headings): each is laid out once per run.
    double textHeight(const Object &o, const QString &text) const
    {
        const TextSchluessel key = textSchluessel(o, text);
        QHash<TextSchluessel, double> &hoehen = e.m_masse->hoehen;
        const auto it = hoehen.constFind(key);
        if (it != hoehen.cend())
            return *it;
        const QFontMetricsF fm(fontOf(o));
        // The width inside the padding, at least 1 unit.
        const double w = std::max(1.0, (o.width - 2 * o.padding) * kUnit);
        const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), int(o.align) | Qt::TextWordWrap, text);
        // The height is converted from 1/100 mm to mm, with padding added at the top and bottom.
        const double h = r.height() / kUnit + 2 * o.padding;
        hoehen.insert(key, h);
        return h;
    }

    double height(const Band &b) const
    {
        double h = b.height;
        // Only stretching bands are measured; a word-wrapping text can raise the band to its own
        // bottom, but the band never drops below its template height.
        if (!b.stretch)
            return h;
        for (const Object &o : b.objects)
            if (o.kind == ObjectKind::Text && o.wordWrap)
                h = std::max(h, o.top + textHeight(o, joined(resolve(o.text), 99, 99)));
        return h;
    }

    void put(const Band &b, double h)
    {
        // grow is how far a stretched band exceeds its template height.
        const double grow = h - b.height;
        for (const Object &o : b.objects) {
            Item it;
            it.object = o;
            // Band positions become page positions by adding the left margin and the current y.
            it.object.left += t.page.leftMargin;
            it.object.top += y;
            // Objects that reach the band's foot grow with it, so table cells stay closed.
            if (grow > 0 && o.top + o.height >= b.height - 0.01 && o.kind != ObjectKind::Image)
                it.object.height += grow;
            // Texts are resolved at placement, so fields take the current row's values now, while
            // page numbers stay as markers.
            if (o.kind == ObjectKind::Text)
                it.text = resolve(o.text);
            page().items << it;
        }
        y += h;
    }
};

ReportEngine::ReportEngine()
    : m_masse(std::make_unique<Passend>())
{
}

ReportEngine::~ReportEngine()
{
    // The engine owns the Source objects but not the queries or models they point to.
    qDeleteAll(m_datasets);
}

std::function<void(QPrinter &)> &ReportEngine::printerSetup()
{
    // The hook and the session printer are process-wide statics, shared by every engine.
    static std::function<void(QPrinter &)> hook;
    return hook;
}

QString &ReportEngine::sessionPrinter()
{
    static QString name;
    return name;
}

void ReportEngine::clear()
{
    // Datasets survive clear(); only the template, names, variables, pages, caches and error are
    // reset.
    m_template = Template();
    m_fileName.clear();
    m_name.clear();
    m_variables.clear();
    m_pages.clear();
    m_masse->pixel.clear();
    m_masse->hoehen.clear();
    m_error.clear();
}

bool ReportEngine::loadFromFile(const QString &path)
{
    Template t;
    // On failure the previous template stays loaded and m_error holds the reason.
    if (!ReportFile::load(path, t, &m_error))
        return false;
    m_template = t;
    m_fileName = path;
    m_name = t.name;
    m_error.clear();
    return true;
}

void ReportEngine::setVariable(const QString &name, const QString &value)
{
    // Names are stored in lower case, matching resolve's lookup of lowered tokens.
    m_variables.insert(name.toLower(), value);
}

QString ReportEngine::variable(const QString &name) const
{
    return m_variables.value(name.toLower());
}

void ReportEngine::setDataset(const QString &name, QSqlQuery *query)
{
    // Rebinding a name deletes its earlier source first.
    removeDataset(name);
    auto *s = new Source;
    s->query = query;
    m_datasets.insert(name.toLower(), s);
}

void ReportEngine::setDataset(const QString &name, QSqlQueryModel *model)
{
    removeDataset(name);
    auto *s = new Source;
    s->model = model;
    m_datasets.insert(name.toLower(), s);
}

void ReportEngine::setDataset(const QString &name, const Table &rows)
{
    removeDataset(name);
    auto *s = new Source;
    s->table = rows;
    m_datasets.insert(name.toLower(), s);
}

void ReportEngine::removeDataset(const QString &name)
{
    // take returns null for an unknown name, and deleting null does nothing.
    delete m_datasets.take(name.toLower());
}

bool ReportEngine::prepare(bool clearPages)
{
    // A job's sheets are prepared one after the other onto the same pages and
    // repeat their texts: the measures are kept for the whole job.
    if (clearPages) {
        m_pages.clear();
        m_masse->pixel.clear();
        m_masse->hoehen.clear();
    }
    // A report counts as loaded when a file name is set or the template has bands.
    if (m_fileName.isEmpty() && m_template.bands.isEmpty()) {
        m_error = QStringLiteral("Kein Report geladen");
        return false;
    }
    // Without clearPages the run appends after the existing pages; each new Layout starts with
    // firstPage set, so the title band prints again on its first page.
    Layout(*this).run();
    return true;
}

QString ReportEngine::resolve(const Item &item, int page) const
{
    // The page index is 0-based and the printed number 1-based; pageCount covers all prepared
    // pages.
    return joined(item.text, page + 1, pageCount());
}

QStringList ReportEngine::pageLines(int index) const
{
    QStringList out;
    if (index < 0 || index >= m_pages.size())
        return out;
    QList<const Item *> items;
    for (const Item &it : m_pages[index].items)
        if (it.object.kind == ObjectKind::Text)
            items << &it;
    // Items whose tops differ by at most half a mm count as one line and are ordered left to
    // right; stable_sort keeps template order for ties.
    std::stable_sort(items.begin(), items.end(), [](const Item *a, const Item *b) {
        if (std::abs(a->object.top - b->object.top) > 0.5)
            return a->object.top < b->object.top;
        return a->object.left < b->object.left;
    });
    for (const Item *it : items)
        out << resolve(*it, index);
    return out;
}

QString ReportEngine::pageText(int index) const
{
    return pageLines(index).join(QLatin1Char('\n'));
}

void ReportEngine::renderPage(QPainter &p, int index, const QRectF &target) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    const ReportOutput::Page &pg = m_pages[index];
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(target.topLeft());
    // The scale maps 1/100 mm onto the target: a 210 mm page on a 4960-pixel-wide target gives
    // 4960/210/100 ≈ 0.236.
    const double s = target.width() / pg.size.width() / kUnit;
    p.scale(s, s);
    p.fillRect(QRectF(0, 0, pg.size.width() * kUnit, pg.size.height() * kUnit), Qt::white);
    for (const Item &it : pg.items) {
        const Object &o = it.object;
        const QRectF r(o.left * kUnit, o.top * kUnit, o.width * kUnit, o.height * kUnit);
        // Lines take their stroke from the object colour; frames take the frame colour.
        QPen pen(o.kind == ObjectKind::Line ? o.color : o.frameColor);
        pen.setWidthF(o.frameWidth * kUnit);
        // Square caps extend each stroke by half its width, so separate frame sides meet at the
        // corners.
        pen.setCapStyle(Qt::SquareCap);
        switch (o.kind) {
        case ObjectKind::Line:
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Image: {
            QImage img = QImage::fromData(it.object.image);
            if (!img.isNull()) {
                // Images keep their aspect ratio and are centred in their rectangle.
                QSizeF sz = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(r.center() - QPointF(sz.width() / 2, sz.height() / 2), sz), img);
            }
            break;
        }
        case ObjectKind::Rect:
        case ObjectKind::Text:
            if (o.fill.isValid())
                p.fillRect(r, o.fill);
            if (o.kind == ObjectKind::Text) {
                const QString text = resolve(it, index);
                p.setPen(o.color);
                const double pad = o.padding * kUnit;
                const QRectF inner = r.adjusted(pad, pad, -pad, -pad);
                int flags = int(o.align);
                if (o.wordWrap)
                    flags |= Qt::TextWordWrap;
                // The fitted size is cached in m_masse, so repeated texts are measured once per
                // run.
                p.setFont(fittingFont(o, inner, flags, text, m_masse->pixel));
                // drawText cuts a text that does not fit at its rectangle
                // itself, and only then; a clip set here for every text cost
                // the PDF two graphics states per text and most of its size.
                p.drawText(inner, flags, text);
            }
            if (o.frame) {
                p.setPen(pen);
                // A full frame is drawn as one rectangle; a partial frame draws each chosen side
                // as its own line.
                if ((o.frame & FrameAll) == FrameAll) {
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(r);
                } else {
                    if (o.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
                    if (o.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
                    if (o.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
                    if (o.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
                }
            }
            break;
        }
    }
    p.restore();
}

int ReportEngine::showPreview(QWidget *parent)
{
    ReportPreview preview(this, parent);
    return Seams::get().showModal(&preview);
}

bool ReportEngine::print(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // A printer named in the template takes precedence over the session printer; with neither,
    // QPrinter's default printer is used.
    if (!m_template.printer.isEmpty())
        printer.setPrinterName(m_template.printer);
    else if (!sessionPrinter().isEmpty())
        printer.setPrinterName(sessionPrinter());
    // A copy count below 1 still prints once.
    printer.setCopyCount(std::max(1, copies));
    if (printShowDialog) {
        QPrintDialog dlg(&printer, parent);
        if (Seams::get().showModal(&dlg) != QDialog::Accepted)
            return false;
    }
    // Cancelling the dialog returns false without setting m_error.
    return print(printer);
}

bool ReportEngine::print(QPrinter &printer)
{
    printer.setDocName(m_name);
    printer.setFullPage(true);
    // The paper size follows the first page, with full-page mode and zero margins, so page
    // coordinates start at the paper edge.
    if (!m_pages.isEmpty())
        printer.setPageSize(QPageSize(m_pages.first().size, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // The hook runs last, so it can override any of these settings.
    if (printerSetup())
        printerSetup()(printer);
    // Copies the printer does not make itself are painted here.
    int runs = 1;
    // Copies are painted as whole runs: with 3 copies on a printer that cannot make them, pages 1
    // to n are painted three times.
    if (!printer.supportsMultipleCopies() && printer.copyCount() > 1)
        runs = printer.copyCount();
    PdfPufferBehalten();
    QPainter p;
    if (!p.begin(&printer)) {
        m_error = QStringLiteral("Der Drucker kann nicht geöffnet werden.");
        return false;
    }
    bool first = true;
    for (int run = 0; run < runs; ++run)
        for (int i = 0; i < m_pages.size(); ++i) {
            // Every page except the very first gets its own size and then a newPage.
            if (!first) {
                printer.setPageSize(QPageSize(m_pages[i].size, QPageSize::Millimeter));
                printer.newPage();
            }
            first = false;
            // The page is scaled to the printer's width in device pixels.
            renderPage(p, i, QRectF(QPointF(0, 0), QSizeF(printer.width(), printer.height())));
        }
    return p.end();
}

bool ReportEngine::exportPdf(const QString &file, QWidget *parent)
{
    QString target = file;
    // An empty file name always opens the dialog; a relative suggestion is offered only as a file
    // name, without a folder.
    if (pdfShowDialog || target.isEmpty()) {
        const QFileInfo vorschlag(file);
        target = Dateiwahl::speichern(parent, Einstellungen::Wahl::ExportPDF, QStringLiteral("Export als PDF"),
                                      vorschlag.isAbsolute() ? vorschlag.absolutePath() : QString(),
                                      vorschlag.isAbsolute() ? vorschlag.fileName() : file,
                                      QStringLiteral("PDF-Dateien (*.pdf)"));
        if (target.isEmpty())
            return false;
    }
    PdfPufferBehalten();
    // QPdfWriter and QPainter::end() say nothing of the device's write
    // errors: the file's own writer keeps them, and the PDF takes its name
    // only when it was written whole.
    WholeFile datei(target);
    if (!datei.open()) {
        m_error = nichtGeschrieben(target, datei.reason());
        return false;
    }
    QPdfWriter w(datei.device());
    w.setTitle(m_name);
    w.setCreator(QStringLiteral("Varno 5"));
    // 600 dpi sets the device pixel size that renderPage scales to.
    w.setResolution(600);
    // With no prepared pages, the template's page size is used.
    const QSizeF firstSize = m_pages.isEmpty() ? QSizeF(m_template.page.width, m_template.page.height)
                                               : m_pages.first().size;
    w.setPageSize(QPageSize(firstSize, QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&w)) {
        m_error = nichtGeschrieben(target, QString());
        return false;
    }
    for (int i = 0; i < m_pages.size(); ++i) {
        if (i > 0) {
            w.setPageSize(QPageSize(m_pages[i].size, QPageSize::Millimeter));
            w.newPage();
        }
        renderPage(p, i, QRectF(QPointF(0, 0), QSizeF(w.width(), w.height())));
    }
    // Both the painter's end and the file's commit must succeed.
    if (!p.end() || !datei.commit()) {
        m_error = nichtGeschrieben(target, datei.reason());
        return false;
    }
    return true;
}

bool ReportEngine::exportCsv(const QString &file)
{
    QByteArray out;
    for (int i = 0; i < m_pages.size(); ++i) {
        // One line per row of objects sharing their top.
        QList<const Item *> items;
        for (const Item &it : m_pages[i].items)
            if (it.object.kind == ObjectKind::Text)
                items << &it;
        std::stable_sort(items.begin(), items.end(), [](const Item *a, const Item *b) {
            if (std::abs(a->object.top - b->object.top) > 0.5)
                return a->object.top < b->object.top;
            return a->object.left < b->object.left;
        });
        // top starts far from any real value, so the first item opens a new line.
        double top = -1e9;
        QStringList row;
        auto flush = [&] {
            if (!row.isEmpty())
                out += row.join(QLatin1Char(';')).toUtf8() + "\r\n";
            row.clear();
        };
        for (const Item *it : items) {
            // A new line starts when the top differs by more than half a mm from the top of the
            // line's first item.
            if (std::abs(it->object.top - top) > 0.5) {
                flush();
                top = it->object.top;
            }
            QString v = resolve(*it, i);
            // Quotes are doubled and every value is quoted; values are joined with ';', lines end
            // in CRLF, and the bytes are UTF-8.
            v.replace(QLatin1Char('"'), QLatin1String("\"\""));
            row << QLatin1Char('"') + v + QLatin1Char('"');
        }
        flush();
    }
    return schreibeGanz(file, out);
}

bool ReportEngine::exportRtf(const QString &file)
{
    auto esc = [](const QString &s) {
        QString r;
        for (const QChar c : s) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                r += QLatin1Char('\\') + c;
            else if (c == QLatin1Char('\n'))
                r += QLatin1String("\\line ");
            else if (c.unicode() < 128)
                r += c;
            else
                r += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        }
        return r;
    };
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20\n");
    for (int i = 0; i < m_pages.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\\page\n");
        for (const QString &l : pageLines(i))
            out += esc(l) + QStringLiteral("\\par\n");
    }
    out += QLatin1Char('}');
    // After escaping, only ASCII characters remain, so toLatin1 loses nothing.
    return schreibeGanz(file, out.toLatin1());
}

bool ReportEngine::schreibeGanz(const QString &file, const QByteArray &bytes)
{
    WholeFile datei(file);
    // open, write and commit run in order, and the first failure skips the rest.
    if (datei.open() && datei.write(bytes) && datei.commit())
        return true;
    m_error = nichtGeschrieben(file, datei.reason());
    return false;
}

bool ReportEngine::designReport(QWidget *parent)
{
    // The designer edits the loaded file; the engine's template is not reloaded after a save.
    ReportDesigner d(m_fileName, parent);
    Seams::get().showModal(&d);
    return d.saved();
}
