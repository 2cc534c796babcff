/*
 * Turns components into template text and back for copy and paste. Reading rebuilds the objects
 * outside the report, gives them free names, shifts them and hands them to the caller, who owns
 * them until they are inserted. The shift can come from the offset search here, which looks for a
 * free spot in the target band.
 */
#include "core/clipboard.h"

#include "report/model/customcomponent.h"
#include "report/model/errors.h"
#include "report/model/report.h"
#include "report/model/streaming.h"
#include "report/model/templatetree.h"

#include <QCoreApplication>
#include <QSet>

namespace designer {

namespace {
const QString kContainer = QStringLiteral("TppClipboard");

// Keeps a name that is still free and replaces an empty or used one, for the object and then its
// children. The names in `taken` are needed because the new objects are not in the report yet, so
// its own check cannot see them. They are held in lower case, so "Label1" and "label1" clash.
void renameTree(TppComponent& object, TppReport& report, QSet<QString>& taken)
{
    const QString stem = NameStem(object.metaObject()->className());
    QString name = object.Name();
    if (name.isEmpty() || !report.IsNameUnique(name) || taken.contains(name.toLower()))
        name = report.MakeUniqueName(stem, taken);
    object.setName(name);
    taken.insert(name.toLower());
    for (TppComponent* child : object.Children())
        renameTree(*child, report, taken);
}
}  // namespace

// With a grid step of 1000, the first object at (5000, 5000) and band objects at (5000, 5000) and
// (6000, 6000), the result is 2000. Both coordinates must match for a spot to count as taken.
// After fifty steps the search ends and that offset is returned even if it is taken.
int PasteOffset(const TppBand& band, const TppCustomComponent& first, int gridStep)
{
    const auto taken = [&](int offset) {
        for (const TppCustomComponent* c : band.Objects())
            if (c->mmLeft() == first.mmLeft() + offset && c->mmTop() == first.mmTop() + offset)
                return true;
        return false;
    };
    int offset = 0;
    while (taken(offset) && offset < 50 * gridStep)
        offset += gridStep;
    return offset;
}

QString NameStem(const char* className)
{
    QString stem = QString::fromLatin1(className);
    if (stem.startsWith(QLatin1Char('T')))
        stem.remove(0, 1);
    return stem;
}

QByteArray ComponentsToText(const QList<TppCustomComponent*>& components)
{
    TppTemplateNode root;
    root.className = kContainer;
    for (const TppCustomComponent* c : components)
        root.children.push_back(ComponentToTree(*c));
    return WriteTemplateText(root);
}

std::vector<std::unique_ptr<TppCustomComponent>> ComponentsFromText(const QByteArray& text, TppReport& report,
                                                                    int offset)
{
    const std::unique_ptr<TppTemplateNode> root = ReadTemplateText(text);
    if (root->className != kContainer)
        throw ETemplateError(
            QCoreApplication::translate("DesignerClipboard", "The clipboard holds no report components"));
    const auto resolver = [&report](const QString& name) -> TppComponent* {
        if (TppComponent* found = report.FindComponent(name))
            return found;
        return report.ExternalResolver() ? report.ExternalResolver()(name) : nullptr;
    };
    std::vector<std::unique_ptr<TppCustomComponent>> out;
    QSet<QString> taken;
    for (const auto& node : root->children) {
        std::unique_ptr<TppComponent> object = TreeToComponent(*node, resolver);
        auto* element = qobject_cast<TppCustomComponent*>(object.get());
        // On a throw here the object and those read before it are still held by smart pointers and
        // are freed.
        if (!element)
            throw ETemplateError(QCoreApplication::translate("DesignerClipboard", "'%1' is not a printable component")
                                     .arg(node->className));
        // Ownership moves to a pointer of the derived type; the release comes after the cast has
        // succeeded.
        object.release();
        std::unique_ptr<TppCustomComponent> owned(element);
        renameTree(*owned, report, taken);
        owned->SetBounds(owned->mmLeft() + offset, owned->mmTop() + offset, owned->mmWidth(), owned->mmHeight());
        out.push_back(std::move(owned));
    }
    return out;
}

}  // namespace designer
