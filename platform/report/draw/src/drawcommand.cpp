/*
 * Gives the draw commands of a report page their shared behaviour: geometry, click dispatch and
 * the pen, brush or font each kind draws with. Those tools are children of the command, and the
 * setters copy values into them, so a command never depends on the lifetime of the object it was
 * given. createDrawCommand makes a command from a meta-object, for classes known only at run time.
 */
#include "report/draw/drawcommand.h"

#include <QHash>
#include <QMetaMethod>

TppDrawCommand::TppDrawCommand(QObject* parent) : QObject(parent) {}

void TppDrawCommand::setRect(const QRect& r)
{
    m_left = r.left();
    m_top = r.top();
    m_width = r.width();
    m_height = r.height();
}

void TppDrawCommand::draw(TppRenderContext&) const {}

void TppDrawCommand::click()
{
    emit clicked(this);
    QObject* component = m_component;
    if (component == nullptr)
        return;
    const QMetaObject* meta = component->metaObject();
    // indexOfMethod compares normalised signatures, so this string must stay free of extra spaces.
    // A component without the method yields -1 and gets no call.
    const int handler = meta->indexOfMethod("DoOnDrawCommandClick(TppDrawCommand*)");
    if (handler >= 0)
        meta->method(handler).invoke(component, Qt::DirectConnection, Q_ARG(TppDrawCommand*, this));
}

TppDrawText::TppDrawText(QObject* parent) : TppDrawCommand(parent), m_font(new TppFont(this)) {}

void TppDrawText::setFont(TppFont* font)
{
    if (font != nullptr)
        m_font->assign(*font);
}

TppDrawLine::TppDrawLine(QObject* parent) : TppDrawCommand(parent), m_pen(new TppPen(this)) {}

void TppDrawLine::setPen(TppPen* pen)
{
    if (pen != nullptr)
        m_pen->assign(*pen);
}

TppDrawShape::TppDrawShape(QObject* parent)
    : TppDrawCommand(parent), m_pen(new TppPen(this)), m_brush(new TppBrush(this))
{
}

void TppDrawShape::setPen(TppPen* pen)
{
    if (pen != nullptr)
        m_pen->assign(*pen);
}

void TppDrawShape::setBrush(TppBrush* brush)
{
    if (brush != nullptr)
        m_brush->assign(*brush);
}

TppDrawImage::TppDrawImage(QObject* parent) : TppDrawCommand(parent) {}

TppDrawCommand* createDrawCommand(const QMetaObject* drawCommandClass, QObject* parent)
{
    if (drawCommandClass == nullptr || !drawCommandClass->inherits(&TppDrawCommand::staticMetaObject))
        return nullptr;
    // A page makes hundreds of commands: the constructor is found by its
    // signature once per class, not on every call.
    thread_local QHash<const QMetaObject*, int> constructors;
    auto it = constructors.constFind(drawCommandClass);
    if (it == constructors.constEnd()) {
        QByteArray signature(drawCommandClass->className());
        // moc lists constructors under the bare class name, so "a::B" becomes "B(QObject*)".
        // Without a colon lastIndexOf gives -1 and the whole name stays.
        signature = signature.mid(signature.lastIndexOf(':') + 1) + "(QObject*)";
        it = constructors.insert(drawCommandClass, drawCommandClass->indexOfConstructor(signature.constData()));
    }
    // A class lacking such an invokable constructor has its -1 cached too.
    if (*it < 0)
        return nullptr;
    QObject* object = nullptr;
    // moc's convention: the first entry receives the new object, the rest point to the arguments.
    void* args[] = {&object, &parent};
    drawCommandClass->static_metacall(QMetaObject::CreateInstance, *it, args);
    auto* command = qobject_cast<TppDrawCommand*>(object);
    if (command == nullptr)
        delete object;
    return command;
}
