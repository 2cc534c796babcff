// The Help of the main window: the About box and the page on printing QSL
// labels, which is the README's section of that name.
#pragma once

#include <QString>

class QWidget;

namespace app {

// The README's section headed "## How to print QSL labels", heading included,
// up to the next heading of its level; empty when there is none.
QString HowToPrintSection(const QString& readme);

// The About box's text (rich text): the program and its version, and each
// library and data set it ships with or reads, with its version and licence.
QString AboutText();

// Both are modeless windows owned by `owner`, raised again when open.
void ShowAboutBox(QWidget* owner);
void ShowHowToPrint(QWidget* owner);

}  // namespace app
