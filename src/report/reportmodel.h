#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

// A report template as read from its file. All lengths are millimetres,
// font sizes points.
namespace ReportModel {

enum class ObjectKind { Text, Line, Rect, Image };

// Frame sides of a text or rectangle.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct Object
{
    ObjectKind kind = ObjectKind::Text;
    double left = 0, top = 0, width = 0, height = 0;
    // Text: the raw text with its [..] fields.
    QString text;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10;
    bool bold = false, italic = false, underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool shrink = false;         // the font gets smaller until the text fits the object
    QColor color = Qt::black;
    QColor fill;                 // invalid: no fill
    int frame = FrameNone;
    double frameWidth = 0.2;     // mm, also the width of a line
    QColor frameColor = Qt::black;
    double padding = 0.8;        // mm inside a text's frame
    QByteArray image;            // image: the file's bytes
};

enum class BandKind { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, PageFooter, Summary };

struct Band
{
    BandKind kind = BandKind::MasterData;
    double height = 0;
    QString dataset;     // master data, group header and footer: the dataset
    QString condition;   // group header: the field whose change starts a group
    bool stretch = false; // grows with word-wrapped texts
    QList<Object> objects;
};

struct Page
{
    double width = 210, height = 297;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
};

struct Template
{
    QString name;
    QString versionMajor = QStringLiteral("0"), versionMinor = QStringLiteral("0"),
            versionRelease = QStringLiteral("0"), versionBuild = QStringLiteral("0");
    QString printer;     // the printer the report's print options name, empty: default
    Page page;
    QList<Band> bands;   // in file order

    QString version() const
    {
        return versionMajor + QLatin1Char('.') + versionMinor + QLatin1Char('.') + versionRelease
            + QLatin1Char('.') + versionBuild;
    }
};

const char *bandName(BandKind kind);

} // namespace ReportModel
