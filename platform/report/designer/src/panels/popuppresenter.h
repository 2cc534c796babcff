// Shows a component's popup menu: the report's shared menu of its class,
// bound to the component, as a QMenu. Each click runs inside a document
// transaction, so what the component's own code changes is one undo step;
// "Position..." opens the position dialog.
#pragma once

#include <QPoint>

#include <memory>

class QMenu;
class QWidget;
class TppCustomComponent;

namespace designer {

class TppDesignDocument;

// The menu for `component`, not yet shown.
std::unique_ptr<QMenu> BuildComponentMenu(TppDesignDocument& document, TppCustomComponent* component, QWidget* parent);

// Left, top, width and height in the report's unit; one undo step on OK.
// Returns true when the user accepted.
bool EditPosition(TppDesignDocument& document, TppCustomComponent* component, QWidget* parent);

}  // namespace designer
