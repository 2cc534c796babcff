// Between objects and template trees, through the published (Qt) properties:
// a property equal to its value in a new object of the same class is left
// out; enumerated values by name, sets by names; a property holding a nested
// object (font, pen, page setup) is written as that object's properties
// under dotted names; one holding another component is written as its name.
#pragma once

#include "report/model/templatetree.h"

#include <QObject>

#include <functional>
#include <memory>

class TppComponent;

std::unique_ptr<TppTemplateNode> ComponentToTree(const TppComponent& component);

// Resolves names of components the tree refers to but does not hold.
using TppNameResolver = std::function<TppComponent*(const QString& name)>;

// Builds a new object (and its children) from the tree. References are
// resolved among the new objects (letter case ignored), then by `resolver`;
// names found nowhere stay unassigned. ETemplateError naming the object and
// property at fault for an unknown class or property, a value of the wrong
// type, a child its parent cannot hold, or a reference to the wrong kind.
std::unique_ptr<TppComponent> TreeToComponent(const TppTemplateNode& node, const TppNameResolver& resolver = {});

// Copies every stored property of `from` onto `to` (same class), nested
// objects included.
void CopyStoredProperties(const QObject& from, QObject& to);
