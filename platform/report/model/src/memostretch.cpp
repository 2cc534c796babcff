// Memos stretch over their text read in pieces: a data memo's value comes
// from its pipeline as a text source, so a long value is never copied whole.
#include "report/model/components.h"

namespace {

// Data memos longer than this that keep their box read only what it shows.
constexpr qsizetype kReadWholeUpTo = 1024;

}  // namespace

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

// A memo of its design size shows the lines that begin inside its box: only
// they are read from its field and laid out. Sizing to its text or shrinking
// the text to fit needs all of it.
QString TppDBMemo::DrawnText(int width, int height) const
{
    if (AutoSize() || ShrinkToFit() || DataPipeline() == nullptr || DataField().isEmpty())
        return Text();
    const std::shared_ptr<const TppTextSource> source = DataPipeline()->GetFieldTextSource(DataField());
    if (!source)
        return {};
    if (source->size() <= kReadWholeUpTo)
        return source->read(0, source->size());
    return draw::visibleText(source, *Font(), width, height, WordWrap(), TextAlignment());
}
