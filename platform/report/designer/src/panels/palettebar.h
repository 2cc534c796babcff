// The component palettes: a tool bar per palette with a button per
// registered class at its position, its image and its hint; choosing one
// arms the surface to place that class. Follows registrations made while
// it is open.
#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QActionGroup;
class QMainWindow;
class QToolBar;

namespace designer {

class TppPaletteBars : public QObject {
    Q_OBJECT

public:
    explicit TppPaletteBars(QMainWindow* window);

    QList<QToolBar*> Bars() const { return m_bars; }
    // The button of a class (objectName is the class name), or nullptr.
    QAction* ActionFor(const QString& className) const;
    // Back to selecting.
    void Disarm();

signals:
    void Armed(const QString& className);

private:
    void rebuild();

    QMainWindow* m_window;
    QList<QToolBar*> m_bars;
    QActionGroup* m_group = nullptr;
};

}  // namespace designer
