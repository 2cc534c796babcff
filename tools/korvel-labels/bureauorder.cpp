#include "bureauorder.h"

#include "bureau/countryfile.h"
#include "bureau/route.h"
#include "labels/companion.h"

#include <QTextStream>

namespace korvellabels {

std::optional<bureau::TCountryFile> OpenCountryFile(const QString& chosen, QTextStream& err)
{
    const QString path = bureau::FindCountryFile(chosen);
    if (!path.isEmpty())
        return bureau::TCountryFile::Load(path);
    err << "korvel-labels: no country file found in " << bureau::PackagedCountryFileDirectory()
        << " (give one with --cty FILE): the bundles follow the log's Prefix field\n";
    return std::nullopt;
}

void PrintBureauOrder(const QString& dataDir, const bureau::TCountryFile* file, bool withElectronic,
                      QTextStream& out)
{
    QList<bureau::TBureauCard> cards;
    for (const labels::TLabelInfo& label : labels::ReadLabelInfo(dataDir))
        cards.append({label.Call, int(label.Qsos.size()), label.Bureau});
    const bureau::TBureauSummary summary = bureau::Summarise(cards, withElectronic);

    qsizetype paper = 0;
    for (const bureau::TBundle& bundle : summary.Bundles)
        paper += bundle.Cards;
    out << "bureau order: " << summary.Bundles.size() << " bundles, " << paper << " cards";
    if (file)
        out << ", country file " << file->Path();
    out << '\n';
    for (const bureau::TBundle& bundle : summary.Bundles)
        out << "  " << bureau::BundleHeader(bundle) << '\n';
    if (!withElectronic)
        out << "left out " << summary.ElectronicQsos << " electronic QSOs on " << summary.ElectronicCards
            << " cards\n";
    out << "could not place " << summary.Unplaced.size() << " calls"
        << (summary.Unplaced.isEmpty() ? QString() : QStringLiteral(": ") + summary.Unplaced.join(QStringLiteral(", ")))
        << '\n';
}

}  // namespace korvellabels
