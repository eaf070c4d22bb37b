/*
 * Reads report templates from XML into the ReportModel structures and rewrites a template's
 * version attributes. parse walks the root Report element, handles Page and Printer itself and
 * hands every other child to readBand, which hands each of its children to readObject. All three
 * share one fault string, and only the first fault is kept because later writers check that it is
 * still empty. version reads only the root's attributes. withVersion copies the document token by
 * token and changes only the root start element.
 */
#include "reportfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace ReportModel;

// readBand matches element names against these strings, so changing one changes which elements are
// accepted. The trailing empty return covers values that no case matches.
const char *ReportModel::bandName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return "ReportTitle";
    case BandKind::PageHeader: return "PageHeader";
    case BandKind::GroupHeader: return "GroupHeader";
    case BandKind::MasterData: return "MasterData";
    case BandKind::GroupFooter: return "GroupFooter";
    case BandKind::PageFooter: return "PageFooter";
    case BandKind::Summary: return "Summary";
    }
    return "";
}

// The exact name is tried first, so an exact match beats other spellings. Only then are the
// regular files scanned for a case-insensitive match, and the first one in listing order is
// returned. The result is empty when nothing matches.
QString ReportFile::find(const QString &folder, const QString &name)
{
    QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString ReportFile::version(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() != QLatin1String("Report"))
                return {};
            const auto a = xml.attributes();
            QStringList parts;
            for (const char *n : {"VersionMajor", "VersionMinor", "VersionRelease", "VersionBuild"}) {
                const QString v = a.value(QLatin1String(n)).toString().trimmed();
                parts << (v.isEmpty() ? QStringLiteral("0") : v);
            }
            if (ok)
                *ok = true;
            return parts.join(QLatin1Char('.'));
        }
    }
    return {};
}

namespace {

// Attribute reader that remembers the first fault.
struct Attrs
{
    QXmlStreamAttributes a;
    // Points at the caller's fault string, which is not owned here. number and color write to it
    // only while it is empty, so the first bad attribute in the document is the one reported.
    QString *fault;

    QString text(const char *name, const QString &def = QString()) const
    {
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
    }
    // An absent attribute gives def silently. A present one is trimmed first, so " 12.5 " reads as
    // 12.5. An unparseable value gives def and records a fault.
    double number(const char *name, double def) const
    {
        if (!a.hasAttribute(QLatin1String(name)))
            return def;
        bool ok = false;
        const double v = a.value(QLatin1String(name)).toString().trimmed().toDouble(&ok);
        if (!ok && fault->isEmpty())
            *fault = QStringLiteral("Attribut %1 ist keine Zahl").arg(QLatin1String(name));
        return ok ? v : def;
    }
    // Any value other than 1, true or ja, in any case, reads as false, and no fault is raised.
    bool flag(const char *name, bool def) const
    {
        if (!a.hasAttribute(QLatin1String(name)))
            return def;
        const QString v = a.value(QLatin1String(name)).toString().trimmed().toLower();
        return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("ja");
    }
    // When parsing fails, the colour returned is the invalid one from QColor::fromString, not def,
    // and a fault is recorded.
    QColor color(const char *name, const QColor &def) const
    {
        if (!a.hasAttribute(QLatin1String(name)))
            return def;
        const QColor c = QColor::fromString(a.value(QLatin1String(name)).toString().trimmed());
        if (!c.isValid() && fault->isEmpty())
            *fault = QStringLiteral("Attribut %1 ist keine Farbe").arg(QLatin1String(name));
        return c;
    }
};

// Builds a FrameSide mask from words separated by any mix of commas, bars and spaces: "left, top"
// and "left|top" both give 3. An unknown word records a fault, but the other words still count.
// Empty text gives FrameNone.
int frameFrom(const QString &text, QString *fault)
{
    int f = FrameNone;
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("[,| ]+")), Qt::SkipEmptyParts)) {
        const QString s = raw.toLower();
        if (s == QLatin1String("all")) f |= FrameAll;
        else if (s == QLatin1String("left")) f |= FrameLeft;
        else if (s == QLatin1String("top")) f |= FrameTop;
        else if (s == QLatin1String("right")) f |= FrameRight;
        else if (s == QLatin1String("bottom")) f |= FrameBottom;
        else if (s != QLatin1String("none") && fault->isEmpty())
            *fault = QStringLiteral("unbekannte Rahmenseite ") + raw;
    }
    return f;
}

// Expects the reader on an object's start element and consumes it through its end tag, so the
// caller's next readNextStartElement reaches the sibling. Returns false on an unknown name, which
// is checked before anything is consumed, on a reader error, or when any fault is set, including
// one left by an earlier element.
bool readObject(QXmlStreamReader &xml, Object &o, QString &fault, const QString &baseDir)
{
    const Attrs at{xml.attributes(), &fault};
    const auto n = xml.name();
    if (n == QLatin1String("Text")) o.kind = ObjectKind::Text;
    else if (n == QLatin1String("Line")) o.kind = ObjectKind::Line;
    else if (n == QLatin1String("Rect")) o.kind = ObjectKind::Rect;
    else if (n == QLatin1String("Image")) o.kind = ObjectKind::Image;
    else {
        fault = QStringLiteral("unbekanntes Objekt ") + n.toString();
        return false;
    }
    o.left = at.number("Left", 0);
    o.top = at.number("Top", 0);
    o.width = at.number("Width", 0);
    o.height = at.number("Height", 0);
    o.fontFamily = at.text("Font", o.fontFamily);
    o.fontSize = at.number("Size", o.fontSize);
    o.bold = at.flag("Bold", false);
    o.italic = at.flag("Italic", false);
    o.underline = at.flag("Underline", false);
    o.wordWrap = at.flag("Wrap", true);
    o.shrink = at.flag("Shrink", false);
    o.color = at.color("Color", Qt::black);
    o.fill = at.color("Fill", QColor());
    o.frameColor = at.color("FrameColor", Qt::black);
    // A Line reads its stroke width from LineWidth, and every other kind reads it from FrameWidth.
    // Both go into frameWidth.
    o.frameWidth = at.number(o.kind == ObjectKind::Line ? "LineWidth" : "FrameWidth", 0.2);
    o.padding = at.number("Padding", 0.8);
    // A Rect without a Frame attribute gets all four sides, and the other kinds get none.
    // Frame="none" removes the sides from a Rect.
    o.frame = frameFrom(at.text("Frame", o.kind == ObjectKind::Rect ? QStringLiteral("All") : QString()), &fault);
    // Align="Right" with VAlign="center" gives AlignRight|AlignVCenter. An absent value keeps left
    // or top. An unknown word records a fault and keeps the default.
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
    const QString ha = at.text("Align").toLower(), va = at.text("VAlign").toLower();
    if (ha == QLatin1String("center")) h = Qt::AlignHCenter;
    else if (ha == QLatin1String("right")) h = Qt::AlignRight;
    else if (ha == QLatin1String("justify")) h = Qt::AlignJustify;
    else if (!ha.isEmpty() && ha != QLatin1String("left") && fault.isEmpty())
        fault = QStringLiteral("unbekannte Ausrichtung ") + ha;
    if (va == QLatin1String("center")) v = Qt::AlignVCenter;
    else if (va == QLatin1String("bottom")) v = Qt::AlignBottom;
    else if (!va.isEmpty() && va != QLatin1String("top") && fault.isEmpty())
        fault = QStringLiteral("unbekannte Ausrichtung ") + va;
    o.align = h | v;
    const QString file = at.text("File");
    // A child element inside an object becomes a reader error here. The body is read for every
    // kind, so a Line or Rect body is consumed and dropped.
    const QString body = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError())
        return false;
    if (o.kind == ObjectKind::Text) {
        o.text = body;
    } else if (o.kind == ObjectKind::Image) {
        // File takes precedence over an inline body and is resolved against baseDir. A file that
        // cannot be opened leaves image empty without a fault.
        if (!file.isEmpty()) {
            QFile f(QDir(baseDir).filePath(file));
            if (f.open(QIODevice::ReadOnly))
                o.image = f.readAll();
        } else {
            o.image = QByteArray::fromBase64(body.trimmed().toLatin1());
        }
    }
    return fault.isEmpty();
}

// The element name picks the kind; an unknown name fails before the attributes are read. The first
// object that fails returns false at once.
bool readBand(QXmlStreamReader &xml, Band &b, QString &fault, const QString &baseDir)
{
    const auto n = xml.name();
    static const BandKind kinds[] = {BandKind::ReportTitle, BandKind::PageHeader, BandKind::GroupHeader,
                                     BandKind::MasterData, BandKind::GroupFooter, BandKind::PageFooter,
                                     BandKind::Summary};
    bool known = false;
    for (BandKind k : kinds)
        if (n == QLatin1String(bandName(k))) {
            b.kind = k;
            known = true;
        }
    if (!known) {
        fault = QStringLiteral("unbekanntes Element ") + n.toString();
        return false;
    }
    const Attrs at{xml.attributes(), &fault};
    b.height = at.number("Height", 0);
    b.dataset = at.text("Dataset");
    b.condition = at.text("Condition");
    b.stretch = at.flag("Stretch", false);
    // The objects are still read after this fault, which keeps the reader in step, but the band
    // returns false at the end.
    if (b.kind == BandKind::MasterData && b.dataset.isEmpty() && fault.isEmpty())
        fault = QStringLiteral("MasterData ohne Dataset");
    while (xml.readNextStartElement()) {
        Object o;
        if (!readObject(xml, o, fault, baseDir))
            return false;
        b.objects << o;
    }
    return fault.isEmpty() && !xml.hasError();
}

} // namespace

// t is reset first, so on failure it holds what was read before the fault. The first loop moves to
// the root and refuses any DTD token. A band that fails is not appended.
bool ReportFile::parse(const QByteArray &data, Template &t, QString *error, const QString &baseDir)
{
    t = Template();
    QXmlStreamReader xml(data);
    QString fault;
    // Templates carry no document type: no entities, nothing loaded from outside.
    bool root = false;
    while (!root && !xml.atEnd()) {
        const auto tok = xml.readNext();
        if (tok == QXmlStreamReader::DTD) {
            fault = QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt");
            break;
        }
        root = tok == QXmlStreamReader::StartElement;
    }
    if (root && fault.isEmpty()) {
        if (xml.name() != QLatin1String("Report")) {
            fault = QStringLiteral("Wurzelelement ist nicht Report");
        } else {
            const Attrs at{xml.attributes(), &fault};
            t.name = at.text("Name");
            t.versionMajor = at.text("VersionMajor", QStringLiteral("0")).trimmed();
            t.versionMinor = at.text("VersionMinor", QStringLiteral("0")).trimmed();
            t.versionRelease = at.text("VersionRelease", QStringLiteral("0")).trimmed();
            t.versionBuild = at.text("VersionBuild", QStringLiteral("0")).trimmed();
            // Checking fault in the loop condition stops reading at the first problem, so the
            // reported position stays near it.
            while (fault.isEmpty() && xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Page")) {
                    const Attrs p{xml.attributes(), &fault};
                    t.page.width = p.number("Width", 210);
                    t.page.height = p.number("Height", 297);
                    t.page.leftMargin = p.number("LeftMargin", 10);
                    t.page.topMargin = p.number("TopMargin", 10);
                    t.page.rightMargin = p.number("RightMargin", 10);
                    t.page.bottomMargin = p.number("BottomMargin", 10);
                    // The margins must leave a positive printable area. A width of 210 with left
                    // and right margins of 10 leaves 190; margins that sum to 210 or more are a
                    // fault.
                    if (t.page.width <= t.page.leftMargin + t.page.rightMargin
                        || t.page.height <= t.page.topMargin + t.page.bottomMargin)
                        fault = QStringLiteral("Seite kleiner als ihre Ränder");
                    xml.skipCurrentElement();
                } else if (xml.name() == QLatin1String("Printer")) {
                    t.printer = xml.readElementText().trimmed();
                } else {
                    Band b;
                    if (readBand(xml, b, fault, baseDir))
                        t.bands << b;
                }
            }
        }
    }
    // Reading to the end catches unclosed tags or trailing text after the parts that were used.
    if (fault.isEmpty() && !xml.hasError()) {
        // The rest of the document must be well-formed too.
        while (!xml.atEnd())
            xml.readNext();
    }
    if (fault.isEmpty() && xml.hasError())
        fault = xml.errorString();
    // The position is where the reader stopped, which can lie past the element that caused the
    // fault.
    if (!fault.isEmpty()) {
        if (error)
            *error = QStringLiteral("Zeile %1, Spalte %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(fault);
        return false;
    }
    return true;
}

// Image File attributes resolve against the template's own folder, and error messages are prefixed
// with the path.
bool ReportFile::load(const QString &path, Template &t, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    if (!parse(f.readAll(), t, error, QFileInfo(path).absolutePath())) {
        if (error)
            *error = path + QStringLiteral(": ") + *error;
        return false;
    }
    return true;
}

// The root gets exactly the four given fields, in the order major, minor, release, build. Missing
// entries become "0" and extra entries are ignored. Comments, the declaration and all other tokens
// pass through writeCurrentToken.
QByteArray ReportFile::withVersion(const QByteArray &data, const QStringList &fields, QString *error)
{
    static const char *names[] = {"VersionMajor", "VersionMinor", "VersionRelease", "VersionBuild"};
    QByteArray out;
    QXmlStreamReader in(data);
    QXmlStreamWriter w(&out);
    // Only the first start element is rebuilt; a nested element named Report is copied unchanged.
    bool root = true;
    while (!in.atEnd()) {
        in.readNext();
        if (in.hasError())
            break;
        if (in.tokenType() == QXmlStreamReader::StartElement && root) {
            root = false;
            // Only the start tag is written here. Its children and end tag follow through
            // writeCurrentToken, which keeps the writer's nesting balanced.
            w.writeStartElement(in.namespaceUri().toString(), in.name().toString());
            QXmlStreamAttributes attrs;
            for (const auto &a : in.attributes()) {
                bool replaced = false;
                for (const char *n : names)
                    replaced = replaced || a.name() == QLatin1String(n);
                if (!replaced)
                    attrs.append(a);
            }
            // Name first, then the version fields, then the rest as they were.
            QXmlStreamAttributes ordered;
            // <Report Font="A" Name="X"> with fields {"2","3"} becomes Name="X" VersionMajor="2"
            // VersionMinor="3" VersionRelease="0" VersionBuild="0" Font="A".
            for (const auto &a : attrs)
                if (a.name() == QLatin1String("Name"))
                    ordered.append(a);
            for (int i = 0; i < 4; ++i)
                ordered.append(QString::fromLatin1(names[i]), fields.value(i, QStringLiteral("0")).trimmed());
            for (const auto &a : attrs)
                if (a.name() != QLatin1String("Name"))
                    ordered.append(a);
            w.writeAttributes(ordered);
        } else {
            w.writeCurrentToken(in);
        }
    }
    // On a read error the partly written output is dropped.
    if (in.hasError()) {
        if (error)
            *error = QStringLiteral("Zeile %1, Spalte %2: %3").arg(in.lineNumber()).arg(in.columnNumber()).arg(in.errorString());
        return {};
    }
    return out;
}
