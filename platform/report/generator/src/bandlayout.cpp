#include "bandlayout.h"

#include "report/draw/page.h"
#include "report/model/band.h"

namespace {

void printElements(const QList<TppCustomComponent*>& elements, int left, int top, TppPage& page)
{
    for (TppCustomComponent* element : elements) {
        element->DoOnPrint();
        if (!element->Visible())
            continue;
        TppLayoutRect rect;
        rect.Left = left + element->mmLeft();
        rect.Top = top + element->mmTop();
        rect.Right = rect.Left + element->mmWidth();
        rect.Bottom = rect.Top + element->mmHeight();
        element->setPrintRect(rect);

        if (element->DrawCommandClass() != nullptr) {
            if (std::unique_ptr<TppDrawCommand> command(createDrawCommand(element->DrawCommandClass())); command) {
                element->FillDrawCommand(*command);
                element->DoOnDrawCommandCreate(command.get());
                page.addDrawCommand(command.release());
            }
        }
        // What a region holds prints over its box, placed from its corner.
        printElements(element->ContainedComponents(), rect.Left, rect.Top, page);
    }
}

}  // namespace

void report::detail::printBand(TppBand& band, int left, int top, TppPage& page)
{
    printElements(band.Objects(), left, top, page);
}
