// Turns the user guide (HTML) into varno.pdf at build time:
//   varnohilfepdf <quelle.html> <ziel.pdf>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Needs no screen: runs in the build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: varnohilfepdf <quelle.html> <ziel.pdf>\n");
        return 2;
    }
    QFile quelle(QString::fromLocal8Bit(argv[1]));
    if (!quelle.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s kann nicht gelesen werden\n", argv[1]);
        return 1;
    }
    // Pictures are named relative to the HTML file (bilder/...); the printed
    // copy of the document finds them only by their full path.
    const QDir ordner = QFileInfo(quelle.fileName()).absoluteDir();
    QString html = QString::fromUtf8(quelle.readAll());
    static const QRegularExpression bild(QStringLiteral("<img src=\"([^\"]+)\""));
    for (const QRegularExpressionMatch &m : bild.globalMatch(html)) {
        const QString pfad = ordner.absoluteFilePath(m.captured(1));
        if (!QFileInfo(pfad).isFile()) {
            std::fprintf(stderr, "Bild %s fehlt\n", qPrintable(pfad));
            return 1;
        }
        html.replace(m.captured(0), QStringLiteral("<img src=\"%1\"").arg(pfad));
    }
    QTextDocument doc;
    doc.setHtml(html);
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
    pdf.setCreator(QStringLiteral("Varno 5"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // print() lays the document out with 2 cm margins of its own, and gives a
    // printer without margins 2 mm: the text column is then 166 mm wide, 627
    // pixels at 96 to the inch, at which a screenshot's 9 pt text prints as
    // 9 pt (tests/werkzeuge/hilfebilder.cpp makes none wider).
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    doc.print(&pdf);
    return 0;
}
