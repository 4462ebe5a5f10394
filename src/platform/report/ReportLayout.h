#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace vintrak::platform::report {

// Lengths are microns (1/1000 mm), as the layouts store them; font sizes are points.

enum class TextAlignment { Left, Center, Right, Justify };
enum class VerticalAlignment { Top, Center, Bottom };

struct FontSpec {
    QString name = QStringLiteral("Arial"); // the Windows name the layout holds
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint32 color = 0x000000; // 0xRRGGBB

    bool operator==(const FontSpec &) const = default;
};

// A stretch of text in one font.
struct TextRun {
    QString text;
    FontSpec font;
    bool operator==(const TextRun &) const = default;
};

struct RichParagraph {
    TextAlignment alignment = TextAlignment::Left;
    std::vector<TextRun> runs; // a line break inside the paragraph is QChar::LineSeparator
    bool operator==(const RichParagraph &) const = default;
};

// Text whose runs carry their own faces, sizes, styles and colours, paragraph by paragraph.
struct RichText {
    std::vector<RichParagraph> paragraphs;

    bool isEmpty() const { return paragraphs.empty(); }
    // Paragraphs joined by '\n', line breaks inside them as '\n' too.
    QString plainText() const;
    bool operator==(const RichText &) const = default;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, None };

struct PenSpec {
    quint32 color = 0x000000;
    double width = 0.75; // points
    PenStyle style = PenStyle::Solid;
};

enum class ComponentKind {
    Label,
    DBText,
    DBCalc,
    SystemVariable,
    Variable,
    Line,
    Shape,
    Image,
    DBImage,
    Memo,
    DBMemo,
    RichText,
    Region,
    BarCode,
    DBBarCode,
    SubReport,
    PageBreak, // the band's components below it print on the next page
};

enum class MomentType { None, Date, Time, DateTime };

enum class CalcType { Sum, Count, Average, Minimum, Maximum };

enum class SystemVariableType {
    Date,
    DateTime,
    PrintDateTime,
    Time,
    PageNo,
    PageNoDesc,
    PageSet,
    PageSetDesc,
    PageCount,
    DocumentName,
};

enum class LinePosition { Top, Bottom, Left, Right };
enum class ShapeType { Rectangle, RoundRect, Ellipse, Circle, Square, RoundSquare };
enum class BarCodeType { Code39, Code128 };

struct Layout;

// One printable component of a band, with the properties of every kind (a kind reads its own).
struct Component {
    ComponentKind kind = ComponentKind::Label;
    QString className;
    QString name; // the component's name in the stream
    QString userName; // the name layout code uses
    qint64 left = 0;
    qint64 top = 0; // relative to the band, may be negative
    qint64 width = 0;
    qint64 height = 0;
    bool visible = true;
    FontSpec font;
    TextAlignment alignment = TextAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool autoSize = false;
    bool wordWrap = false;
    bool charWrap = false; // a memo's lines break between any two characters
    bool transparent = false;
    quint32 color = 0xFFFFFF;
    bool stretch = false;
    QString shiftRelativeTo; // the component of the band it moves below when that one grows
    bool mailMerge = false; // rich text or memo whose <dbtext>field</dbtext> tags print the field

    QString caption; // label, memo fallback, variable's last value
    QStringList lines; // memo
    RichText richText; // rich text, read once; caption holds its plain text
    QString dataField;
    QString dataPipeline; // the pipeline's user name; empty: the report's
    QString displayFormat;
    bool blankWhenZero = false;
    bool suppressRepeatedValues = false;
    QString resetGroup; // a group's component name
    CalcType calcType = CalcType::Sum;
    SystemVariableType varType = SystemVariableType::Date;
    MomentType momentType = MomentType::None; // a variable whose value is a date, a time or both
    LinePosition linePosition = LinePosition::Top;
    double weight = 0.75; // line weight, points
    PenSpec pen;
    ShapeType shape = ShapeType::Rectangle;
    quint32 brushColor = 0xFFFFFF;
    bool brushClear = false;
    QByteArray imageFile; // the JPEG or bitmap file of Picture.Data
    bool maintainAspectRatio = true;
    BarCodeType barCodeType = BarCodeType::Code39;
    QString barCodeData;
    bool printHumanReadable = true;

    std::vector<Component> children; // a region's components, relative to the band
    std::shared_ptr<Layout> subReport; // a subreport's child report
};

enum class BandKind {
    Title,
    Header,
    ColumnHeader,
    Detail,
    ColumnFooter,
    Footer,
    Summary,
    GroupHeader,
    GroupFooter,
    PageStyle
};

// How a detail band fills several columns: down each column first, or across each row.
enum class ColumnTraversal { Down, Across };

struct Band {
    explicit Band(BandKind bandKind = BandKind::Detail)
        : kind(bandKind)
    {
    }

    BandKind kind;
    QString name;
    QString userName;
    qint64 height = 0;
    qint64 bottomOffset = 0;
    bool visible = true;
    bool dynamicHeight = false;
    bool newPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool hideWhenOneDetail = false;
    bool alignToBottom = false; // prints at the foot of the page, above the footer
    ColumnTraversal columnTraversal = ColumnTraversal::Down;
    std::vector<Component> components;
};

struct Group {
    QString name;
    QString userName;
    QString breakName; // a field of the pipeline
    QString dataPipeline;
    bool newPage = false;
    bool keepTogether = false;
    bool reprintOnSubsequentPage = false;
    bool resetPageNo = false;
    Band header { BandKind::GroupHeader };
    Band footer { BandKind::GroupFooter };
};

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    int paperSize = 9; // Windows paper code: 1 Letter, 5 Legal, 8 A3, 9 A4, 256 custom
    QString paperName = QStringLiteral("A4");
    Orientation orientation = Orientation::Portrait;
    qint64 paperWidth = 210000; // as printed: landscape already swapped
    qint64 paperHeight = 297000;
    qint64 marginLeft = 6350;
    qint64 marginTop = 6350;
    qint64 marginRight = 6350;
    qint64 marginBottom = 6350;
    QString printerName;
    QString documentName;
};

// One event handler of the layout code: ProgramName is the routine, ComponentName and
// EventName what calls it.
struct EventProgram {
    QString programName;
    QString componentName;
    QString eventName;
    QString source;
};

// The layout code: global declarations and procedures first, then the event handlers.
struct LayoutCode {
    QStringList globals; // var sections and global routines, in layout order
    std::vector<EventProgram> handlers;
    bool isEmpty() const { return globals.isEmpty() && handlers.empty(); }
};

// One of the report's parameters, which layout code reads by its name or UserName.
struct ReportParameter {
    QString name;
    QString userName;
    QVariant value; // none: empty
};

struct Layout {
    QString className;
    QString name;
    QString userName;
    PageSetup page;
    QString dataPipeline; // the user name of the main pipeline
    bool twoPass = false;
    int columns = 1;
    std::vector<qint64> columnPositions; // each column's left edge from the left margin; empty: even
    Band title { BandKind::Title };
    Band header { BandKind::Header };
    Band columnHeader { BandKind::ColumnHeader };
    Band detail { BandKind::Detail };
    Band columnFooter { BandKind::ColumnFooter };
    Band footer { BandKind::Footer };
    Band summary { BandKind::Summary };
    Band pageStyle { BandKind::PageStyle };
    std::vector<Group> groups; // outermost first
    LayoutCode code;
    std::vector<ReportParameter> parameters;
    bool hasDetail = false; // the layout has a detail band of its own
};

} // namespace vintrak::platform::report
