#include "bandlayout.h"

#include "report/draw/page.h"
#include "report/model/band.h"

void report::detail::printBand(TppBand& band, int left, int top, TppPage& page)
{
    for (TppCustomComponent* element : band.Objects()) {
        element->DoOnPrint();
        if (!element->Visible() || element->DrawCommandClass() == nullptr)
            continue;
        TppLayoutRect rect;
        rect.Left = left + element->mmLeft();
        rect.Top = top + element->mmTop();
        rect.Right = rect.Left + element->mmWidth();
        rect.Bottom = rect.Top + element->mmHeight();
        element->setPrintRect(rect);

        std::unique_ptr<TppDrawCommand> command(createDrawCommand(element->DrawCommandClass()));
        if (!command)
            continue;
        element->FillDrawCommand(*command);
        element->DoOnDrawCommandCreate(command.get());
        page.addDrawCommand(command.release());
    }
}
