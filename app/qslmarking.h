// The end of the QSL round in the program: after a label report prints from
// the explorer, the designer or the preview, the question whether to mark
// its QSOs as sent; and the "Undo last marking" command of the main window,
// on its context menu and Ctrl+Shift+Z, beside its own controls.
#pragma once

namespace app {

class TmyEndUserSolution;

// For as long as `window` lives.
void InstallQslMarking(TmyEndUserSolution& window);

}  // namespace app
