// The QSL label layout: one label per detail band, its columns laid out
// from the widest value each can hold, measured in the font it prints in.
//
// A label holds, top to bottom: the call line ("To Radio", the callsign in
// a large bold font, the route), the column headings, up to four contacts
// (Date, UTC, Band, Mode, RST, QSL) and the country. The columns take the
// whole width, each as wide as its widest value with a visible gap between
// them; the callsign gets what the call line leaves (on a narrow label the
// whole width, "To Radio" and the route going under it). The body font is the
// largest from 8 down to 5 points at which the columns fit across and the
// lines fit down; every text that can outgrow its box shrinks to fit it.
#pragma once

#include "report/labelstock/labelstock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TppReport;

namespace reporting {

// The contact columns, in the order they print; a layout may leave out
// columns from the right.
enum class LabelColumn { Date, Utc, Band, Mode, Rst, Qsl };
inline constexpr int kLabelColumnCount = 6;

struct LabelLayoutOptions {
    int Columns = kLabelColumnCount;  // the first N of Date, UTC, Band, Mode, RST, QSL (4 to 6)
    bool CountryLine = true;
    // The data view's order; the label table's fields, qualified by the
    // view's table name ("QSLLabels.Call").
    QStringList OrderBy{QStringLiteral("QSLLabels.Call")};
    QString DocumentName = QStringLiteral("QSL Labels");
    // In QSL-bureau order: the label table joined with its companion's
    // bureau columns, electronic routes left out, each bundle opened by a
    // label place that names it and counts its cards, and a last page that
    // lists the bundles (OrderBy is then the companion's BureauKey).
    bool BureauOrder = false;

    bool operator==(const LabelLayoutOptions&) const = default;
};

// One box of the layout, thousandths of a millimetre from the label's corner.
struct LabelBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
};

struct LabelLayoutPlan {
    bool Sound = false;  // the options fit the label at a readable size
    int BodyPoints = 0;
    int CallPoints = 0;
    int LinePitch = 0;
    LabelBox ToRadio, Call, Via, Country;
    QList<LabelBox> Columns;  // one per printed column, each the heading and its four rows
    int Gap = 0;              // the least room between two columns
};

// The layout the options give on the stock's label; not Sound when it cannot
// be made at 5 points or larger.
LabelLayoutPlan PlanLabelLayout(const labelstock::TppLabelStock& stock, const LabelLayoutOptions& options = {});

// A smallest label, width x height in thousandths of a millimetre, that
// takes the options' layout: the narrowest, then the lowest of that width
// (the full layout: 50 x 18.5 mm).
QSize SmallestLabelFor(const LabelLayoutOptions& options = {});

// The options nearest to `wanted` that are sound on the stock: first without
// the country line, then with fewer columns (QSL, then RST left out). Nothing
// when not even Date, UTC, Band and Mode fit.
std::optional<LabelLayoutOptions> NearestSoundLayout(const labelstock::TppLabelStock& stock, const LabelLayoutOptions& wanted = {});

// What a layout leaves out of the full one, for the user ("the country line
// and the QSL column").
QString OmittedParts(const LabelLayoutOptions& options);

// Replaces the report's layout by the QSL label layout for the stock: the
// page set up for one label per detail band, a data view over "QSLLabels.DB"
// in the report's data module on the program's alias, and the label. Throws
// std::invalid_argument when the options are not sound on the stock.
void BuildLabelLayout(TppReport& report, const labelstock::TppLabelStock& stock, const LabelLayoutOptions& options = {});

}  // namespace reporting
