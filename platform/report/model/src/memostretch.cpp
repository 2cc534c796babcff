// Memos stretch over their text read in pieces: a data memo's value comes
// from its pipeline as a text source, so a long value is never copied whole.
#include "report/model/components.h"

std::unique_ptr<TppStretchLayout> TppMemo::StartStretch()
{
    return std::make_unique<TppTextStretch>(*this, std::make_shared<TppLinesSource>(Lines()));
}

std::unique_ptr<TppStretchLayout> TppDBMemo::StartStretch()
{
    std::shared_ptr<const TppTextSource> source;
    if (DataPipeline() != nullptr && !DataField().isEmpty())
        source = DataPipeline()->GetFieldTextSource(DataField());
    if (!source)
        source = std::make_shared<TppStringSource>(QString());
    return std::make_unique<TppTextStretch>(*this, std::move(source));
}
