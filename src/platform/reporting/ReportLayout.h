#pragma once
#include "ReportDocument.h"
#include "platform/data/RowSet.h"
#include <QPointer>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelo {

class ReportLayout;
class ReportSection;
class ReportPreview;
struct ReportEngine;

// Twips per unit.
namespace twips {
constexpr double perInch = 1440;
constexpr double perCm = 1440 / 2.54;
constexpr double perPoint = 20;
} // namespace twips

// Paper, orientation and margins of a layout, in twips.
struct PageSetup {
    enum class Orientation { Portrait, Landscape };
    static constexpr QSizeF Letter{12240, 15840};
    static constexpr QSizeF Legal{12240, 20160};

    QSizeF paper = Letter;   // portrait measures of the sheet
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 1440;
    double rightMargin = 1440;
    double topMargin = 1440;
    double bottomMargin = 1440;

    void setMargins(double all) { leftMargin = rightMargin = topMargin = bottomMargin = all; }
    void setMargins(double left, double right, double top, double bottom)
    {
        leftMargin = left;
        rightMargin = right;
        topMargin = top;
        bottomMargin = bottom;
    }
    // The sheet as it lies.
    QSizeF pageSize() const
    {
        return orientation == Orientation::Landscape ? QSizeF(paper.height(), paper.width()) : paper;
    }
    double printableWidth() const { return pageSize().width() - leftMargin - rightMargin; }
};

// One control of a section. Positions are twips from the section's top-left
// corner inside the margins.
class ReportControl {
public:
    enum class Kind { Label, Field, Line, Rectangle, Picture, Subreport };
    // Fields only: what the field shows instead of its column.
    enum class Summary { None, Sum, Count, PageNumber, PageCount };
    // Sums: over the whole report, over the group of the section holding the
    // field (the innermost group elsewhere), or over the page.
    enum class Scope { Report, Group, Page };

    ReportControl(ReportSection* section, Kind kind, const QString& name);

    const QString& name() const { return m_name; }
    Kind kind() const { return m_kind; }
    ReportSection& section() const { return *m_section; }

    QRectF rect;
    QLineF line;   // lines: the two ends
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor foreColor = Qt::black;
    QColor backColor;   // invalid: transparent
    bool border = false;
    QColor borderColor = Qt::black;
    double lineWidth = 15;
    bool visible = true;
    bool wordWrap = true;
    // Text boxes and subreports: the box, and the section with it, grows so
    // that all of it shows; the other controls keep their places. A text that
    // does not grow is fitted into its box: wrapped inside it or printed
    // smaller (see ReportFonts::fitText), clipped only when neither helps.
    bool canGrow = false;
    QString dataField;
    QString outputFormat;
    Summary summary = Summary::None;
    Scope scope = Scope::Report;
    QImage picture;
    ReportItem::Fit fit = ReportItem::Fit::Stretch;
    std::shared_ptr<ReportLayout> subreport;

    // A label's caption; a field's formatted value for the row being laid
    // out (the caller's text when its column is not in the data). A format
    // event may replace it for the section being laid out.
    QString text() const { return m_text; }
    void setText(const QString& t);
    // A field's value for the row being laid out; a sum's running total.
    const Value& value() const { return m_value; }

    // Chained set-up.
    ReportControl& setFont(const QString& family, double size, bool bold = false, bool italic = false);
    ReportControl& setSize(double points);
    ReportControl& setBold(bool on = true);
    ReportControl& setAlign(Qt::Alignment a);
    ReportControl& setFormat(const QString& format);
    ReportControl& setBorder(bool on = true);
    ReportControl& setBackColor(const QColor& c);
    ReportControl& setForeColor(const QColor& c);
    ReportControl& setCanGrow(bool on = true);
    ReportControl& setWordWrap(bool on);
    ReportControl& setPicture(const QImage& image, ReportItem::Fit f = ReportItem::Fit::Stretch);

private:
    friend class ReportLayout;
    friend class ReportSection;
    friend struct ReportEngine;
    ReportSection* m_section;
    Kind m_kind;
    QString m_name;
    QString m_text;
    Value m_value;
    // State of one run.
    bool m_textSet = false;
    int m_col = -1;
    int m_resetGroup = -1;
    double m_sum = 0;
    qint64 m_count = 0;
    // The value last formatted, the format and the text it gave: a value
    // repeated row after row (a date, a name) is formatted once.
    struct Formatted {
        Value value;
        QString format;
        QString text;
    };
    std::optional<Formatted> m_formatted;
    // Dates come back in later rows: their texts in m_datesFormat, by day
    // and time.
    QHash<qint64, QString> m_dates;
    QString m_datesFormat;
    // The text last placed and how it was fitted into its box: a text
    // repeated row after row is held once and measured once.
    struct Placed {
        QString text;
        QSizeF box;
        ReportFont font;
        bool wrap = false;
        ReportFont fitFont;
        bool fitWrap = false;
        bool clipped = false;
    };
    std::optional<Placed> m_placed;
    // The style its last item was given.
    std::pair<ReportStyle, const ReportStyle*> m_style{{}, nullptr};
};

class ReportSection {
public:
    enum class Kind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
    enum class NewPage { None, Before, After, BeforeAfter };

    ReportSection(ReportLayout* layout, Kind kind, const QString& name);

    const QString& name() const { return m_name; }
    Kind kind() const { return m_kind; }
    ReportLayout& layout() const { return *m_layout; }

    double height = 0;     // twips
    QColor backColor;      // invalid: transparent
    bool visible = true;
    bool canGrow = true;
    NewPage newPage = NewPage::None;
    // Group headers: printed again at the top of every page its group goes
    // on to, and never left at the foot of a page without the group's first
    // line under it.
    bool repeat = false;
    // Runs before each printing of the section, once its fields hold the
    // row's values; it may change the back colour, the visibility and the
    // controls' texts and visibility.
    std::function<void(ReportSection&)> onFormat;

    ReportControl& addLabel(const QString& name, double left, double top, double width, double height,
                            const QString& caption);
    ReportControl& addField(const QString& name, double left, double top, double width, double height,
                            const QString& dataField, const QString& format = {});
    ReportControl& addSum(const QString& name, double left, double top, double width, double height,
                          const QString& dataField, ReportControl::Scope scope, const QString& format = {});
    ReportControl& addPageNumber(const QString& name, double left, double top, double width, double height,
                                 const QString& format = {});
    ReportControl& addPageCount(const QString& name, double left, double top, double width, double height,
                                const QString& format = {});
    ReportControl& addLine(const QString& name, double x1, double y1, double x2, double y2);
    ReportControl& addRectangle(const QString& name, double left, double top, double width, double height);
    ReportControl& addPicture(const QString& name, double left, double top, double width, double height);
    ReportControl& addSubreport(const QString& name, double left, double top, double width, double height);

    ReportControl* find(const QString& name) const;
    const std::vector<std::unique_ptr<ReportControl>>& controls() const { return m_controls; }

private:
    friend struct ReportEngine;
    ReportControl& add(ReportControl::Kind kind, const QString& name, const QRectF& r);
    ReportLayout* m_layout;
    Kind m_kind;
    QString m_name;
    std::vector<std::unique_ptr<ReportControl>> m_controls;
    // The styles its back colour was last given: rows shaded in turn
    // take two.
    std::pair<ReportStyle, const ReportStyle*> m_backStyle[2]{{{}, nullptr}, {{}, nullptr}};
    int m_backNext = 0;
    // The blocks its runs of fixed items were last placed by.
    std::vector<QExplicitlySharedDataPointer<ReportItemBlock>> m_blocks;
};

struct ReportGroup {
    ReportSection* header = nullptr;
    ReportSection* footer = nullptr;
    QString dataField;   // empty: one group over all the data
};

// The data control of a layout: the connection string and the command text
// as the caller gives them, and the call that fetches the rows with bound
// values (the caller builds it with the data-access layer). Rows may also be
// given directly.
class DataControl {
public:
    QString connectionString;
    QString source;
    std::function<RowSet()> query;

    void setRows(const RowSet& rows) { m_rows = rows; }
    // The rows to print: the query's answer, the rows given, or none.
    RowSet open() const;

private:
    std::optional<RowSet> m_rows;
};

// A report layout: sections of controls laid out over the rows of its data
// into pages. Layout classes derive from it, build their sections in the
// constructor and override reportStart / reportEnd where they need to.
class ReportLayout {
public:
    ReportLayout();
    virtual ~ReportLayout();
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;

    QString caption;        // title of the preview window
    ReportFont defaultFont; // the normal style, given to controls created afterwards
    PageSetup page;
    DataControl dcRepo;
    double previewZoom = 100;   // percent

    ReportSection& reportHeader() { return *m_reportHeader; }
    ReportSection& pageHeader() { return *m_pageHeader; }
    ReportSection& detail() { return *m_detail; }
    ReportSection& pageFooter() { return *m_pageFooter; }
    ReportSection& reportFooter() { return *m_reportFooter; }
    // Groups nest in the order they are added (the first is the outermost).
    ReportGroup& addGroup(const QString& headerName, const QString& footerName, const QString& dataField = {});
    const std::vector<ReportGroup>& groups() const { return m_groups; }
    // Sections in printing order.
    std::vector<ReportSection*> sections() const;
    ReportSection* section(const QString& name) const;

    // A control of any section by name; an unknown name is a programming
    // error and throws std::out_of_range.
    ReportControl& control(const QString& name) const;
    ReportControl* findControl(const QString& name) const;

    // Runs the layout: report start, the rows of dcRepo (or the rows given),
    // the pages, report end. A failing query throws and no pages are kept.
    const ReportDocument& run();
    const ReportDocument& run(const RowSet& rows);
    const ReportDocument& document() const { return *m_document; }
    bool hasRun() const { return m_hasRun; }
    // True while the pages after the first are still being laid out for the
    // preview (see ReportPreview::open); the document grows meanwhile.
    bool layingOut() const { return m_engine != nullptr; }

    // While running, for format events.
    int pageNumber() const { return m_pageNumber; }
    // The value of a column in the row being laid out; null when the column
    // is not in the data or no row is current.
    Value field(const QString& column) const;
    // The same by the column's index: an event that reads columns on every
    // row finds them once (on its first row) and reads them by index.
    int column(const QString& name) const { return m_rows.columnIndex(name); }
    const Value& fieldAt(int column) const;
    int rowIndex() const { return m_row; }

    // Preview tools added after the engine's own; a click runs toolClick.
    void addTool(const QString& caption);
    QStringList tools() const { return m_tools; }
    virtual void toolClick(const QString& caption);
    ReportPreview* preview() const;
    // Closes the preview that shows this layout (or keeps it from opening).
    void closePreview();
    bool closeRequested() const { return m_closeRequested; }

protected:
    virtual void reportStart() {}
    virtual void reportEnd() {}

private:
    friend class ReportSection;
    friend class ReportPreview;
    friend struct ReportEngine;
    const ReportDocument& execute(const RowSet* given);
    // Runs the layout; with mayStream, a long report stops once its first
    // page is whole and answers true: continueRun lays out the rest.
    bool start(const RowSet* given, bool mayStream);
    bool startRun();
    // Lays out more rows for a moment; true once the report has ended.
    bool continueRun();
    // Drops a run left unfinished (its preview closed).
    void abandonRun();
    void releaseRows();
    void registerControl(ReportControl* c);
    ReportSection* newSection(ReportSection::Kind kind, const QString& name);

    std::vector<std::unique_ptr<ReportSection>> m_owned;
    ReportSection* m_reportHeader;
    ReportSection* m_pageHeader;
    ReportSection* m_detail;
    ReportSection* m_pageFooter;
    ReportSection* m_reportFooter;
    std::vector<ReportGroup> m_groups;
    QHash<QString, ReportControl*> m_byName;
    // Shared with the preview that shows it.
    std::shared_ptr<ReportDocument> m_document = std::make_shared<ReportDocument>();
    bool m_hasRun = false;
    bool m_running = false;
    int m_pageNumber = 0;
    int m_row = -1;
    RowSet m_rows;
    QStringList m_tools;
    QPointer<ReportPreview> m_preview;
    bool m_closeRequested = false;
    std::unique_ptr<ReportEngine> m_engine;
};

} // namespace kelo
