// The element tree of a received entry file: for every document, well-formed
// or not, the reader gives the tree and the message that Qt's XML reader
// gives, also where its own quick reading leaves the file to Qt's.
#include "varnotest.h"

#include "entries/meldungsdatei.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdlib>

namespace {

// The tree as QXmlStreamReader reads it: every element with its own
// character data, document type declarations refused.
bool referenzKnoten(QXmlStreamReader &r, XmlKnoten *k)
{
    // The caller has already consumed this element's StartElement token, so the node takes its
    // name first and the loop then reads the element's content up to its own end tag.
    k->name = r.name().toString();
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            // The child is appended and then filled in place through last(). Each child is
            // finished before the next sibling is appended, so last() is always the child being
            // read.
            k->kinder.append(XmlKnoten());
            // A failure at any depth returns false through every level up to referenz. That leaves
            // a partly built tree, which referenz then resets.
            if (!referenzKnoten(r, &k->kinder.last()))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            // Only the end tag that closes this node ends this call. A mismatched end tag is an
            // error in Qt's reader, and that error ends the loop through atEnd().
            return true;
        case QXmlStreamReader::Characters:
            // Text is concatenated across Characters tokens, so "Kas<!-- mitten -->sel" gives the
            // one text "Kassel". A node that gets no Characters token keeps a null QString.
            k->text += r.text();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // Entity references get the same refusal as a DTD, so a declared entity such as the
            // one in the Dokumenttyp row is never expanded into the tree.
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
            return false;
        // Comments, processing instructions and other tokens are skipped, so they neither end an
        // element nor add text.
        default:
            break;
        }
    }
    // Input ran out inside this element. Returning false with no error raised tells referenz to
    // report an unexpected end of file.
    return false;
}

// Returns true with the tree in *wurzel, or false with "Zeile N: message" in *fehler and *wurzel
// reset to a default node. This is the result LeseXmlBaum must reproduce exactly.
bool referenz(const QByteArray &inhalt, XmlKnoten *wurzel, QString *fehler)
{
    QXmlStreamReader r(inhalt);
    bool gelesen = false;
    // Reading continues after the root element closes, so Qt's reader can still report trailing
    // content such as a second root or text after the root.
    while (!r.atEnd() && !r.hasError()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD) {
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
        } else if (t == QXmlStreamReader::StartElement) {
            // A false return with no error already raised means the end of input came inside an
            // element. An error Qt raised itself is kept unchanged.
            if (!referenzKnoten(r, wurzel) && !r.hasError())
                r.raiseError(QStringLiteral("Unerwartetes Dateiende"));
            gelesen = true;
        }
    }
    // An empty file, or one with only the declaration, can end without any error but also without
    // an element. This check turns that case into an error.
    if (!r.hasError() && !gelesen)
        r.raiseError(QStringLiteral("Kein Wurzelelement"));
    if (r.hasError()) {
        *fehler = QStringLiteral("Zeile %1: %2").arg(r.lineNumber()).arg(r.errorString());
        *wurzel = XmlKnoten();
        return false;
    }
    return true;
}

// The tree as text: names, texts with their null state, nesting.
void beschreibe(const XmlKnoten &k, int tiefe, QStringList *aus)
{
    // Each level indents by two spaces. A child at depth 1 named A with text "1" becomes "  A =
    // [1]", and a null text prints as "(null)", so a null text and an empty text give different
    // lines.
    aus->append(QString(tiefe * 2, QLatin1Char(' ')) + k.name + QStringLiteral(" = ")
                + (k.text.isNull() ? QStringLiteral("(null)") : QLatin1Char('[') + k.text + QLatin1Char(']')));
    for (const XmlKnoten &kind : k.kinder)
        beschreibe(kind, tiefe + 1, aus);
}

// The tree is flattened to a list of strings so the two trees can be compared with one QCOMPARE,
// including names, texts, null states and order of children.
QStringList beschreibung(const XmlKnoten &k)
{
    QStringList aus;
    beschreibe(k, 0, &aus);
    return aus;
}

// The declaration and the root start tag are kept as separate constants so rows can put comments
// between them or cut the document off after the root's start.
const QByteArray kKopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kWurzel = "<Kunstradmeldung xsi:noNamespaceSchemaLocation=\"https://127.0.0.1/k.xsd\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

// Wraps the inner content in the declaration and a closed root element, giving a complete document
// around the tested fragment.
QByteArray meldung(const QByteArray &innen)
{
    return kKopf + kWurzel + innen + "</Kunstradmeldung>\n";
}

} // namespace

class TestXmlBaum : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the files written, so each call to datei gets a new file name in the temporary
    // directory.
    int m_nr = 0;

    QString datei(const QByteArray &inhalt)
    {
        // Pre-incrementing gives m1.xml for the first file, then m2.xml, and so on.
        const QString pfad = m_dir.filePath(QStringLiteral("m%1.xml").arg(++m_nr));
        QFile f(pfad);
        // A failed open or a short write aborts the whole run, because reading a missing or
        // partial file would compare the wrong input.
        if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
            qFatal("cannot write %s", qPrintable(pfad));
        return pfad;
    }

    void vergleiche(const QByteArray &inhalt, bool wohlgeformt)
    {
        XmlKnoten erwartet;
        QString erwarteterFehler;
        // The expected tree, message and result all come from Qt's reader through referenz.
        const bool erwartetOk = referenz(inhalt, &erwartet, &erwarteterFehler);
        // The table itself must say what Qt's reader says of the document.
        QCOMPARE(erwartetOk, wohlgeformt);

        XmlKnoten baum;
        // The tree starts with a non-empty name, so a reader that left its output untouched would
        // show "vorher = (null)" and fail the tree comparison.
        baum.name = QStringLiteral("vorher");
        QString fehler;
        const bool ok = LeseXmlBaum(datei(inhalt), &baum, &fehler);
        QCOMPARE(ok, erwartetOk);
        // The message is compared in full, so the line number and Qt's exact error text must both
        // match.
        QCOMPARE(fehler, erwarteterFehler);
        QCOMPARE(beschreibung(baum), beschreibung(erwartet));
    }

private slots:
    // Every file is written into m_dir, so a temporary directory that could not be created stops
    // the tests before any row runs.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void wohlgeformt_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("Meldung mit Umlauten, leeren und leer geschlossenen Elementen")
            << meldung("\n    <Hauptversion>2008</Hauptversion>\n    <VereinMeldung>RV Brühl 1921</VereinMeldung>\n"
                       "    <Starter>\n        <Kopf><Startername>Öztürk/Weiß</Startername><Fax></Fax><Leer/>"
                       "<Leer2 /></Kopf>\n    </Starter>\n");
        QTest::newRow("Zeilenenden CR LF und CR")
            << meldung("\r\n  <Ort>Zeile 1\r\nZeile 2\rZeile 3\r</Ort>\r\n  <Leer>\r\r\n</Leer>\r\n");
        QTest::newRow("Entitäten und Zeichenreferenzen")
            << meldung("<Name>A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos; &#228;&#xF6;&#xfc; &#13;&#10;&#9; &#x1F600; "
                       "&#0065;</Name>");
        QTest::newRow("Kommentare vor, in und nach der Wurzel")
            << (kKopf + "<!-- vorne -->\n" + kWurzel + "<Ort>Kas<!-- mitten -->sel<!---->!</Ort><!-- - x -->"
                + "</Kunstradmeldung>\n<!-- hinten -->\n\n");
        QTest::newRow("ohne Deklaration") << QByteArray("<Kunstradmeldung><A>1</A></Kunstradmeldung>");
        QTest::newRow("Deklaration mit einfachen Anführungszeichen und standalone")
            << QByteArray("<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<W><A>1</A></W>");
        QTest::newRow("Deklaration nur mit Version") << QByteArray("<?xml version=\"1.0\"?><W>x</W>");
        QTest::newRow("CDATA") << meldung("<Ort><![CDATA[<Kassel> & ]]>!</Ort>");
        QTest::newRow("Bytereihenfolgemarke") << QByteArray("\xEF\xBB\xBF") + meldung("<A>1</A>");
        // Here the file declares ISO-8859-1. The same M-byte-ller bytes under UTF-8 make up the
        // "ungültiges UTF-8" row below, so the reader must follow the declared encoding.
        QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<W><A>M\xFCller</A></W>");
        QTest::newRow("Namensräume und Präfixe")
            << QByteArray("<W xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:A p:x=\"1\">1</p:A><B xml:lang=\"de\">2</B></W>");
        QTest::newRow("Verarbeitungsanweisung") << meldung("<A>1<?stil x?>2</A>");
        QTest::newRow("gleiche Namen geschachtelt") << meldung("<A><A><A>tief</A>x</A></A><A/>");
        QTest::newRow("Attribute mit > , Entität, Tab und Zeilenende")
            << QByteArray("<W a='x>y' b=\"&amp;&#65;\" c=\"1\t2\n3\r\n\"  d = 'e' ><A\n  x=\"1\"\n>v</A\n></W>");
        QTest::newRow("Tabulator, Vier-Byte-Zeichen, U+FFFD")
            << meldung("<A>\tEmoji \xF0\x9F\x98\x80 und \xEF\xBF\xBD</A>");
        QTest::newRow("Steuerzeichen DEL und C1") << meldung("<A>a\x7F" "b\xC2\x85" "c</A>");
        QTest::newRow("]] ohne >") << meldung("<A>x]]y]] ></A>");
        QTest::newRow("leere Wurzel") << QByteArray("<?xml version=\"1.0\"?>\n<Kunstradmeldung/>\n");
        QTest::newRow("Namen mit Punkt, Strich, Ziffern") << meldung("<A.b-c_1>x</A.b-c_1>");
    }
    void wohlgeformt()
    {
        QFETCH(QByteArray, inhalt);
        // Each row here must be well-formed by Qt's reader; a row that is not fails at the first
        // QCOMPARE in vergleiche.
        vergleiche(inhalt, true);
    }

    void fehlerhaft_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("falsches Endtag") << meldung("<A>1</B>");
        QTest::newRow("Wurzel nicht geschlossen") << (kKopf + kWurzel + "<A>1</A>\n");
        QTest::newRow("abgeschnitten im Tag") << (kKopf + kWurzel + "<A>1</A");
        // For these two rows, the expected message comes from referenz: either Qt's own error or
        // the "Kein Wurzelelement" fallback.
        QTest::newRow("nur Deklaration") << kKopf;
        QTest::newRow("leere Datei") << QByteArray();
        QTest::newRow("zwei Wurzeln") << QByteArray("<W>1</W><W>2</W>");
        QTest::newRow("Text nach der Wurzel") << QByteArray("<W>1</W>x");
        QTest::newRow("Text vor der Wurzel") << QByteArray("x<W>1</W>");
        QTest::newRow("doppeltes Attribut") << QByteArray("<W a=\"1\" a=\"2\">x</W>");
        QTest::newRow("Attribut ohne Anführungszeichen") << QByteArray("<W a=1>x</W>");
        QTest::newRow("< im Attribut") << QByteArray("<W a=\"<\">x</W>");
        QTest::newRow("Attribute ohne Leerraum") << QByteArray("<W a=\"1\"b=\"2\">x</W>");
        QTest::newRow("& allein") << meldung("<A>A & B</A>");
        QTest::newRow("unbekannte Entität") << meldung("<A>&nbsp;</A>");
        QTest::newRow("Zeichenreferenz 0") << meldung("<A>&#0;</A>");
        QTest::newRow("Zeichenreferenz Surrogat") << meldung("<A>&#xD800;</A>");
        QTest::newRow("Zeichenreferenz zu groß") << meldung("<A>&#1114112;</A>");
        QTest::newRow("Zeichenreferenz ohne Ziffern") << meldung("<A>&#x;</A>");
        QTest::newRow("Zeichenreferenz mit großem X") << meldung("<A>&#XFC;</A>");
        QTest::newRow("]]> im Text") << meldung("<A>x]]>y</A>");
        QTest::newRow("Steuerzeichen") << meldung("<A>a\x01" "b</A>");
        QTest::newRow("ungültiges UTF-8") << meldung("<A>M\xFCller</A>");
        QTest::newRow("überlanges UTF-8") << meldung("<A>\xC0\x80</A>");
        QTest::newRow("Surrogat in UTF-8") << meldung("<A>\xED\xA0\x80</A>");
        QTest::newRow("Präfix nicht erklärt") << QByteArray("<W p:a=\"1\">x</W>");
        QTest::newRow("Element mit unerklärtem Präfix") << QByteArray("<W><p:A>1</p:A></W>");
        QTest::newRow("leerer Namensraum eines Präfixes") << QByteArray("<W xmlns:p=\"\" p:a=\"1\">x</W>");
        QTest::newRow("-- im Kommentar") << meldung("<!-- a -- b --><A/>");
        QTest::newRow("Kommentar endet mit --->") << meldung("<!-- a ---><A/>");
        QTest::newRow("Deklaration nicht am Anfang") << (" " + kKopf + "<W/>");
        QTest::newRow("Version 2.0") << QByteArray("<?xml version=\"2.0\"?><W/>");
        // The DTD token is refused in referenz before the root element is read, so the expected
        // tree is empty.
        QTest::newRow("Dokumenttyp") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE W [<!ENTITY x \"Anna\">]>\n"
                                                   "<W><A>&x;</A></W>");
        QTest::newRow("Name beginnt mit Ziffer") << meldung("<1A>x</1A>");
        QTest::newRow("Leerzeichen nach <") << meldung("< A>x</A>");
        QTest::newRow("Tag ohne Ende") << meldung("<A x=\"1\"");
    }
    void fehlerhaft()
    {
        QFETCH(QByteArray, inhalt);
        // Each row must be rejected by Qt's reader. The reader under test must then fail with the
        // same line and the same message.
        vergleiche(inhalt, false);
    }

    // Nesting: 64 levels are read like Qt's reader does; a hostile file nested
    // far deeper is refused with a reason instead of exhausting the stack.
    void verschachtelung_data()
    {
        QTest::addColumn<int>("tiefe");
        QTest::addColumn<bool>("gelesen");
        QTest::newRow("64 Ebenen") << 64 << true;
        // One level past the 64 that are read, so this row marks the exact boundary of the limit.
        QTest::newRow("65 Ebenen") << 65 << false;
        QTest::newRow("200000 Ebenen") << 200000 << false;
        // A negative depth marks a row that puts text in the innermost element. Its absolute value
        // is the depth.
        QTest::newRow("200000 Ebenen, mit Text") << -200000 << false;
    }
    void verschachtelung()
    {
        QFETCH(int, tiefe);
        QFETCH(bool, gelesen);
        const bool mitText = tiefe < 0;
        tiefe = std::abs(tiefe);
        QByteArray inhalt = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // Each level adds "<A>" and "</A>", which is 7 bytes, so 8 per level is enough. At 200000
        // levels that is about 1.6 MB, reserved once instead of regrown.
        inhalt.reserve(tiefe * 8);
        for (int i = 0; i < tiefe; ++i)
            inhalt += "<A>";
        if (mitText)
            inhalt += "x";
        for (int i = 0; i < tiefe; ++i)
            inhalt += "</A>";
        // Only the accepted depth is checked against referenz, whose recursion goes as deep as the
        // nesting does.
        if (gelesen) {
            vergleiche(inhalt, true);
            return;
        }
        XmlKnoten baum;
        QString fehler;
        QVERIFY(!LeseXmlBaum(datei(inhalt), &baum, &fehler));
        // Only the phrase is checked, not Qt's form of the message. The failure output shows the
        // actual text.
        QVERIFY2(fehler.contains(QStringLiteral("zu tief verschachtelt")), qPrintable(fehler));
        // After a refusal the tree must have no children left over from the partial read.
        QVERIFY(baum.kinder.isEmpty());
    }

    // A large entry of the usual kind, with values on every level.
    void grosseMeldung()
    {
        QByteArray innen;
        // Each starter has 5 elements in its header, 4 for each of its 2 Sportler, and 1 + 25 × 5
        // for the Uebungen. That is 139 elements per starter, so 300 starters plus the root give
        // 41701 elements.
        for (int i = 0; i < 300; ++i) {
            innen += "\n    <Starter>\n        <Kopf>\n            <Startername>Starterin " + QByteArray::number(i)
                     + " &amp; Söhne</Startername>\n            <Bestleistung><PunkteBestleistung>12.30"
                       "</PunkteBestleistung></Bestleistung>\n        </Kopf>\n";
            for (int j = 0; j < 2; ++j)
                innen += "        <Sportler><Vorname>Eva</Vorname><Nachname>Müller-" + QByteArray::number(j)
                         + "</Nachname><Fax></Fax></Sportler>\n";
            innen += "        <Uebungen>";
            for (int u = 1; u <= 25; ++u)
                innen += "<Uebung><Reihenfolge>" + QByteArray::number(u) + "</Reihenfolge><Nr>2001a</Nr>"
                         "<Deutsch>Übung</Deutsch><Punkte>1.5</Punkte></Uebung>";
            innen += "</Uebungen>\n    </Starter>";
        }
        vergleiche(meldung(innen), true);
    }
};

// The class declares Q_OBJECT in this .cpp file, so the moc output included below must be compiled
// with this file for its slots to exist.
VARNO_TEST_MAIN(TestXmlBaum)
#include "tst_xmlbaum.moc"
