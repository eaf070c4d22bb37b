/*
 * Reads a club entry file into a tree of element names, texts and children, then walks that tree
 * into a target. LeseXmlBaum refuses an oversized file and tries a fast byte reader over the whole
 * content. If that reader refuses, it parses the file again with QXmlStreamReader, and both paths
 * build the same XmlKnoten tree without attributes. GeheMeldungDurch numbers the Starter elements
 * from 1 and hands each Kopf, Sportler and Uebung to a MeldungsZiel. The Binde functions bind
 * those parts to prepared statements, passing every value through a SpaltenPasser that cuts it to
 * its column width and remembers the first overlong field of each starter.
 */
#include "meldungsdatei.h"

#include "platform/dberror.h"
#include "platform/dbbind.h"

#include "starteruebernahme.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// "yyyy-mm-dd" of the file; ok = false when it is no date.
QDate dateiDatum(const QString &s, bool *ok)
{
    // The layout is strict: a month 13, a missing day or any other layout gives an invalid date
    // and ok false.
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    *ok = d.isValid();
    return d;
}

QString keinDatum(const QString &s)
{
    return QStringLiteral("'%1' ist kein gültiges Datum").arg(s);
}

// Entries nest a few levels; a hostile file nested deeper would exhaust the
// stack of the reader and of the tree's destruction.
constexpr std::size_t MaxTiefe = 64;

// Recursive reader for the Qt path, called on an element's start tag. It appends each child
// element as a new XmlKnoten and concatenates all character data directly inside this element into
// k->text, whitespace between children included; attributes and comments are not kept. It returns
// true at this element's end tag and false when the stream runs out or an error is raised.
bool lesen(QXmlStreamReader &r, XmlKnoten *k, std::size_t tiefe = 1)
{
    k->name = r.name().toString();
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The root is read at depth 1, so elements more than 64 levels deep are refused; the
            // fast reader stops at the same 64 open elements.
            if (tiefe >= MaxTiefe) {
                r.raiseError(QStringLiteral("Die Datei ist zu tief verschachtelt"));
                return false;
            }
            // Only the last child of k is ever open, so the pointer to kinder.last() stays valid
            // while the recursion fills it.
            k->kinder.append(XmlKnoten());
            if (!lesen(r, &k->kinder.last(), tiefe + 1))
                return false;
            break;
        }
        case QXmlStreamReader::EndElement:
            return true;
        // CDATA sections also arrive as Characters and are appended like plain text.
        case QXmlStreamReader::Characters:
            k->text += r.text();
            break;
        // A document type and any entity reference the reader leaves unresolved both refuse the
        // file instead of being skipped.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
            return false;
        default:
            break;
        }
    }
    // Reaching the end of the stream before this element's end tag means the element was never
    // closed.
    return false;
}

} // namespace

const XmlKnoten *XmlKnoten::kind(const QString &n) const
{
    return kind(QStringView(n));
}

const XmlKnoten *XmlKnoten::kind(QStringView n) const
{
    // Linear search: with several children of the same name, only the first is ever found.
    for (const XmlKnoten &k : kinder)
        if (k.name == n)
            return &k;
    return nullptr;
}

// Walks a '/'-separated path one child name at a time, always taking the first match. For example,
// "Bestleistung/DatumBestleistung" gives the text of the first DatumBestleistung under the first
// Bestleistung. A missing step gives a null QString, which callers treat as empty.
QString XmlKnoten::wert(const QString &pfad) const
{
    const XmlKnoten *k = this;
    qsizetype von = 0;
    for (;;) {
        const qsizetype bis = pfad.indexOf(QLatin1Char('/'), von);
        // When no '/' follows, length -1 takes the rest of the path as the last step.
        k = k->kind(QStringView(pfad).mid(von, bis < 0 ? -1 : bis - von));
        if (!k)
            return {};
        if (bis < 0)
            return k->text;
        von = bis + 1;
    }
}

namespace {

// A plain reader for what entry files are made of: UTF-8, elements with
// attributes, text, the predefined entities, character references and
// comments. It answers false for anything else or anything doubtful (a
// document type, CDATA, a processing instruction, another encoding, a
// prefixed element, any fault), and the file is then read by
// QXmlStreamReader, whose tree and messages stay the reference. Qt's reader
// costs most of the time of reading a large entry.
class EinfacherLeser
{
public:
    // The buffer [anfang, ende) must outlive the reader, because element names stay views into it
    // while their elements are open.
    EinfacherLeser(const char *anfang, const char *ende) : p(anfang), m_ende(ende) {}
    bool lesen(XmlKnoten *wurzel);

private:
    // Current read position; every helper advances it and checks it against m_ende before each
    // dereference.
    const char *p;
    const char *m_ende;
    // Scratch space for text whose references or line ends must be rewritten, and for checking
    // attribute values; it is cleared before each use.
    QByteArray m_puffer;
    // Each distinct element name is converted once, and later nodes of the same name get the
    // shared QString.
    std::unordered_map<std::string_view, QString> m_namen;
    struct Offen
    {
        // nullptr for the root until lesen sets it to the caller's tree.
        XmlKnoten *knoten;
        std::string_view name;
        qsizetype praefixe; // size of m_praefixe before this element's own
    };
    // Stack of open elements, root first. Only the last one's kinder grow, so the knoten pointers
    // into the parents' lists stay valid.
    std::vector<Offen> m_offen;
    std::vector<std::string_view> m_praefixe; // declared in the open elements
    // Indentation texts of 1 to 64 bytes, indexed by their length; a null entry has not been built
    // yet.
    QString m_einzug[65];

    static bool leer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Only ASCII letters and '_' start a name, so any non-ASCII name makes this reader refuse and
    // leave the file to Qt.
    static bool nameAnfang(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool nameZeichen(char c)
    {
        return nameAnfang(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
    }
    bool rest(const char *s) const
    {
        const size_t n = std::strlen(s);
        // Compares without reading past m_ende; true only when the whole of s follows p.
        return size_t(m_ende - p) >= n && std::memcmp(p, s, n) == 0;
    }
    void leerzeichen()
    {
        while (p < m_ende && leer(*p))
            ++p;
    }
    // After an attribute's name: blanks, "=", blanks and the opening quote,
    // which it hands out; p then stands on the value.
    bool zuweisung(char *quote)
    {
        leerzeichen();
        if (p >= m_ende || *p != '=')
            return false;
        ++p;
        leerzeichen();
        if (p >= m_ende || (*p != '"' && *p != '\''))
            return false;
        *quote = *p++;
        return true;
    }
    bool ncName(std::string_view *name)
    {
        const char *a = p;
        if (p >= m_ende || !nameAnfang(*p))
            return false;
        while (p < m_ende && nameZeichen(*p))
            ++p;
        *name = std::string_view(a, size_t(p - a));
        return true;
    }
    bool kommentar();
    bool referenz(const char *&q, const char *bis, QByteArray *ziel);
    bool text(const char *bis, XmlKnoten *k);
    void anhaengen(XmlKnoten *k, std::string_view t);
    bool startTag(bool *leerElement);
    bool deklaration();
    bool gueltigesUtf8() const;
    QString name(std::string_view n)
    {
        auto it = m_namen.find(n);
        if (it == m_namen.end())
            it = m_namen.emplace(n, QString::fromLatin1(n.data(), qsizetype(n.size()))).first;
        return it->second;
    }
};

// Valid UTF-8 of characters XML allows, without controls other than tab,
// line feed and carriage return and without C1 controls or non-characters
// (those are left to Qt's reader).
bool EinfacherLeser::gueltigesUtf8() const
{
    const auto *q = reinterpret_cast<const unsigned char *>(p);
    const auto *e = reinterpret_cast<const unsigned char *>(m_ende);
    while (q < e) {
        // Eight printable ASCII bytes at a time.
        if (e - q >= 8) {
            quint64 acht;
            // The eight bytes are copied out so the read need not be aligned.
            std::memcpy(&acht, q, sizeof acht);
            // hoch flags bytes with the top bit set, steuer flags bytes below 0x20, and del flags
            // bytes equal to 0x7F, which the XOR turns into zero bytes. Any flag sends these bytes
            // through the per-byte check below, which decides.
            const quint64 hoch = acht & 0x8080808080808080ull;
            const quint64 steuer = (acht - 0x2020202020202020ull) & ~acht & 0x8080808080808080ull;
            const quint64 del = ((acht ^ 0x7F7F7F7F7F7F7F7Full) - 0x0101010101010101ull) & ~(acht ^ 0x7F7F7F7F7F7F7F7Full)
                                & 0x8080808080808080ull;
            if ((hoch | steuer | del) == 0) {
                q += 8;
                continue;
            }
        }
        const unsigned c = *q;
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                return false;
            ++q;
            continue;
        }
        int n;
        char32_t u;
        // Lead bytes C2..DF, E0..EF and F0..F4 start sequences of one, two and three continuation
        // bytes. C0, C1, F5 and above, and stray continuation bytes are refused.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            u = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            u = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            u = c & 0x07;
        } else {
            return false;
        }
        // A sequence needs n + 1 bytes; fewer left means it is cut off at the end of the file.
        if (e - q <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((q[i] & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (q[i] & 0x3F);
        }
        // Refuses overlong three- and four-byte forms, values above 0x10FFFF, surrogates, C1
        // controls (the two-byte range below 0xA0) and non-characters: FDD0..FDEF and any value
        // ending in FFFE or FFFF. Overlong two-byte forms are already excluded by the lead-byte
        // range.
        if ((n == 2 && u < 0x800) || (n == 3 && (u < 0x10000 || u > 0x10FFFF)) || (u >= 0xD800 && u <= 0xDFFF)
            || u < 0xA0 || (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE)
            return false;
        q += n + 1;
    }
    return true;
}

// <?xml version="1.0" encoding="UTF-8" standalone="..."?> with the encoding
// and standalone optional.
bool EinfacherLeser::deklaration()
{
    // Skips "<?xml"; the caller has checked the blank after it.
    p += 5;
    // Reads one pseudo-attribute that has at least one blank before it and a value from werte.
    // When the blank or the name is missing, it returns false with p restored, which the optional
    // attributes below take as absent. Any other false leaves p moved, and the declaration is
    // refused.
    const auto attribut = [this](const char *name, std::initializer_list<const char *> werte) {
        const char *merk = p;
        leerzeichen();
        if (p == merk || !rest(name)) {
            p = merk;
            return false;
        }
        p += std::strlen(name);
        char q = 0;
        if (!zuweisung(&q))
            return false;
        const char *a = p;
        while (p < m_ende && *p != q)
            ++p;
        if (p >= m_ende)
            return false;
        const std::string_view w(a, size_t(p - a));
        ++p;
        for (const char *erlaubt : werte)
            if (w == erlaubt)
                return true;
        return false;
    };
    if (!attribut("version", {"1.0"}))
        return false;
    const char *merk = p;
    // The encoding may be left out, but when written it must be UTF-8 in one of these two
    // spellings; any other encoding is left to Qt's reader.
    if (!attribut("encoding", {"UTF-8", "utf-8"})) {
        if (p != merk)
            return false;
    }
    merk = p;
    if (!attribut("standalone", {"yes", "no"})) {
        if (p != merk)
            return false;
    }
    leerzeichen();
    if (!rest("?>"))
        return false;
    p += 2;
    return true;
}

bool EinfacherLeser::kommentar()
{
    // Skips "<!--"; the first "--" found must end the comment.
    p += 4;
    for (const char *q = p; q + 1 < m_ende; ++q) {
        if (q[0] == '-' && q[1] == '-') {
            // The "--" must be followed by '>' and may not come right after another '-', so "--->"
            // is refused while "<!---->" passes.
            if (q + 2 >= m_ende || q[2] != '>' || (q > p && q[-1] == '-'))
                return false;
            p = q + 3;
            return true;
        }
    }
    return false;
}

// An entity or character reference at q ('&'), its character appended to ziel.
bool EinfacherLeser::referenz(const char *&q, const char *bis, QByteArray *ziel)
{
    // The reference must end with ';' before bis, and its name is the bytes between '&' and ';'. q
    // moves past the ';' whether or not the name is known.
    const char *semi = static_cast<const char *>(std::memchr(q, ';', size_t(bis - q)));
    if (!semi)
        return false;
    const std::string_view r(q + 1, size_t(semi - q - 1));
    q = semi + 1;
    static const std::pair<std::string_view, char> benannt[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &[n, c] : benannt)
        if (r == n) {
            ziel->append(c);
            return true;
        }
    // Numeric form: '#' then decimal digits, or "#x" then hex digits; "&#x41;" and "&#65;" both
    // give 'A'.
    if (r.size() < 2 || r[0] != '#')
        return false;
    const bool hex = r[1] == 'x';
    const std::string_view ziffern = r.substr(hex ? 2 : 1);
    // At most eight digits, so the value cannot overflow char32_t: even eight hex F's fit in 32
    // bits.
    if (ziffern.empty() || ziffern.size() > 8)
        return false;
    char32_t u = 0;
    for (const char c : ziffern) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        u = u * (hex ? 16 : 10) + char32_t(d);
    }
    // Only characters XML allows pass. Controls other than tab, line feed and carriage return are
    // refused, as are DEL, C1 controls, surrogates and non-characters.
    if (!(u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xD7FF)
          || (u >= 0xE000 && u <= 0xFFFD && !(u >= 0xFDD0 && u <= 0xFDEF))
          || (u >= 0x10000 && u <= 0x10FFFF && (u & 0xFFFE) != 0xFFFE)))
        return false;
    // The character is added as UTF-8, the same encoding as the surrounding bytes in ziel.
    const QString zeichen = QString::fromUcs4(&u, 1);
    ziel->append(zeichen.toUtf8());
    return true;
}

// Character data up to bis, appended to the element's text: references
// replaced, line ends as a single line feed.
bool EinfacherLeser::text(const char *bis, XmlKnoten *k)
{
    const char *a = p;
    bool einfach = true;
    // Quick scan: without '&', a carriage return or "]]>", the bytes are appended unchanged, with
    // no copy into m_puffer.
    for (const char *q = a; q < bis; ++q) {
        const char c = *q;
        if (c == '&' || c == '\r' || (c == '>' && q - a >= 2 && q[-1] == ']' && q[-2] == ']')) {
            einfach = false;
            break;
        }
    }
    // p moves to bis first, so on success the caller stands on the '<'.
    p = bis;
    if (a == bis)
        return true;
    if (einfach) {
        anhaengen(k, std::string_view(a, size_t(bis - a)));
        return true;
    }
    m_puffer.clear();
    for (const char *q = a; q < bis;) {
        const char c = *q;
        if (c == '&') {
            if (!referenz(q, bis, &m_puffer))
                return false;
        } else if (c == '\r') {
            m_puffer.append('\n');
            ++q;
            if (q < bis && *q == '\n')
                ++q;
        } else if (c == '>' && q - a >= 2 && q[-1] == ']' && q[-2] == ']') {
            return false;
        } else {
            m_puffer.append(c);
            ++q;
        }
    }
    anhaengen(k, std::string_view(m_puffer.constData(), size_t(m_puffer.size())));
    return true;
}

// The indentation between elements ("\n" and spaces) repeats: each depth's
// text is made once and shared.
void EinfacherLeser::anhaengen(XmlKnoten *k, std::string_view t)
{
    QString s;
    // t is never empty here, since text only calls with at least one byte. A line feed followed
    // only by spaces and shorter than 65 bytes, such as "\n    " of 5 bytes, takes m_einzug[5];
    // that entry is built on first use and shared afterwards.
    if (t.size() < std::size(m_einzug) && t[0] == '\n'
        && std::all_of(t.begin() + 1, t.end(), [](char c) { return c == ' '; })) {
        QString &einzug = m_einzug[t.size()];
        if (einzug.isNull())
            einzug = QString::fromLatin1(t.data(), qsizetype(t.size()));
        s = einzug;
    } else {
        s = QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    // The first piece is assigned rather than appended, so an element whose text is only
    // indentation shares the cached string. Later pieces, as when comments split the text, are
    // appended.
    if (k->text.isNull())
        k->text = s;
    else
        k->text += s;
}

// A start tag from its '<': the element opened (or, empty, opened and closed).
bool EinfacherLeser::startTag(bool *leerElement)
{
    // Skips '<'. A prefixed element name, with a ':' right after the name, is refused.
    ++p;
    std::string_view elementName;
    if (!ncName(&elementName) || p >= m_ende || *p == ':')
        return false;
    const qsizetype praefixeVorher = qsizetype(m_praefixe.size());
    struct Attribut
    {
        std::string_view praefix, name;
    };
    QVarLengthArray<Attribut, 8> attribute;
    // Each attribute must be preceded by a blank, and the loop ends only at '>' or '/'.
    for (;;) {
        const char *vorLeer = p;
        leerzeichen();
        if (p >= m_ende)
            return false;
        if (*p == '>' || *p == '/')
            break;
        if (p == vorLeer)
            return false;
        Attribut at;
        if (!ncName(&at.name))
            return false;
        if (p < m_ende && *p == ':') {
            ++p;
            at.praefix = at.name;
            if (!ncName(&at.name))
                return false;
        }
        char quote = 0;
        if (!zuweisung(&quote))
            return false;
        const char *wert = p;
        // The value is scanned up to the closing quote of the same kind, and '<' is refused. Each
        // reference is checked by decoding it into m_puffer, which is then dropped, because
        // attribute values are not kept in the tree.
        while (p < m_ende && *p != quote) {
            if (*p == '<')
                return false;
            if (*p == '&') {
                m_puffer.clear();
                if (!referenz(p, m_ende, &m_puffer))
                    return false;
                continue;
            }
            ++p;
        }
        if (p >= m_ende)
            return false;
        const bool wertLeer = p == wert;
        ++p;
        // Two attributes clash when local name and prefix agree, or when both carry a prefix and
        // share a local name, since two prefixes may stand for the same namespace.
        for (const Attribut &b : attribute)
            if (b.name == at.name && (b.praefix == at.praefix || (!b.praefix.empty() && !at.praefix.empty())))
                return false;
        // An xmlns:x declaration must have a value and may not bind xml or xmlns. It is pushed to
        // m_praefixe to stay in scope for this element and its descendants.
        if (at.praefix == "xmlns") {
            if (wertLeer || at.name == "xml" || at.name == "xmlns")
                return false;
            m_praefixe.push_back(at.name);
        }
        attribute.append(at);
    }
    // Prefixes are checked after all attributes are read, so a prefix may be declared later in the
    // same tag; xml needs no declaration.
    for (const Attribut &at : attribute)
        if (!at.praefix.empty() && at.praefix != "xmlns" && at.praefix != "xml"
            && std::find(m_praefixe.begin(), m_praefixe.end(), at.praefix) == m_praefixe.end())
            return false;
    *leerElement = *p == '/';
    if (*leerElement) {
        ++p;
        if (p >= m_ende || *p != '>')
            return false;
    }
    ++p;
    // Deeper than any entry: left to the careful reader, which refuses it.
    if (m_offen.size() >= MaxTiefe)
        return false;
    XmlKnoten *k;
    // The root has no parent node; lesen sets its knoten to the caller's tree afterwards.
    if (m_offen.empty()) {
        k = nullptr; // the root, set by the caller
    } else {
        XmlKnoten *eltern = m_offen.back().knoten;
        eltern->kinder.append(XmlKnoten());
        k = &eltern->kinder.last();
    }
    // praefixeVorher lets the end tag drop exactly the prefixes this element declared.
    m_offen.push_back({k, elementName, praefixeVorher});
    return true;
}

bool EinfacherLeser::lesen(XmlKnoten *wurzel)
{
    // The whole buffer is checked once. Later steps split it only at ASCII bytes, which never
    // occur inside a multibyte sequence.
    if (!gueltigesUtf8())
        return false;
    // The declaration is read only when "<?xml" is followed by a blank. Other processing
    // instructions, and a leading byte-order mark, fail the prolog check below and go to Qt.
    if (rest("<?xml") && p + 5 < m_ende && leer(p[5]) && !deklaration())
        return false;
    // Before the root: white space and comments.
    for (;;) {
        leerzeichen();
        if (rest("<!--")) {
            if (!kommentar())
                return false;
            continue;
        }
        // Only an element may follow here; a document type, text or processing instruction makes
        // the reader refuse.
        if (p >= m_ende || *p != '<' || p + 1 >= m_ende || !nameAnfang(p[1]))
            return false;
        break;
    }
    bool leerElement = false;
    if (!startTag(&leerElement))
        return false;
    // An empty root element closes at once and leaves no open element, so the loop below is
    // skipped.
    m_offen.back().knoten = wurzel;
    wurzel->name = name(m_offen.back().name);
    if (leerElement) {
        m_offen.clear();
    }
    while (!m_offen.empty()) {
        XmlKnoten *k = m_offen.back().knoten;
        // Everything up to the next '<' is the innermost element's text. Without any '<', the
        // document ends with elements still open and is refused.
        const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(m_ende - p)));
        if (!lt)
            return false;
        if (!text(lt, k))
            return false;
        // An end tag must match the innermost open element's name exactly; closing it also drops
        // the prefixes that element declared.
        if (rest("</")) {
            p += 2;
            std::string_view n;
            if (!ncName(&n) || n != m_offen.back().name)
                return false;
            leerzeichen();
            if (p >= m_ende || *p != '>')
                return false;
            ++p;
            m_praefixe.resize(size_t(m_offen.back().praefixe));
            m_offen.pop_back();
        } else if (rest("<!--")) {
            if (!kommentar())
                return false;
        } else if (p + 1 < m_ende && nameAnfang(p[1])) {
            if (!startTag(&leerElement))
                return false;
            Offen &neu = m_offen.back();
            neu.knoten->name = name(neu.name);
            if (leerElement) {
                m_praefixe.resize(size_t(neu.praefixe));
                m_offen.pop_back();
            }
        } else {
            return false;
        }
    }
    // After the root: white space and comments.
    for (;;) {
        // Only white space and comments may follow the root, and reaching the end here is the
        // reader's only way to return true.
        leerzeichen();
        if (p >= m_ende)
            return true;
        if (!rest("<!--") || !kommentar())
            return false;
    }
}

} // namespace

bool LeseXmlBaum(const QString &datei, XmlKnoten *wurzel, QString *fehler)
{
    *wurzel = XmlKnoten();
    // The size is checked before opening, so an oversized file is neither opened nor read.
    const QString zuGross = MeldedateiZuGross(datei);
    if (!zuGross.isEmpty()) {
        if (fehler)
            *fehler = zuGross;
        return false;
    }
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = f.errorString();
        return false;
    }
    {
        // The whole file is held in memory for the fast reader; the block ends before Qt reads,
        // which frees that copy first.
        const QByteArray inhalt = f.readAll();
        EinfacherLeser schnell(inhalt.constData(), inhalt.constData() + inhalt.size());
        // A read error or any refusal by the fast reader discards its partial tree and falls
        // through to the Qt reader from the start of the file.
        if (f.error() == QFileDevice::NoError && schnell.lesen(wurzel))
            return true;
        *wurzel = XmlKnoten();
    }
    if (!f.seek(0)) {
        if (fehler)
            *fehler = f.errorString();
        return false;
    }
    QXmlStreamReader r(&f);
    bool wurzelGelesen = false;
    // A document type is refused, and the first start element makes lesen read the whole root. The
    // loop then runs on to the end, so content after the root is checked by Qt.
    while (!r.atEnd() && !r.hasError()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD) {
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
        } else if (t == QXmlStreamReader::StartElement) {
            // lesen stops at the root's end tag; false without a raised error means the stream
            // ended inside the root.
            if (!lesen(r, wurzel) && !r.hasError())
                r.raiseError(QStringLiteral("Unerwartetes Dateiende"));
            wurzelGelesen = true;
        }
    }
    if (!r.hasError() && !wurzelGelesen)
        r.raiseError(QStringLiteral("Kein Wurzelelement"));
    // Any error is reported with Qt's line number and message, as in "Zeile 12: ...", and leaves
    // wurzel empty.
    if (r.hasError()) {
        if (fehler)
            *fehler = QStringLiteral("Zeile %1: %2").arg(r.lineNumber()).arg(r.errorString());
        *wurzel = XmlKnoten();
        return false;
    }
    return true;
}

// An empty string means the file may be read. A file that does not exist has size 0 and passes
// here, then fails when it is opened.
QString MeldedateiZuGross(const QString &datei)
{
    const QFileInfo fi(datei);
    if (fi.size() <= MeldedateiHoechstgroesse)
        return {};
    // Sizes are shown in decimal megabytes by integer division; 25,600,000 bytes shows as 25.
    return QStringLiteral("Die Meldedatei ist mit %1 MB zu groß (höchstens %2 MB) und wird NICHT eingelesen !!!")
        .arg(fi.size() / (1000 * 1000))
        .arg(MeldedateiHoechstgroesse / (1000 * 1000));
}

bool GeheMeldungDurch(const XmlKnoten &root, MeldungsZiel &ziel, QString *fehler)
{
    // A root element other than Kunstradmeldung is not an error: the walk returns true with
    // nothing delivered to ziel.
    if (root.name != QLatin1String("Kunstradmeldung"))
        return true;
    bool ok = false;
    // n numbers only the Starter children, from 1, and is the key every callback gets for that
    // starter; other elements between them do not advance it.
    int n = 1;
    for (const XmlKnoten &starter : root.kinder) {
        if (starter.name != QLatin1String("Starter"))
            continue;
        // Parts are delivered in file order, so a starter's Sportler or Uebung may reach ziel
        // before its Kopf. The first false from a callback or a conversion stops the walk, and
        // whatever ziel did before stays.
        for (const XmlKnoten &teil : starter.kinder) {
            if (teil.name == QLatin1String("Kopf")) {
                MeldungsKopf k;
                k.DatumDatei = teil.wert(QStringLiteral("Bestleistung/DatumBestleistung"));
                // An empty best-performance date is allowed and leaves Datum unset. The birth date
                // below has no such exception, so an empty Gebdat is refused with "'' ist kein
                // gültiges Datum".
                if (!k.DatumDatei.isEmpty()) {
                    k.Datum = dateiDatum(k.DatumDatei, &ok);
                    if (!ok) {
                        *fehler = keinDatum(k.DatumDatei);
                        return false;
                    }
                }
                k.Startername = teil.wert(QStringLiteral("Startername"));
                k.Disziplin = teil.wert(QStringLiteral("Disziplin"));
                k.Punkte = teil.wert(QStringLiteral("Bestleistung/PunkteBestleistung"));
                k.Ort = teil.wert(QStringLiteral("Bestleistung/OrtBestleistung"));
                k.Aufgestellt = teil.wert(QStringLiteral("Aufgestellt"));
                k.Istsportgemeinschaft = teil.wert(QStringLiteral("Istsportgemeinschaft"));
                k.Geschlecht = teil.wert(QStringLiteral("GeschlechtStarter"));
                k.Email = teil.wert(QStringLiteral("Emailwertungsbericht"));
                k.VereinStarter = teil.wert(QStringLiteral("VereinStarter"));
                if (!ziel.Kopf(n, k, fehler))
                    return false;
            } else if (teil.name == QLatin1String("Sportler")) {
                MeldungsSportler a;
                a.GebdatDatei = teil.wert(QStringLiteral("Gebdat"));
                a.Gebdat = dateiDatum(a.GebdatDatei, &ok);
                if (!ok) {
                    *fehler = keinDatum(a.GebdatDatei);
                    return false;
                }
                a.Nachname = teil.wert(QStringLiteral("Nachname"));
                a.Vorname = teil.wert(QStringLiteral("Vorname"));
                a.UCIId = teil.wert(QStringLiteral("UCIId"));
                a.Strasse = teil.wert(QStringLiteral("Strasse"));
                a.Ort = teil.wert(QStringLiteral("Ort"));
                a.Telefon = teil.wert(QStringLiteral("Telefon"));
                a.Fax = teil.wert(QStringLiteral("Fax"));
                a.Email = teil.wert(QStringLiteral("Email"));
                a.LKZ = teil.wert(QStringLiteral("LKZ"));
                a.PLZ = teil.wert(QStringLiteral("PLZ"));
                a.Nation = teil.wert(QStringLiteral("Nation"));
                a.Geschlecht = teil.wert(QStringLiteral("Geschlecht"));
                if (!ziel.Sportler(n, a, fehler))
                    return false;
            } else if (teil.name == QLatin1String("Uebungen")) {
                for (const XmlKnoten &uebung : teil.kinder) {
                    if (uebung.name != QLatin1String("Uebung"))
                        continue;
                    MeldungsUebung u;
                    const QString rf = uebung.wert(QStringLiteral("Reihenfolge"));
                    // Surrounding blanks are dropped before conversion, so " 3 " gives 3, while an
                    // empty or non-numeric Reihenfolge stops the walk.
                    u.Reihenfolge = rf.trimmed().toInt(&ok);
                    if (!ok) {
                        *fehler = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(rf);
                        return false;
                    }
                    u.Nr = uebung.wert(QStringLiteral("Nr"));
                    u.Deutsch = uebung.wert(QStringLiteral("Deutsch"));
                    u.Punkte = uebung.wert(QStringLiteral("Punkte"));
                    if (!ziel.Uebung(n, u, fehler))
                        return false;
                }
            }
        }
        ++n;
    }
    return true;
}

QString SpaltenPasser::operator()(int n, const QString &tabelle, const char *spalte, const QString &feld,
                                  const QString &wert)
{
    // Builds the key "tabelle.SPALTE", such as "T.NAME" for tabelle "T", in a reused member string
    // so repeated calls keep its capacity.
    m_schluessel.resize(0);
    m_schluessel.append(tabelle).append(QLatin1Char('.')).append(QLatin1String(spalte));
    return (*this)(n, m_schluessel, feld, wert);
}

QString SpaltenPasser::operator()(int n, const QString &spalte, const QString &feld, const QString &wert)
{
    // Columns without a known width (-1) and values that fit pass unchanged. Otherwise, with width
    // 30, a 35-character value gives its first 30 characters. The first overlong field of starter
    // n is remembered with the width and the full value; later ones of the same starter, and calls
    // with an empty feld, are cut without being remembered.
    const int b = m_breite.value(spalte, -1);
    if (b < 0 || wert.size() <= b)
        return wert;
    if (!feld.isEmpty() && !m_erster.contains(n))
        m_erster.insert(n, {feld, {b, wert}});
    return wert.left(b);
}

QMap<int, QString> SpaltenPasser::Ueberlang() const
{
    QMap<int, QString> out;
    // Only starters that also have an entry in m_namen are listed, keyed by running number; a
    // starter that was cut but has no name entry is left out.
    for (auto it = m_erster.cbegin(); it != m_erster.cend(); ++it)
        if (m_namen.contains(it.key()))
            out.insert(it.key(), UeberlangText(m_namen.value(it.key()), it.value().first, it.value().second.first,
                                               it.value().second.second));
    return out;
}


namespace {
QVariant leerStattNull(const QString &s)
{
    // A null string turns into an empty one, so an absent element is bound as '' rather than as
    // SQL NULL.
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}
}

void BindeAdresse(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsSportler &a)
{
    // felder holds references into a, which are used only within this call while a is alive.
    struct Feld
    {
        QString param;
        const char *spalte;
        QString name;
        const QString &wert;
    };
    // Parameters and columns pair up row by row. Each value goes through passe with its display
    // name, so an overlong one is cut and its starter reported.
    const Feld felder[] = {
        {QStringLiteral(":Strasse"), "STRASSE", QStringLiteral("Strasse"), a.Strasse},
        {QStringLiteral(":Ort"), "ORT", QStringLiteral("Ort"), a.Ort},
        {QStringLiteral(":Telefon"), "TELEFON", QStringLiteral("Telefon"), a.Telefon},
        {QStringLiteral(":fax"), "FAX", QStringLiteral("Fax"), a.Fax},
        {QStringLiteral(":EMail"), "EMAIL", QStringLiteral("Email"), a.Email},
        {QStringLiteral(":LKZ"), "LKZ", QStringLiteral("LKZ"), a.LKZ},
        {QStringLiteral(":PLZ"), "PLZ", QStringLiteral("PLZ"), a.PLZ},
        {QStringLiteral(":nation"), "NATION", QStringLiteral("Nation"), a.Nation},
        {QStringLiteral(":geschlecht"), "GESCHLECHT", QStringLiteral("Geschlecht"), a.Geschlecht}};
    for (const Feld &f : felder)
        q.bindValue(f.param, leerStattNull(passe(n, tabelle, f.spalte, f.name, f.wert)));
}

void BindeUebung(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsUebung &u)
{
    // n ties each exercise row to its starter's running number.
    q.bindValue(QStringLiteral(":WeboNr"), n);
    q.bindValue(QStringLiteral(":nr"), leerStattNull(passe(n, tabelle, "NR", QStringLiteral("Übungsnummer"), u.Nr)));
    q.bindValue(QStringLiteral(":reihenfolge"), u.Reihenfolge);
    q.bindValue(QStringLiteral(":deutsch"),
                leerStattNull(passe(n, tabelle, "DEUTSCH", QStringLiteral("Übungstext"), u.Deutsch)));
    // The decimal point becomes a comma before the width check, so the column width applies to the
    // converted text.
    q.bindValue(QStringLiteral(":pkt"),
                leerStattNull(passe(n, tabelle, "PKT", QStringLiteral("Punkte"),
                                    QString(u.Punkte).replace(QLatin1Char('.'), QLatin1Char(',')))));
}

void BindeKopf(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsKopf &k)
{
    // Registers the starter's name under n first, so Ueberlang can report this starter if any of
    // its fields is cut.
    passe.Startername(n, k.Startername);
    const auto p = [&](const char *spalte, const QString &feld, const QString &wert) {
        return leerStattNull(passe(n, tabelle, spalte, feld, wert));
    };
    // Works on its own copy, so k stays unchanged.
    const auto komma = [](QString s) { return s.replace(QLatin1Char('.'), QLatin1Char(',')); };
    q.bindValue(QStringLiteral(":WeboNr"), n);
    q.bindValue(QStringLiteral(":Weboname"), p("WEBONAME", QStringLiteral("Startername"), k.Startername));
    q.bindValue(QStringLiteral(":Diszi"), p("DISZI", QStringLiteral("Disziplin"), k.Disziplin));
    q.bindValue(QStringLiteral(":Bestl"), p("BESTL", QStringLiteral("Bestleistung"), komma(k.Punkte)));
    q.bindValue(QStringLiteral(":Ort"), p("ORT", QStringLiteral("Ort der Bestleistung"), k.Ort));
    q.bindValue(QStringLiteral(":Aufgestellt"), p("AUFGESTELLT", QStringLiteral("Aufgestellt"), komma(k.Aufgestellt)));
    // Meldename is always bound as a typed NULL, never as an empty string.
    q.bindValue(QStringLiteral(":Meldename"), DbBind::nullOf(QMetaType::QString));
    q.bindValue(QStringLiteral(":Mail"), p("EMAIL", QStringLiteral("E-Mail"), k.Email));
    q.bindValue(QStringLiteral(":Geschlecht"), p("GESCHLECHT", QStringLiteral("Geschlecht"), k.Geschlecht));
}

void BindeNamen(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsSportler &a)
{
    // Surname and first name are cut first, and both full-name forms are built from the cut parts:
    // "Ab" and "Cd" give "Ab, Cd" and "Cd Ab". The full names pass an empty feld, so their own
    // overflow is cut without being reported.
    const QString name = passe(n, tabelle, "NAME", QStringLiteral("Nachname"), a.Nachname);
    const QString vorname = passe(n, tabelle, "VORNAME", QStringLiteral("Vorname"), a.Vorname);
    q.bindValue(QStringLiteral(":name"), leerStattNull(name));
    q.bindValue(QStringLiteral(":Vorname"), leerStattNull(vorname));
    q.bindValue(QStringLiteral(":SPLizenz"), leerStattNull(passe(n, tabelle, "SPLIZENZ", QStringLiteral("UCI-Id"), a.UCIId)));
    q.bindValue(QStringLiteral(":Vollname"),
                leerStattNull(passe(n, tabelle, "VOLLNAME", QString(), name + QStringLiteral(", ") + vorname)));
    q.bindValue(QStringLiteral(":Vollname2"),
                leerStattNull(passe(n, tabelle, "VOLLNAME2", QString(), vorname + QLatin1Char(' ') + name)));
}

bool EinfuegeZiel::vorbereiten(const QString &sqlBogen, const QString &sqlPerson, const QString &sqlUebung,
                               QString *fehler)
{
    // Prepares the three statements in this order. The first failure stops with that statement's
    // message and leaves the later ones unprepared; fehler must not be null here.
    for (const auto &[q, sql] : {std::pair{&bogen, sqlBogen}, std::pair{&person, sqlPerson}, std::pair{&uebung, sqlUebung}})
        if (!q->prepare(sql)) {
            *fehler = q->fehler();
            return false;
        }
    return true;
}

bool EinfuegeZiel::Uebung(int n, const MeldungsUebung &u, QString *fehler)
{
    // Binds and runs the exercise insert at once; the statement stays prepared for the next
    // exercise.
    BindeUebung(uebung, m_passe, n, m_uebungTabelle, u);
    return ausfuehren(uebung, fehler);
}

bool EinfuegeZiel::ausfuehren(FbAnweisung &q, QString *fehler)
{
    if (q.exec())
        return true;
    // fehler may be null here, and the statement's message is then dropped.
    if (fehler)
        *fehler = q.fehler();
    return false;
}
