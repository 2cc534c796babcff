// The ready labels in QSL-bureau order: their data view, the label table
// joined row for row with its companion's bureau columns, and the bands that
// open each bundle and list the bundles on a last page.
#pragma once

class TppReport;
class TppDataPipeline;
namespace labelstock {
struct TppLabelStock;
}

namespace reporting {

// Adds the view "Query_QSLLabels" (pipeline "QSLLabels") over QSLLabels.DB
// joined with QSLLabelInfo.DB (row n with label n), the electronic-route
// labels left out, in the order of the companion's BureauKey. Besides every
// label field (Call and Viacall whole, and LabelRec, see labeldataview.h)
// and the bureau columns it gives
// Bundle (route kind and main prefix, one value per bundle), BundleHeader
// ("DL \u00B7 12 cards"), and on every row the last page's lists:
// BundleList (one line per bundle), ElectronicQsos, ElectronicCards and
// Unplaced. Answers its pipeline.
TppDataPipeline* AddBureauLabelDataView(TppReport& report);

// A group on Bundle whose header takes a label place and reads the bundle's
// name and count, and a summary band on a page of its own that lists the
// bundles, the electronic QSOs left out and the calls not placed.
void AddBureauBands(TppReport& report, TppDataPipeline* data, const labelstock::TppLabelStock& stock);

}  // namespace reporting
